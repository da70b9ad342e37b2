// The shell: program start-up and the toolkit callbacks, a thin layer of free functions
// over the few objects that live for the whole run. Exactly one of the two top-level
// objects, the menu or the match, is active, and `mode` says which; the idle callback
// advances it, the display callback draws it, and the keyboard callbacks turn every press
// and release into a KeyEvent for it.
//
// A key held down is one press and one release (KeyRepeat.h). Global keys act on release,
// whatever the mode: Escape ends the program (status 0), "+" and "-" make the lights twice
// or half as bright, F3 toggles wireframe; during a match "b", "v", F7 and F9 switch the
// music, the sounds, display lists and particle translucency. Apart from Escape they then
// go on to the active object like any other key.
//
// The two switches: a finished menu becomes a match in the same idle call (the match is
// built before the menu goes); a match that is over drops presses, and the next release
// ends it and opens a new menu with the render settings read afresh.
//
// Game controllers (GameControllers.h) are polled at the start of every idle call and act
// beside the keyboard, never through it: a controller reaches its own player's controls in
// a match and that player's left, right and action in the menu, and no global key. Once a
// match is over, a controller button's release returns to the menu as a key release does.
//
// Replays (src/game/Replay.h): every match is recorded as it is played, the keys and
// controls handed to it and the time of every frame, and written to the replay folder when
// it ends (ReplayFolder.h), also when Escape leaves it. A replay started with --replay is
// played instead of a match: at the recorded pace of the wall clock, with no key or
// controller reaching it (Escape and the other global keys still act), and then the menu
// opens as after a match.
#pragma once

#include "app/FrameClock.h"
#include "app/KeyRepeat.h"
#include "app/PadSeats.h"
#include "game/ReplayPlayback.h"
#include "game/ReplayRecorder.h"
#include "game/Seat.h"
#include "gfx/RenderSettings.h"

#include <memory>
#include <vector>

class Game;
class Menu;

enum class AppMode { InMenu, InMatch };

struct Shell {
    Shell();
    ~Shell();

    AppMode mode = AppMode::InMenu;
    std::unique_ptr<Menu> menu;  // alive exactly while InMenu
    std::unique_ptr<Game> game;  // alive exactly while InMatch
    RenderSettings renderSettings;
    FrameClock frameClock;  // the match's clock
    bool gameModeActive = false;
    // X sends repeats of a held key as presses alone; the shell drops them (KeyRepeat.h).
    bool repeatsAsPresses = false;
    HeldKeys heldKeys;
    // Whose game controller is which; its events go to onControllerEvent.
    PadSeats pads;
    // The match being played, as it is played; a replay being shown is not recorded.
    ReplayRecorder recorder;
    // Alive while a replay is shown instead of a match; it drives `game`.
    std::unique_ptr<ReplayPlayback> playback;
    int32_t playbackOwed = 0;  // wall time, in ms, not yet played
};

// Never destroyed: the program ends with exit(), and the menu or match must not be torn
// down then, after the sound system's own statics are gone.
extern Shell& shell;

// Toolkit, display mode, data/display.opt, then a window or full-screen game mode. A game
// mode the display cannot give ends the program with status 1. Key repeats come as presses
// the shell drops, where X can do that.
void initWindow(int* argc, char** argv);
void registerCallbacks();
// GLEW, and the shader switch off for the whole run when GLSL is missing.
void initGlew();
void reportGlslSupport(bool available);

// The first menu, built at start-up.
void openMenu();
// Builds the match from the given choices, paces its steps as the detail file says
// ("realtime"), hands it the shell's clock and resets that, then lets the menu go (if
// there is one). A map the match refuses leaves no match: the
// menu stays, back at the choice of map (a menu is opened if there was none), and the
// result is false. Without seats every player is a person; computers draw their chances
// from a seed taken from the clock, so no two matches against them play alike.
bool startMatch(int playerCount, const char* levelFile, const char* const roverFiles[],
                const std::vector<Seat>& seats = {});
// A replay file played as a match: the console names the match; a file that cannot be
// played is refused with its reason and the menu opens instead (result false).
bool startReplay(const std::string& file);
// The recorded frames that the wall clock has come to, at most a few per idle call (a
// machine too slow for the recorded pace plays it slower); at the end, the menu.
void playReplay();
// The match ends or is left: its record is written (one console line either way).
void saveRecord();
// The menu is Finished: the match from its answers.
void startMatchFromMenu();
// The match is over and a key was released: the match goes, the render settings are read
// again (undoing "+" and "-") and a new menu opens.
void returnToMenu();
// A match was refused at set-up: the menu stays (or opens), at the choice of map.
void stayInMenu();
// The render settings read again, keeping the window size.
void resetRenderSettings();

// The controllers go to the players a person plays: the people of the menu's line-up or of
// the match (computers get none). Run after every switch of the active object, so
// that no event of the same poll reaches a player who is gone, and before every poll.
bool isHumanPlayer(int player);
void seatControllers();
// A controller's press or release for the active object (the rules in the comment above).
void onControllerEvent(const PadEvent& event);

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
