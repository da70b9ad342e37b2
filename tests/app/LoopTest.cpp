// The shell's loop inside the test process, through the real callbacks: a finished menu
// becomes a match in the same idle call, the match keys act on the match and still reach
// the players, and a match that is over drops presses and goes back to a fresh menu on
// the next release, with the lights as the detail file gives them.
#include "support/DataFolder.h"

#include "app/App.h"
#include "app/DirectStart.h"
#include "game/Game.h"
#include "game/Player.h"
#include "menu/Menu.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include "support/GlContext.h"
#include "support/ScopedWorkingDir.h"
#include "support/Console.h"

#include <GL/freeglut.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fake time read by testClock, which SetUp puts into shell.frameClock; each test moves it by hand
// before calling onIdle.
int32_t now = 0;
int32_t testClock() { return now; }

using LightValues = std::array<float, 12>;

// Packs GL_LIGHT0's ambient, diffuse and specular colours, four floats each, so index 0 is the
// ambient red and the whole array compares in one check.
LightValues light0() {
    LightValues v{};
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, &v[0]);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, &v[4]);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, &v[8]);
    return v;
}

// A press followed by its release through the same callbacks the toolkit calls; several game
// actions only happen on the release.
void tap(unsigned char key) {
    onKeyboard(key, 0, 0);
    onKeyboardUp(key, 0, 0);
}

void tapSpecial(int key) {
    onSpecial(key, 0, 0);
    onSpecialUp(key, 0, 0);
}

// Player 1 drives forward with "b", a match key, so a check can see it reach the player.
class Loop : public testing::Test {
protected:
    // Order matters: the controls file is written before the folder is entered so it is read from
    // there, and render settings are initialised before the lights are sampled, so startLights
    // holds the values a fresh menu should restore.
    void SetUp() override {
        REQUIRE_GL();
        folder.write("controls1.opt", testsupport::controlsFile("c:b", "c:a", "c:d", "c: "));
        inside = std::make_unique<testsupport::ScopedWorkingDir>(folder.path());
        shell.frameClock = FrameClock(&testClock);
        now = 0;
        shell.renderSettings.init();
        startLights = light0();
        testing::internal::CaptureStdout();
        openMenu();
    }
    // Puts the shell's shared state back: no game, no menu, menu mode and a default clock.
    // Otherwise the next test would start inside this test's match. Captured output is read before
    // the working folder is left.
    void TearDown() override {
        shell.game.reset();
        shell.menu.reset();
        shell.mode = AppMode::InMenu;
        shell.frameClock = FrameClock();
        std::fflush(stdout);
        console = testing::internal::GetCapturedStdout();
        inside.reset();
    }

    void idle(int times) {
        for (int i = 0; i < times; ++i) onIdle();
    }

    void startOnDunes() {
        const char* rovers[] = {"data/rover_buggy.opt", "data/rover_buggy.opt"};
        startMatch(2, "data/level_dunes.opt", rovers);
    }

    // The target speed of a player's rover, nonzero while a forward key is held and 0 once it is
    // released.
    float forwardSpeedOf(int player) const { return shell.game->getPlayer(player)->getRover()->getTargetSpeed(); }

    testsupport::DataFolder folder;
    std::unique_ptr<testsupport::ScopedWorkingDir> inside;
    LightValues startLights{};
    std::string console;
};

TEST_F(Loop, AFinishedMenuBecomesTheChosenMatchInTheSameIdleCall) {
    // Waits Menu::kCountdown idle calls before any key; in the last test the same wait lets 'x'
    // move a fresh title to MapSelect.
    idle(Menu::kCountdown);
    tap('x');
    tapSpecial(GLUT_KEY_RIGHT);  // the crater
    tap(' ');
    tap('d');  // player 1: the scout
    tapSpecial(GLUT_KEY_PAGE_DOWN);
    tap(' ');
    ASSERT_EQ(shell.mode, AppMode::InMenu);
    ASSERT_EQ(shell.menu->getState(), Finished);

    // An unusual time, so the check below can show that the clock was reset during this very idle
    // call.
    now = 12345;
    onIdle();
    EXPECT_EQ(shell.mode, AppMode::InMatch);
    EXPECT_EQ(shell.menu, nullptr);
    ASSERT_NE(shell.game, nullptr);
    Game& game = *shell.game;
    EXPECT_EQ(game.getPlayerCount(), 2);
    EXPECT_EQ(game.getTerrain()->getSize(), 52);
    EXPECT_EQ(game.getFrameClock(), &shell.frameClock);
    EXPECT_EQ(shell.frameClock.getTime(), 12345) << "the clock is reset once the match is set up";
    const Rover buggy("data/rover_buggy.opt"), scout("data/rover_scout.opt");
    EXPECT_EQ(game.getPlayer(0)->getRover()->getLength(), buggy.getLength());
    EXPECT_EQ(game.getPlayer(1)->getRover()->getLength(), scout.getLength());

    // Drains any GL errors left from setup, so the check below sees only errors from the first
    // match frame.
    while (glGetError() != GL_NO_ERROR) {}
    now += 20;
    onIdle();
    onDisplay();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Loop, MatchKeysSwitchTheMatchAndStillReachThePlayers) {
    startOnDunes();
    Game& game = *shell.game;
    ASSERT_TRUE(game.isMusicOn());

    // 'b' is both the music key and player 1's forward key: the press reaches the player, and only
    // the release switches the music.
    onKeyboard('b', 0, 0);
    EXPECT_NE(forwardSpeedOf(1), 0.0f) << "player 1 drives forward on b";
    EXPECT_TRUE(game.isMusicOn()) << "a press does not switch";
    onKeyboardUp('b', 0, 0);
    EXPECT_FALSE(game.isMusicOn());
    EXPECT_EQ(forwardSpeedOf(1), 0.0f) << "the release of b reached player 1";
    tap('b');
    EXPECT_TRUE(game.isMusicOn());

    tap('v');
    EXPECT_FALSE(game.soundsOn);
    tap('v');
    EXPECT_TRUE(game.soundsOn);

    // F7 flips display lists and F9 flips translucent particles; each is compared with its value
    // before the key rather than with a fixed one.
    const bool lists = game.getDisplayLists();
    tapSpecial(GLUT_KEY_F7);
    EXPECT_NE(game.getDisplayLists(), lists);
    const int translucent = game.getParticles()->isTranslucent();
    tapSpecial(GLUT_KEY_F9);
    EXPECT_NE(game.getParticles()->isTranslucent(), translucent);

    // The up arrow drives player 0, the other player, and its release stops the rover again.
    onSpecial(GLUT_KEY_UP, 0, 0);
    EXPECT_NE(forwardSpeedOf(0), 0.0f);
    onSpecialUp(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(forwardSpeedOf(0), 0.0f);
}

// The first release after the end, character or special, goes back to the menu.
TEST_F(Loop, AMatchThatIsOverDropsPressesAndTheNextReleaseOpensAFreshMenu) {
    struct Release {
        bool special;
        int key;
    };
    // Three kinds of release end the match: a character no player uses, a special key, and 'b',
    // which is also a player's key.
    for (const Release release : {Release{false, 'x'}, Release{true, GLUT_KEY_F4}, Release{false, 'b'}}) {
        startOnDunes();
        onReshape(1024, 768);
        // Two taps of + must give four times the starting ambient red; the check on returning to
        // the menu shows this is undone.
        tap('+');
        tap('+');
        EXPECT_FLOAT_EQ(light0()[0], startLights[0] * 4);

        // The idle call at 1000 comes before the hit. The match is still running at 6000 and over
        // at 6001, which pins the end to just past 5000 ms after that call.
        now = 1000;
        onIdle();
        shell.game->getPlayer(0)->hit(5);
        ASSERT_EQ(shell.game->getWinner(), 1);
        now = 6000;
        onIdle();
        ASSERT_FALSE(shell.game->isOver());
        now = 6001;
        onIdle();
        ASSERT_TRUE(shell.game->isOver());

        // Presses after the end are dropped: player 1's target speed stays 0 and the mode does not
        // change.
        onKeyboard('b', 0, 0);
        onSpecial(GLUT_KEY_UP, 0, 0);
        ASSERT_EQ(shell.mode, AppMode::InMatch);
        EXPECT_EQ(forwardSpeedOf(1), 0.0f) << "a press after the end reached player 1";

        if (release.special)
            onSpecialUp(release.key, 0, 0);
        else
            onKeyboardUp(static_cast<unsigned char>(release.key), 0, 0);
        EXPECT_EQ(shell.mode, AppMode::InMenu) << release.key;
        EXPECT_EQ(shell.game, nullptr);
        ASSERT_NE(shell.menu, nullptr);
        EXPECT_EQ(shell.menu->getState(), Title);
        EXPECT_EQ(light0(), startLights) << "the lights are back at their start values";
        EXPECT_EQ(shell.renderSettings.getWidth(), 1024) << "the window keeps its size";
        EXPECT_EQ(shell.renderSettings.getHeight(), 768);

        idle(Menu::kCountdown);
        tap('x');
        EXPECT_EQ(shell.menu->getState(), MapSelect) << "the new menu works";
    }
}

// F3 left on at the end of a match: the menu is drawn filled, and one F3 gives lines.
TEST_F(Loop, WireframeLeftOnInAMatchIsOffInTheNextMenu) {
    // GL_POLYGON_MODE gives the front and back modes; only the front one is checked.
    auto frontMode = [] {
        GLint modes[2];
        glGetIntegerv(GL_POLYGON_MODE, modes);
        return modes[0];
    };
    startOnDunes();
    tapSpecial(GLUT_KEY_F3);
    ASSERT_EQ(frontMode(), GL_LINE);
    now = 1000;
    onIdle();
    shell.game->getPlayer(0)->hit(5);
    now = 6001;
    onIdle();
    ASSERT_TRUE(shell.game->isOver());
    // The release of 'x' after the end opens the menu, as in the test above.
    tap('x');
    ASSERT_EQ(shell.mode, AppMode::InMenu);
    EXPECT_EQ(frontMode(), GL_FILL);
    // The new menu starts with wireframe off, so a single F3 turns lines on and a second turns
    // them off.
    tapSpecial(GLUT_KEY_F3);
    EXPECT_EQ(frontMode(), GL_LINE) << "one F3 is enough";
    tapSpecial(GLUT_KEY_F3);
    EXPECT_EQ(frontMode(), GL_FILL);
}

// The detail file's "realtime" reaches the match the shell starts: a steady pace of the
// clock (a long frame runs five steps, a millisecond none), else the classic steps.
TEST_F(Loop, TheMatchKeepsThePaceTheDetailFileAsks) {
    struct Case {
        const char* detail;
        bool realtime;
        int stepsIn100ms, stepsIn1ms;
    };
    // nullptr writes no detail.opt, so the match runs with the folder's own file, which must turn
    // realtime on.
    const Case cases[] = {{nullptr, true, 5, 0},  // as shipped
                          {"shaders:[i:0]\nrealtime:[i:0]\n", false, 5, 1},
                          {"shaders:[i:0]\n", false, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail ? c.detail : "shipped");
        // The two header lines are written before the keys in every detail file this test writes.
        if (c.detail) folder.write("detail.opt", std::string("detail\nwritten by a test\n") + c.detail);
        // Runs again so that the detail file just written is read before the match starts.
        shell.renderSettings.init();
        startOnDunes();
        EXPECT_EQ(shell.game->isRealtime(), c.realtime);
        const Player& player = *shell.game->getPlayer(0);
        // The icon spin serves as a step counter: 100 ms gives five steps in both modes, and 1 ms
        // gives none in realtime but one classic step.
        int spin = player.getIconSpin();
        now += 100;
        onIdle();
        EXPECT_EQ(player.getIconSpin() - spin, c.stepsIn100ms);
        spin = player.getIconSpin();
        now += 1;
        onIdle();
        EXPECT_EQ(player.getIconSpin() - spin, c.stepsIn1ms);
    }
}

// ---------------------------------------------------------------- direct start

struct Arguments {
    // Owns the words; argv points into their buffers and ends with nullptr, as main's argv does.
    // takeDirectStart rewrites argc and argv in place, so words must not be changed after
    // construction.
    std::vector<std::string> words;
    std::vector<char*> argv;
    int argc;

    explicit Arguments(std::vector<std::string> given) : words(std::move(given)) {
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        argc = static_cast<int>(words.size());
    }
    // Reads back the first argc entries after takeDirectStart has removed its own, and checks that
    // the list still ends with nullptr at the new argc.
    std::vector<std::string> left() const {
        std::vector<std::string> rest;
        for (int i = 0; i < argc; ++i) rest.push_back(argv[static_cast<size_t>(i)]);
        EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
        return rest;
    }
};

TEST(DirectStartOption, IsTakenOutOfTheArgumentsBeforeTheToolkitSeesThem) {
    // --match takes the words after it up to the next one that starts with '-': the first is the
    // level and the rest are rover files. One to four rovers are valid; none or five are not.
    // Words it does not take stay for the toolkit in their order.
    const struct {
        std::vector<std::string> given;
        bool requested, valid;
        std::vector<std::string> left;
        size_t rovers;
    } cases[] = {
        {{"game"}, false, false, {"game"}, 0},
        {{"game", "-display", ":3"}, false, false, {"game", "-display", ":3"}, 0},
        {{"game", "--match", "l.opt", "r.opt"}, true, true, {"game"}, 1},
        {{"game", "--match", "l.opt", "a", "b", "c", "d"}, true, true, {"game"}, 4},
        {{"game", "-gldebug", "--match", "l.opt", "a", "b", "-display", ":3"},
         true,
         true,
         {"game", "-gldebug", "-display", ":3"},
         2},
        {{"game", "--match", "l.opt", "a", "b", "c", "d", "e"}, true, false, {"game"}, 5},
        {{"game", "--match", "l.opt"}, true, false, {"game"}, 0},
        {{"game", "--match"}, true, false, {"game"}, 0},
        {{"game", "--match", "-display", ":3"}, true, false, {"game", "-display", ":3"}, 0},
    };
    for (const auto& c : cases) {
        Arguments args(c.given);
        DirectStart start;
        const std::string printed =
            testsupport::printedBy([&] { start = takeDirectStart(args.argc, args.argv.data()); });
        const std::string label = testing::PrintToString(c.given);
        EXPECT_EQ(start.requested, c.requested) << label;
        EXPECT_EQ(start.valid, c.valid) << label;
        EXPECT_EQ(args.left(), c.left) << label;
        EXPECT_EQ(start.roverFiles.size(), c.rovers) << label;
        // A message is printed only when --match was given and turned out invalid.
        EXPECT_EQ(printed.empty(), c.valid || !c.requested) << label << printed;
        if (c.valid) {
            EXPECT_EQ(start.levelFile, "l.opt") << label;
        }
    }
}

TEST(DirectStartOption, APrefixMakesARoverFileAComputerPlayerOfALevel) {
    // cpu: means Normal, and cpu-easy, cpu-normal and cpu-hard set the level. An unknown level or
    // an empty file name is invalid, yet the seat is still marked computer. A name without the
    // colon, such as cpu_rover.opt, is a plain file.
    const struct {
        const char* given;
        bool valid, computer;
        ComputerLevel level;
        const char* file;
    } cases[] = {
        {"r.opt", true, false, ComputerLevel::Normal, "r.opt"},
        {"cpu:r.opt", true, true, ComputerLevel::Normal, "r.opt"},
        {"cpu-easy:r.opt", true, true, ComputerLevel::Easy, "r.opt"},
        {"cpu-normal:r.opt", true, true, ComputerLevel::Normal, "r.opt"},
        {"cpu-hard:data/r.opt", true, true, ComputerLevel::Hard, "data/r.opt"},
        {"cpu_rover.opt", true, false, ComputerLevel::Normal, "cpu_rover.opt"},
        {"cpu-brutal:r.opt", false, true, ComputerLevel::Normal, ""},
        {"cpux:r.opt", false, true, ComputerLevel::Normal, ""},
        {"cpu:", false, true, ComputerLevel::Normal, ""},
    };
    for (const auto& c : cases) {
        Arguments args({"game", "--match", "l.opt", "person.opt", c.given});
        DirectStart start;
        const std::string printed =
            testsupport::printedBy([&] { start = takeDirectStart(args.argc, args.argv.data()); });
        EXPECT_EQ(start.valid, c.valid) << c.given;
        EXPECT_EQ(printed.empty(), c.valid) << c.given << printed;
        // Both seats are filled even when the start is invalid, so the computer flag can be
        // checked in every case.
        ASSERT_EQ(start.seats.size(), 2u) << c.given;
        EXPECT_FALSE(start.seats[0].computer) << c.given;
        EXPECT_EQ(start.seats[1].computer, c.computer) << c.given;
        if (!c.valid) continue;
        EXPECT_EQ(start.seats[1].level, c.level) << c.given;
        EXPECT_EQ(start.roverFiles[1], c.file) << c.given;
    }
}

TEST(DirectStartOption, NamesFoundFromTheStartFolderBecomeAbsolute) {
    testsupport::DataFolder here;
    here.write("mine.opt", "");
    testsupport::ScopedWorkingDir inside(here.path());
    // The level and the first rover exist under the start folder, so they become absolute paths;
    // the third does not, so it stays relative.
    Arguments args({"game", "--match", "data/mine.opt", "data/rover_buggy.opt", "data/elsewhere.opt"});
    const DirectStart start = takeDirectStart(args.argc, args.argv.data());
    EXPECT_EQ(start.levelFile, here.path() + "/data/mine.opt");
    EXPECT_EQ(start.roverFiles[0], here.path() + "/data/rover_buggy.opt");
    EXPECT_EQ(start.roverFiles[1], "data/elsewhere.opt") << "left for the data home";
}

}  // namespace
