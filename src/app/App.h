// The shell: program start-up and the toolkit callbacks, a thin layer of free functions
// over the few objects that live for the whole run. Exactly one of the two top-level
// objects, the menu or the match, is active, and `mode` says which; the idle callback
// advances it, the display callback draws it, and the keyboard callbacks turn every press
// and release into a KeyEvent for it.
//
// Global keys act on release, whatever the mode: Escape ends the program (status 0), "+"
// and "-" make the lights twice or half as bright, F3 toggles wireframe. Apart from
// Escape they then go on to the active object like any other key.
#pragma once

#include "app/FrameClock.h"
#include "gfx/RenderSettings.h"

enum class AppMode { InMenu, InMatch };

struct Shell {
    AppMode mode = AppMode::InMenu;
    // The Menu (alive exactly while InMenu) and the Game (alive exactly while InMatch)
    // are owned here once they exist.
    RenderSettings renderSettings;
    FrameClock frameClock;  // the match's clock
    bool gameModeActive = false;
};

extern Shell shell;

// Toolkit, display mode, data/display.opt, then a window or full-screen game mode. A game
// mode the display cannot give ends the program with status 1.
void initWindow(int* argc, char** argv);
void registerCallbacks();
// GLEW, and the shader switch off for the whole run when GLSL is missing.
void initGlew();
void reportGlslSupport(bool available);

void onIdle();
void onDisplay();
void onReshape(int width, int height);
void onKeyboard(unsigned char key, int x, int y);
void onKeyboardUp(unsigned char key, int x, int y);
void onSpecial(int key, int x, int y);
void onSpecialUp(int key, int x, int y);

// Leaves game mode or closes the window, then ends the process with status 0. The menu or
// match, the sound system and the option data are left to the end of the process.
[[noreturn]] void quitProgram();
