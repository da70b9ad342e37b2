// The shell's callbacks and start-up pieces; see App.h for the rules they follow.

#include "app/App.h"

#include "app/ConsoleTexts.h"
#include "app/GameControllers.h"
#include "app/GlErrorReport.h"
#include "app/KeyEvent.h"
#include "app/StartupTiming.h"
#include "app/Vsync.h"
#include "config/OptionFile.h"
#include "game/Game.h"
#include "game/ReplayFolder.h"
#include "menu/Menu.h"
#include "sound/Sound.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// The controller seats report every event to onControllerEvent.
Shell::Shell() : pads(&onControllerEvent) {}
Shell::~Shell() = default;

Shell& shell = *new Shell();

namespace {

constexpr unsigned char kEscape = 27;
// Recorded frames played in one idle call at most.
constexpr int kReplayFramesPerIdle = 8;

void enterGameMode(OptionFile& display) {
    display.find("gamemodestring");
    glutGameModeString(display.getString());
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) == 0) {
        std::printf(console::kModeNotAvailable);
        std::fflush(stdout);
        std::exit(1);
    }
    glutEnterGameMode();
}

// The window's title is the program path as it was started.
void openWindow(OptionFile& display, const char* title) {
    // The width is held in a local while the next key is looked up, because both sizes go into one
    // call.
    display.find("windowsize x");
    const int width = display.getInt();
    display.find("windowsize y");
    glutInitWindowSize(width, display.getInt());
    display.find("windowposition x");
    const int x = display.getInt();
    display.find("windowposition y");
    glutInitWindowPosition(x, display.getInt());
    glutCreateWindow(title);
}

// Hands a key to the active object: the menu while InMenu, the match while InMatch. Once
// a match is over its presses are dropped and the first release returns to the menu
// instead of being delivered.
void deliverKey(const KeyEvent& event, bool pressed) {
    switch (shell.mode) {
        case AppMode::InMenu: shell.menu->keyEvent(event, pressed); break;
        case AppMode::InMatch:
            // During a replay no key reaches the match or the recorder.
            if (shell.playback) break;
            if (!shell.game->isOver()) {
                // Each key the match receives is also recorded, so a replay can hand it over
                // again.
                shell.recorder.key(event, pressed);
                shell.game->keyEvent(event, pressed);
            } else if (!pressed) {
                returnToMenu();
            }
            break;
    }
}

bool inMatch() { return shell.mode == AppMode::InMatch; }

// The char and int32_t constructors keep character keys and special keys apart.
KeyEvent characterKey(unsigned char key) { return KeyEvent(static_cast<char>(key)); }
KeyEvent specialKey(int key) { return KeyEvent(static_cast<int32_t>(key)); }

// Only left, right and item have a menu meaning; every other control arrives as OtherKey.
Menu::MenuKey menuKeyOf(int control) {
    switch (control) {
        case PadControls::Left: return Menu::LeftKey;
        case PadControls::Right: return Menu::RightKey;
        case PadControls::Item: return Menu::ActionKey;
        default: return Menu::OtherKey;
    }
}

}  // namespace

void initWindow(int* argc, char** argv) {
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    OptionFile display("data/display.opt");
    display.setReportMissing(true);
    display.find("gamemode");
    shell.gameModeActive = display.getInt() != 0;
    if (shell.gameModeActive) {
        enterGameMode(display);
    } else {
        openWindow(display, argv[0]);
    }
    requestVsync();
    shell.repeatsAsPresses = requestRepeatsAsPresses();
}

void registerCallbacks() {
    // GLUT is asked to drop auto-repeated keys; where that is not enough, heldKeys filters the
    // repeats.
    glutIgnoreKeyRepeat(1);
    glutKeyboardFunc(onKeyboard);
    glutKeyboardUpFunc(onKeyboardUp);
    glutSpecialFunc(onSpecial);
    glutSpecialUpFunc(onSpecialUp);
    glutIdleFunc(onIdle);
    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
}

void initGlew() {
    glewInit();
    // GLSL counts as present only when both the vertex and the fragment shader extensions are.
    reportGlslSupport(GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader);
}

void reportGlslSupport(bool available) {
    if (available) {
        std::printf(console::kGlslReady);
    } else {
        std::printf(console::kNoGlsl);
        shell.renderSettings.setShaders(false);
    }
}

void openMenu() {
    shell.mode = AppMode::InMenu;
    // The menu exists before seatControllers asks it who is human.
    shell.menu = std::make_unique<Menu>(shell.renderSettings);
    seatControllers();
}

bool startMatch(int playerCount, const char* levelFile, const char* const roverFiles[],
                const std::vector<Seat>& seats) {
    timingMatchStarts();
    shell.game = std::make_unique<Game>();
    // The steady clock's tick count seeds the computers, so the seed differs from match to match.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    ReplayStart start;
    start.date = replayDateNow();
    start.levelFile = levelFile ? levelFile : "";
    start.computerSeed = static_cast<uint64_t>(now);
    // The physics library's current seed is stored so that a replay can start from the same random
    // state.
    start.physicsSeed = dRandGetSeed();
    start.realtime = shell.renderSettings.useRealtime();
    for (int i = 0; i < playerCount; ++i) {
        ReplayPlayerStart player;
        player.roverFile = roverFiles[i] ? roverFiles[i] : "";
        // Seats may be fewer than players; a player without one keeps the default Seat.
        if (static_cast<size_t>(i) < seats.size()) player.seat = seats[static_cast<size_t>(i)];
        start.players.push_back(player);
    }
    shell.game->setSeats(seats, start.computerSeed);
    // On refusal the mode is still InMenu and the set-aside menu is still alive for stayInMenu.
    if (!shell.game->setup(playerCount, levelFile, roverFiles, shell.renderSettings)) {
        stayInMenu();
        return false;
    }
    shell.mode = AppMode::InMatch;
    shell.game->setRealtime(start.realtime);
    shell.game->setFrameClock(&shell.frameClock);
    // The clock is reset after set-up, and the recording starts from this reset time.
    shell.frameClock.reset();
    start.clock = shell.frameClock.getTime();
    shell.recorder.begin(std::move(start), *shell.game);
    // The menu goes only after the mode has switched, and the controllers are seated again at once
    // for the match's players.
    shell.menu.reset();
    seatControllers();
    return true;
}

bool startReplay(const std::string& file) {
    Replay replay;
    std::string error;
    if (!Replay::readFile(file, replay, error)) {
        std::printf("Replay \"%s\" cannot be played: %s\n", file.c_str(), error.c_str());
        openMenu();
        return false;
    }
    std::printf("Replay \"%s\": the match %s (%.1f s)\n", file.c_str(), replay.describe().c_str(),
                static_cast<double>(replay.duration()) / 1000.0);
    timingMatchStarts();
    shell.game = std::make_unique<Game>();
    shell.playback = std::make_unique<ReplayPlayback>(std::move(replay));
    if (!shell.playback->setUp(*shell.game, shell.renderSettings)) {
        stayInMenu();
        shell.playback.reset();
        return false;
    }
    shell.mode = AppMode::InMatch;
    shell.frameClock.reset();
    shell.playbackOwed = 0;
    shell.menu.reset();
    seatControllers();
    return true;
}

void playReplay() {
    ReplayPlayback& playback = *shell.playback;
    shell.frameClock.tick();
    // A negative frame time is taken as zero so that it cannot shrink the debt.
    shell.playbackOwed += std::max(shell.frameClock.getFrameTime(), 0);
    for (int played = 0; played < kReplayFramesPerIdle; ++played) {
        const int32_t next = playback.nextFrameTime();
        // A frame is played only once the wall clock has reached it. With 20 ms owed and 16 ms
        // frames, one frame plays, 4 ms stay owed, and the next frame waits for a later idle call.
        if (next > shell.playbackOwed) return;
        // A negative time means no recorded frames are left.
        if (next < 0) {
            // Keys after the last frame still reach the match, as they did.
            playback.playFrame(*shell.game);
            const bool same = playback.endsAsRecorded(*shell.game);
            std::printf(same ? "Replay over: the match ended as recorded\n"
                             : "Replay over: the match did NOT end as recorded (other data files or another build)\n");
            returnToMenu();
            return;
        }
        shell.playbackOwed -= next;
        playback.playFrame(*shell.game);
    }
    // After the per-call limit, the rest of the debt is dropped. With 200 ms owed and 16 ms
    // frames, 8 frames play 128 ms and the other 72 ms are forgotten.
    shell.playbackOwed = 0;
}

void saveRecord() {
    // Nothing is written when no match is being recorded, as during a replay.
    if (!shell.recorder.isRecording() || !shell.game) return;
    const std::string path = saveReplay(shell.recorder.finish(*shell.game));
    if (!path.empty()) std::printf("Replay saved as \"%s\"\n", path.c_str());
}

// The refused match goes; the set-up had already laid out the split screen for it.
void stayInMenu() {
    shell.game.reset();
    shell.mode = AppMode::InMenu;
    resetRenderSettings();
    if (shell.menu) {
        // A menu set aside by startMatchFromMenu goes back to its map choice; without one,
        // openMenu builds a fresh one.
        shell.menu->reopenMapSelect();
    } else {
        openMenu();
    }
    seatControllers();
}

// `init` puts the window size back to its default; the window keeps its size, so the
// menu is told it again.
void resetRenderSettings() {
    const int width = shell.renderSettings.getWidth();
    const int height = shell.renderSettings.getHeight();
    shell.renderSettings.init();
    shell.renderSettings.setWindowSize(width, height);
}

// The names stay the menu's own: it lives, set aside, until the match is set up.
void startMatchFromMenu() {
    Menu& menu = *shell.menu;
    // The menu is set aside before its choices are read; the file names stay valid because the
    // menu lives until startMatch resets it.
    menu.setAside();
    const int count = menu.getPlayerCount();
    const char* roverFiles[Menu::kMaxPlayers];
    for (int i = 0; i < count; ++i) roverFiles[i] = menu.getRoverFile(i);
    startMatch(count, menu.getMapFile(), roverFiles, menu.getSeats());
}

void returnToMenu() {
    // The record is written while the game still exists, because finish reads it.
    saveRecord();
    shell.mode = AppMode::InMenu;
    shell.game.reset();
    // A replay's playback goes too, so the next match is played normally.
    shell.playback.reset();
    resetRenderSettings();
    shell.menu = std::make_unique<Menu>(shell.renderSettings);
    seatControllers();
}

bool isHumanPlayer(int player) {
    // In each mode only the live object is asked; a missing object or an out-of-range player
    // counts as not human.
    if (shell.mode == AppMode::InMatch)
        return shell.game && player < shell.game->getPlayerCount() && !shell.game->isComputer(player);
    return shell.menu && player < shell.menu->getPlayerCount() && !shell.menu->isComputer(player);
}

void seatControllers() {
    PadSeats::Humans humans{};
    for (int i = 0; i < PadSeats::kMaxPlayers; ++i) humans[static_cast<size_t>(i)] = isHumanPlayer(i);
    shell.pads.setHumans(humans);
}

// The menu hears presses straight from a button, stick or trigger; a control pressed again
// for a rover (PadEvent::StillHeld) and the releases of an unplugged controller are the
// match's alone.
void onControllerEvent(const PadEvent& event) {
    switch (shell.mode) {
        case AppMode::InMenu:
            // Only Button and Axis causes reach the menu; other causes, such as StillHeld, are
            // left to the match.
            if (event.cause == PadEvent::Button || event.cause == PadEvent::Axis)
                shell.menu->controlEvent(event.player, menuKeyOf(event.control), event.pressed);
            break;
        case AppMode::InMatch:
            if (shell.playback) break;
            if (!shell.game->isOver()) {
                // Events with a negative control are neither recorded nor delivered.
                if (event.control >= 0) {
                    shell.recorder.control(event.player, event.control, event.pressed);
                    shell.game->controlEvent(event.player, event.control, event.pressed);
                }
            } else if (!event.pressed && event.cause == PadEvent::Button) {
                returnToMenu();
            }
            break;
    }
}

void onIdle() {
    seatControllers();
    pollControllers(shell.pads);
    switch (shell.mode) {
        case AppMode::InMatch:
            if (shell.playback) {
                playReplay();
                break;
            }
            shell.frameClock.tick();
            shell.recorder.frame(shell.frameClock.getFrameTime());
            shell.game->update();
            break;
        case AppMode::InMenu:
            shell.menu->update();
            // The match is built in the same idle call in which the menu reports Finished.
            if (shell.menu->getState() == Finished) startMatchFromMenu();
            break;
    }
    // A redraw is requested on every idle call, and GL errors are reported afterwards.
    glutPostRedisplay();
    reportGlError();
}

void onDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (inMatch()) {
        shell.game->draw();
    } else {
        shell.menu->draw();
    }
    glutSwapBuffers();
    // Called after the buffers are swapped, so it times a frame that has been shown.
    timingFrameShown(inMatch());
}

void onReshape(int width, int height) { shell.renderSettings.setWindowSize(width, height); }

// A held key repeats as presses alone (initWindow): only its first press counts.
void onKeyboard(unsigned char key, int, int) {
    // press returns false for a key already held, so a repeat is dropped before it reaches the
    // menu or the match.
    if (shell.repeatsAsPresses && !shell.heldKeys.press(characterKey(key))) return;
    deliverKey(characterKey(key), true);
}

void onSpecial(int key, int, int) {
    if (shell.repeatsAsPresses && !shell.heldKeys.press(specialKey(key))) return;
    deliverKey(specialKey(key), true);
}

void onKeyboardUp(unsigned char key, int, int) {
    // The release clears the held state before any handling, so the next press counts again.
    shell.heldKeys.release(characterKey(key));
    switch (key) {
        // quitProgram never returns, so no break is needed.
        case kEscape: quitProgram();
        case '+': shell.renderSettings.scaleLights(2.0f); break;
        case '-': shell.renderSettings.scaleLights(0.5f); break;
        case 'b':
            if (inMatch()) shell.game->toggleMusic();
            break;
        case 'v':
            if (inMatch()) shell.game->toggleSounds();
            break;
        default: break;
    }
    // The global keys handled above still go on to the active object.
    deliverKey(characterKey(key), false);
}

void onSpecialUp(int key, int, int) {
    shell.heldKeys.release(specialKey(key));
    switch (key) {
        case GLUT_KEY_F3: shell.renderSettings.toggleWireframe(); break;
        case GLUT_KEY_F7:
            if (inMatch()) shell.game->toggleDisplayLists();
            break;
        case GLUT_KEY_F9:
            if (inMatch()) shell.game->toggleParticles();
            break;
        default: break;
    }
    deliverKey(specialKey(key), false);
}

void quitProgram() {
    // The match is saved only in a match; saveRecord itself skips a replay, which is not recorded.
    if (shell.mode == AppMode::InMatch) saveRecord();
    // exit() never returns to main, whose closeSound() would otherwise never run: OpenAL
    // then finds its device still open at exit and says so on the console.
    closeSound();
    if (shell.gameModeActive) {
        glutLeaveGameMode();
    } else {
        // glutGetWindow gives the current window, the one openWindow created.
        glutDestroyWindow(glutGetWindow());
    }
    std::exit(0);
}
