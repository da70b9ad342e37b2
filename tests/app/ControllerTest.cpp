// Game controllers through the real shell, with SDL's virtual joysticks in this process:
// plugged in and out, driving and steering, the item, the menu per player, two players,
// a controller plugged in after a match is over, the mappings from the data folder and the
// environment, and the game without the subsystem.
#include "support/DataFolder.h"

#include "app/App.h"
#include "app/GameControllers.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/Seat.h"
#include "gfx/RenderSettings.h"
#include "items/Item.h"
#include "menu/Menu.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"

#include "support/GlContext.h"
#include "support/ScopedWorkingDir.h"
#include "support/Console.h"

#include <GL/freeglut.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The game's only time source while a test runs. SetUp points the frame clock at testClock, so
// time moves only when a test adds to this value, as endTheMatch does.
int32_t now = 0;
int32_t testClock() { return now; }

// Counts occurrences, overlapping ones included, because each search restarts one character after
// the last find: "aa" occurs twice in "aaa".
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A virtual pad as the test holds it open. id is SDL's instance id, which the game's playerOf is
// asked about; a null joystick marks a pad already unplugged.
struct VirtualPad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
};

// Declares every standard controller axis and button, so the device's axis and button indexes line
// up with the SDL controller enums the tests cast to.
SDL_VirtualJoystickDesc describe(const char* name, SDL_JoystickType type) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x7272;
    // SDL names a controller after the mapping of its GUID, which vendor and product make:
    // pads of different names must differ here too, as two models would.
    Uint16 product = 1;
    // A 16-bit rolling hash of the name that wraps on overflow: for the name "A" it is 1 * 31 + 65
    // = 96.
    for (const char* c = name; *c; ++c) product = static_cast<Uint16>(product * 31 + static_cast<unsigned char>(*c));
    desc.product_id = product;
    desc.name = name;
    return desc;
}

// Maps an instance id back to the current device index that detaching needs; returns -1 when no
// attached device has that id.
int deviceIndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

// The GUID SDL gives a virtual joystick of that name, for a mapping written before SDL
// starts for the game.
std::string guidOf(const char* name) {
    // Starts the joystick subsystem only for this lookup and quits it again. The pad is built by
    // the same describe call the test later uses, so the GUIDs match. The buffer fits a GUID's 32
    // hex digits and the terminating zero.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    const SDL_VirtualJoystickDesc desc = describe(name, SDL_JOYSTICK_TYPE_UNKNOWN);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return guid;
}

// Each test runs in its own copy of the data folder, with the menu open and the game's controllers
// started. Everything the game prints is collected in console for exact comparison.
class Controllers : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        // An SDL_GAMECONTROLLERCONFIG inherited from the surrounding environment would add
        // mappings the tests do not expect.
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        // From here on, relative paths such as data/level_dunes.opt resolve inside the test's own
        // data folder.
        inside = std::make_unique<testsupport::ScopedWorkingDir>(folder.path());
        shell.frameClock = FrameClock(&testClock);
        now = 0;
        shell.renderSettings.init();
        said([] { openMenu(); });
        // Called inside said so whatever it prints lands in console; a false result fails the test
        // before any pad is plugged.
        said([this] { started = startControllers(shell.pads); });
        ASSERT_TRUE(started);
    }
    void TearDown() override {
        // Pads are removed first, while the game's controllers still run, so the frame after each
        // removal is seen by the game.
        for (VirtualPad& pad : pads) unplug(pad);
        said([] {
            stopControllers(shell.pads);
            shell.game.reset();
            shell.menu.reset();
            // Leaves the shell as the next test's SetUp expects it: no game, no menu, menu mode.
            shell.mode = AppMode::InMenu;
            seatControllers();
        });
        shell.frameClock = FrameClock();
        inside.reset();
    }

    // Runs action and appends everything it printed, so console holds output in the order the
    // steps happened.
    void said(const std::function<void()>& action) { console += testsupport::printedBy(action); }
    // Each onIdle is one game frame, which is when the game polls controllers. Every pad helper
    // below ends with one, so its change is seen at once.
    void idle(int times = 1) {
        said([times] {
            for (int i = 0; i < times; ++i) onIdle();
        });
    }

    // A controller as SDL makes one, both triggers at rest, seen by the game's next poll.
    VirtualPad& plug(const char* name, SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        const SDL_VirtualJoystickDesc desc = describe(name, type);
        VirtualPad pad;
        // Attaching makes SDL announce the device. Opening it keeps a handle for setting its
        // buttons and axes and for closing it on unplug.
        pad.joystick = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
        pad.id = SDL_JoystickInstanceID(pad.joystick);
        pads.push_back(pad);
        // Both triggers are set to rest, which is raw -32768. Left at the raw 0 a fresh virtual
        // axis starts with, they would sit halfway along their range. Each call also runs a frame,
        // so the pad is seen before plug returns.
        setAxis(pads.back(), SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        setAxis(pads.back(), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        return pads.back();
    }
    void unplug(VirtualPad& pad) {
        // A second call does nothing, so TearDown can unplug every pad, including pads a test
        // already removed.
        if (!pad.joystick) return;
        // The test's handle is closed before the device is detached, then one frame lets the game
        // notice the removal.
        SDL_JoystickClose(pad.joystick);
        SDL_JoystickDetachVirtual(deviceIndexOf(pad.id));
        pad.joystick = nullptr;
        idle();
    }
    void setButton(const VirtualPad& pad, SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pad.joystick, button, down ? 1 : 0);
        idle();
    }
    void tap(const VirtualPad& pad, SDL_GameControllerButton button) {
        // Press and release happen in two separate frames, so the game sees both edges.
        setButton(pad, button, true);
        setButton(pad, button, false);
    }
    // Values as a controller reports them: a virtual trigger spans the whole axis range.
    void setAxis(const VirtualPad& pad, SDL_GameControllerAxis axis, int value) {
        const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // Trigger values run from 0 (rest) to 32767 (full) and are stretched over the whole axis:
        // 0 becomes -32768, and 30000 becomes 27232. Anything above 32767 is capped, so the cast
        // to Sint16 cannot wrap.
        const int raw = trigger ? value * 2 - 32768 : value;
        SDL_JoystickSetVirtualAxis(pad.joystick, axis, static_cast<Sint16>(raw < 32767 ? raw : 32767));
        idle();
    }

    void startOnDunes() {
        // Two human players, both on the buggy, on the dunes level.
        const char* rovers[] = {"data/rover_buggy.opt", "data/rover_buggy.opt"};
        said([&] { startMatch(2, "data/level_dunes.opt", rovers); });
        ASSERT_EQ(shell.mode, AppMode::InMatch);
    }
    void endTheMatch() {
        // The clock moves only here. One frame runs 1000 ms in, player 0 is hit, and another frame
        // runs 5001 ms later; after that the match must report that it is over.
        now += 1000;
        idle();
        said([] { shell.game->getPlayer(0)->hit(5); });
        now += 5001;
        idle();
        ASSERT_TRUE(shell.game->isOver());
    }
    // Only valid while a match exists, since it dereferences shell.game without a check.
    Rover& rover(int player) const { return *shell.game->getPlayer(player)->getRover(); }

    testsupport::DataFolder folder;
    std::unique_ptr<testsupport::ScopedWorkingDir> inside;
    std::deque<VirtualPad> pads;  // plug() hands out references that must stay valid
    std::string console;
    bool started = false;
};

// ---------------------------------------------------------------- plugging

TEST_F(Controllers, APluggedControllerGoesToTheFirstPlayerWithoutOne) {
    plug("Rumble Pad One");
    // Each assignment is printed exactly once, as one line.
    EXPECT_EQ(console, "controller for player 0: Rumble Pad One\n");
    plug("Rumble Pad Two");
    plug("Rumble Pad Three");
    EXPECT_EQ(console, "controller for player 0: Rumble Pad One\ncontroller for player 1: Rumble Pad Two\n")
        << "the menu has two players: the third waits";
    // -1 is the answer for a pad that holds no player.
    EXPECT_EQ(shell.pads.playerOf(pads[2].id), -1);

    // Removing the first pad frees player 0. countOf shows the handover was announced once.
    unplug(pads[0]);
    EXPECT_EQ(shell.pads.playerOf(pads[2].id), 0) << "the waiting one takes over";
    EXPECT_EQ(countOf(console, "controller for player 0: Rumble Pad Three\n"), 1);
}

// ---------------------------------------------------------------- the menu

TEST_F(Controllers, EachPlayerBrowsesAndConfirmsWithTheirOwnController) {
    VirtualPad& first = plug("Pad A");
    VirtualPad& second = plug("Pad B");
    Menu& menu = *shell.menu;
    // The title ignores input until Menu::kCountdown frames have passed.
    tap(first, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(menu.getState(), Title) << "before the countdown nothing leaves the title";
    idle(Menu::kCountdown);
    tap(first, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(menu.getState(), MapSelect) << "any button leaves the title";

    const std::string firstMap = menu.getMapFile();
    tap(second, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    const std::string secondMap = menu.getMapFile();
    EXPECT_NE(secondMap, firstMap);
    // Full left steps back to the first map.
    setAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(menu.getMapFile(), firstMap) << "the stick browses too";
    // Moving from full left to -20000 and then to the centre adds no second step, so the map stays
    // the one reached by the single push.
    setAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -20000);
    setAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(menu.getMapFile(), firstMap) << "one push of the stick is one step";
    // B is not a menu key, so the state does not change.
    tap(first, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(menu.getState(), MapSelect) << "jump is no menu key";
    // Either player may confirm the map.
    tap(second, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(menu.getState(), RoverSelect);

    // From here on, each controller changes only its own player's rover.
    const std::string secondsRover = menu.getRoverFile(1);
    tap(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    const std::string firstsRover = menu.getRoverFile(0);
    EXPECT_NE(firstsRover, secondsRover);
    EXPECT_EQ(menu.getRoverFile(1), secondsRover) << "player 1 keeps theirs";
    tap(first, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(menu.isConfirmed(0));
    EXPECT_FALSE(menu.isConfirmed(1));
    tap(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(menu.getRoverFile(0), firstsRover) << "a confirmed player is no longer listened to";
    tap(second, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(shell.mode, AppMode::InMatch) << "the idle call after the last confirmation starts the match";
    EXPECT_EQ(shell.pads.playerOf(first.id), 0);
    EXPECT_EQ(shell.pads.playerOf(second.id), 1);
}

// ---------------------------------------------------------------- the match

TEST_F(Controllers, TriggersDriveTheStickAndDpadSteerTheFaceButtonsAct) {
    startOnDunes();
    VirtualPad& pad = plug("Pad A");
    ASSERT_EQ(rover(0).getTargetSpeed(), 0.0f);

    // 30000 on a trigger becomes raw 27232: most of the way down, not full.
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    const float forward = rover(0).getTargetSpeed();
    const float drive = rover(0).getDriveForce();
    EXPECT_GT(forward, 0.0f);
    EXPECT_EQ(rover(1).getTargetSpeed(), 0.0f) << "only its own player drives";
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
    // With both triggers held, the left one wins and reverses at half the forward target.
    EXPECT_FLOAT_EQ(rover(0).getTargetSpeed(), -forward / 2);
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    EXPECT_FLOAT_EQ(rover(0).getTargetSpeed(), forward) << "the right trigger still held drives on";
    setButton(pad, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(rover(0).getTargetSpeed(), 0.0f) << "X brakes";
    // X zeroes the target speed and triples the drive force measured while driving.
    EXPECT_FLOAT_EQ(rover(0).getDriveForce(), 3 * drive);
    setButton(pad, SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_FLOAT_EQ(rover(0).getTargetSpeed(), forward);
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_EQ(rover(0).getTargetSpeed(), 0.0f);

    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_LT(rover(0).getTargetSteer(), 0.0f);
    // A small deflection of 3000 gives no steer at all.
    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 3000);
    EXPECT_EQ(rover(0).getTargetSteer(), 0.0f);
    // The d-pad steers too, and releasing it returns the steer to zero.
    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_GT(rover(0).getTargetSteer(), 0.0f);
    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(rover(0).getTargetSteer(), 0.0f);

    Game& game = *shell.game;
    // The ball is created, adopted by the game, placed and has releaseBody called before the rover
    // takes it. After A is pressed, the test checks that the ball is armed and has a body.
    Item* ball = createItem(BallKind, game);
    game.adoptItem(ball);
    ball->setSpawnPoint(0, 12, 1);
    ball->releaseBody();
    rover(0).takeItem(ball);
    setButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(rover(0).hasItem(), 0) << "A uses the item";
    EXPECT_TRUE(ball->isArmed());
    EXPECT_NE(ball->getBody(), nullptr);
    setButton(pad, SDL_CONTROLLER_BUTTON_A, false);
}

// Every button pressed and released and every axis thrown: the switches behind the global
// keys stay as they are, and nothing reaches the other player.
TEST_F(Controllers, NoButtonIsAGlobalKey) {
    startOnDunes();
    VirtualPad& pad = plug("Pad A");
    Game& game = *shell.game;
    GLfloat ambient[4];
    // Records each switch a global key could flip: the light's ambient red, display lists and
    // particle translucency.
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    const float light = ambient[0];
    const bool lists = game.getDisplayLists();
    const int translucent = game.getParticles()->isTranslucent();
    // Every button is tapped, then every axis is thrown to 32767 and back to 0; on the triggers
    // these are a full press and rest.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) tap(pad, static_cast<SDL_GameControllerButton>(b));
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        setAxis(pad, static_cast<SDL_GameControllerAxis>(a), 32767);
        setAxis(pad, static_cast<SDL_GameControllerAxis>(a), 0);
    }
    EXPECT_TRUE(game.isMusicOn());
    EXPECT_TRUE(game.soundsOn);
    EXPECT_EQ(game.getDisplayLists(), lists);
    EXPECT_EQ(game.getParticles()->isTranslucent(), translucent);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    // An exact float comparison is used because the value must not have been touched at all.
    EXPECT_EQ(ambient[0], light);
    GLint modes[2];
    // Fill mode shows that no wireframe switch was hit.
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(rover(1).getTargetSpeed(), 0.0f);
    EXPECT_EQ(rover(1).getTargetSteer(), 0.0f);
    EXPECT_EQ(shell.mode, AppMode::InMatch);
}

TEST_F(Controllers, TwoControllersDriveTwoPlayers) {
    startOnDunes();
    VirtualPad& first = plug("Pad A");
    VirtualPad& second = plug("Pad B");
    // Full right trigger on the first pad; the second pad reverses with its left trigger and
    // steers right.
    setAxis(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    setAxis(second, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    setAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_GT(rover(0).getTargetSpeed(), 0.0f);
    EXPECT_LT(rover(1).getTargetSpeed(), 0.0f);
    EXPECT_EQ(rover(0).getTargetSteer(), 0.0f);
    EXPECT_GT(rover(1).getTargetSteer(), 0.0f);

    // A player who is out ignores their controller as they ignore their keys.
    said([] { shell.game->getPlayer(1)->hit(5); });
    // The stick is centred, yet player 1's steer stays where it was.
    setAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_GT(rover(1).getTargetSteer(), 0.0f);
    // Player 0 still answers to its pad.
    setAxis(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_EQ(rover(0).getTargetSpeed(), 0.0f);
}

TEST_F(Controllers, UnpluggedMidMatchWhatItHeldIsReleasedAndTheKeyboardStays) {
    startOnDunes();
    VirtualPad& first = plug("Pad A");
    VirtualPad& second = plug("Pad B");
    setAxis(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    setAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    setAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    ASSERT_GT(rover(0).getTargetSpeed(), 0.0f);
    ASSERT_LT(rover(0).getTargetSteer(), 0.0f);
    // Kept to show that the unplug prints nothing.
    const std::string before = console;

    // Unplugging drops whatever the pad was holding, so player 0 stops and goes straight.
    unplug(first);
    EXPECT_EQ(rover(0).getTargetSpeed(), 0.0f);
    EXPECT_EQ(rover(0).getTargetSteer(), 0.0f);
    EXPECT_GT(rover(1).getTargetSpeed(), 0.0f) << "the other controller still drives";
    EXPECT_EQ(shell.mode, AppMode::InMatch);
    EXPECT_EQ(shell.game->getPlayer(0)->getPoints(), 5);
    EXPECT_EQ(console, before) << "nothing to say";

    // Player 0 can still drive with the keyboard; the key release is sent so nothing stays held.
    said([] { onSpecial(GLUT_KEY_UP, 0, 0); });
    EXPECT_GT(rover(0).getTargetSpeed(), 0.0f) << "player 0 keeps the keyboard";
    said([] { onSpecialUp(GLUT_KEY_UP, 0, 0); });

    // Plugged in again under the same name, the pad gets player 0 back.
    VirtualPad& again = plug("Pad A");
    EXPECT_EQ(shell.pads.playerOf(again.id), 0);
    setAxis(again, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_GT(rover(0).getTargetSpeed(), 0.0f);
}

// A computer's place takes no controller: the second one waits for a person.
TEST_F(Controllers, AComputerGetsNoController) {
    const char* rovers[] = {"data/rover_buggy.opt", "data/rover_buggy.opt"};
    std::vector<Seat> seats(2);
    // Player 1 is a computer, so only player 0 can receive a pad.
    seats[1].computer = true;
    said([&] { startMatch(2, "data/level_dunes.opt", rovers, seats); });
    ASSERT_EQ(shell.mode, AppMode::InMatch);
    VirtualPad& first = plug("Pad A");
    VirtualPad& second = plug("Pad B");
    EXPECT_EQ(shell.pads.playerOf(first.id), 0);
    EXPECT_EQ(shell.pads.playerOf(second.id), -1);
    EXPECT_EQ(countOf(console, "controller for player 1"), 0);
}

// The match is over: presses are dropped, a stick is no button, a button's release goes
// back to the menu, and the controller is that player's there too.
TEST_F(Controllers, AControllerPluggedWhileAMatchIsOverTakesItBackToTheMenu) {
    startOnDunes();
    endTheMatch();
    VirtualPad& pad = plug("Late Pad");
    EXPECT_EQ(countOf(console, "controller for player 0: Late Pad\n"), 1);

    // A is pressed after the end and kept down through the trigger and stick moves below.
    setButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(rover(0).getTargetSpeed(), 0.0f) << "a press after the end";
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(shell.mode, AppMode::InMatch) << "a trigger or stick let go is not a button's release";

    // Releasing A goes back to the title, and the pad keeps player 0.
    setButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_EQ(shell.mode, AppMode::InMenu);
    EXPECT_EQ(shell.game, nullptr);
    EXPECT_EQ(shell.menu->getState(), Title);
    EXPECT_EQ(shell.pads.playerOf(pad.id), 0);
    idle(Menu::kCountdown);
    // Y leaves the title after the countdown, so the pad drives the menu.
    tap(pad, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(shell.menu->getState(), MapSelect);
}

// ---------------------------------------------------------------- mappings and start

// A joystick SDL cannot read as a controller by itself, mapped by the data folder's file or
// the environment (which wins). The mapping puts A on the joystick's button 3.
TEST_F(Controllers, ExtraMappingsFromTheDataFolderAndTheEnvironment) {
    // The game's controllers are stopped before guidOf starts and quits a joystick subsystem of
    // its own.
    said([] { stopControllers(shell.pads); });
    const std::string guid = guidOf("Odd Stick");
    // Both sources map the same buttons and axes under different names, so the printed name tells
    // which source was used.
    const std::string fileLine =
        guid + ",File Pad,a:b3,b:b1,x:b2,leftx:a0,lefttrigger:a4,righttrigger:a5,platform:Linux,\n";
    const std::string envLine = guid + ",Env Pad,a:b3,b:b1,x:b2,leftx:a0,lefttrigger:a4,righttrigger:a5,";
    const struct {
        const char* file;  // nullptr: no file
        const char* env;   // nullptr: not set
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr},
        {"file", nullptr, "controller for player 0: File Pad\n"},
        {nullptr, "env", "controller for player 0: Env Pad\n"},
        {"file", "env", "controller for player 0: Env Pad\n"},
        {"# only a comment\nnot a mapping at all\n\x01\x02\xff\n", nullptr, nullptr},
    };
    // Covers no mapping, file only, environment only, both, and a file with nothing usable in it.
    // In the last case the start still succeeds and the pad is reported as unmapped.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "-") + " " + (c.env ? c.env : "-"));
        // Each case starts from stopped controllers, so the file and variable set next are read by
        // the start below.
        said([] { stopControllers(shell.pads); });
        if (c.file) {
            // "file" means the real mapping line; any other text is written as given.
            folder.write("gamecontrollerdb.txt", std::string(c.file) == "file" ? fileLine : c.file);
        } else {
            // Removing the link leaves no mapping file; the path is relative to the test's data
            // folder.
            std::remove("data/gamecontrollerdb.txt");
        }
        if (c.env) {
            setenv("SDL_GAMECONTROLLERCONFIG", envLine.c_str(), 1);
        } else {
            unsetenv("SDL_GAMECONTROLLERCONFIG");
        }
        said([] { openMenu(); });
        // Only what the start and the plug print is compared.
        console.clear();
        said([] { ASSERT_TRUE(startControllers(shell.pads)); });
        // With an unknown type, SDL can use the pad as a controller only through one of the
        // mappings.
        VirtualPad& pad = plug("Odd Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
        if (!c.expected) {
            EXPECT_EQ(console, "no controller mapping for Odd Stick (" + guid +
                                   "): add one to data/gamecontrollerdb.txt or SDL_GAMECONTROLLERCONFIG\n");
            // An unmapped joystick is reported with its name and GUID and counts as no controller.
            EXPECT_EQ(shell.pads.controllerCount(), 0);
        } else {
            EXPECT_EQ(console, c.expected);
            idle(Menu::kCountdown);
            // Buttons here are the joystick's own: 1 is B, 0 is nothing, 3 is A.
            tap(pad, static_cast<SDL_GameControllerButton>(1));
            // B leaves the title, like any button.
            ASSERT_EQ(shell.menu->getState(), MapSelect);
            tap(pad, static_cast<SDL_GameControllerButton>(0));
            EXPECT_EQ(shell.menu->getState(), MapSelect);
            tap(pad, static_cast<SDL_GameControllerButton>(3));
            EXPECT_EQ(shell.menu->getState(), RoverSelect) << "button 3 is A";
        }
        // The pad is unplugged and forgotten, so the next case begins without one.
        unplug(pad);
        pads.clear();
    }
    unsetenv("SDL_GAMECONTROLLERCONFIG");
}

// Without controllers nothing is said; without the subsystem one line, and the game plays
// on the keyboard as before: also when the start was begun on its thread ahead (as the
// program does beside opening its window) and taken by a plain startControllers.
int failingStart(uint32_t) {
    // Fails the way an SDL start call does: it sets SDL's error text and returns -1, and
    // startControllers is expected to print that text.
    SDL_SetError("no joysticks on this machine");
    return -1;
}

TEST_F(Controllers, WithoutControllersOrWithoutTheSubsystemTheKeyboardAsBefore) {
    // Five frames with no pad print nothing.
    idle(5);
    EXPECT_EQ(console, "") << "no controller, nothing to say";

    // Both ways of starting must fail alike: directly with the failing start, and begun ahead with
    // beginControllers, then collected by a plain startControllers.
    const std::pair<const char*, void (*)()> starts[] = {
        {"started here", [] { EXPECT_FALSE(startControllers(shell.pads, &failingStart)); }},
        {"begun ahead",
         [] {
             beginControllers(&failingStart);
             EXPECT_FALSE(startControllers(shell.pads));
         }},
    };
    for (const auto& [how, start] : starts) {
        // The controllers are stopped, the menu reopened and the console cleared, so each way is
        // checked from the same point.
        said([] { stopControllers(shell.pads); });
        said([] { openMenu(); });
        console.clear();
        said(start);
        EXPECT_EQ(console, "no game controllers: no joysticks on this machine\n") << how;
        EXPECT_FALSE(controllersStarted()) << how;
        idle(Menu::kCountdown);
        // After the countdown, a key press and release leaves the title, so the keyboard still
        // works.
        said([] {
            onKeyboard('x', 0, 0);
            onKeyboardUp('x', 0, 0);
        });
        EXPECT_EQ(shell.menu->getState(), MapSelect) << how;
        // The failure is said once and not repeated on later frames.
        EXPECT_EQ(console, "no game controllers: no joysticks on this machine\n") << how;
    }
}

}  // namespace
