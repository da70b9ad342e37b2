// The menu's flow with the shipped lists (three maps of sizes 48, 52 and 44, three rovers)
// and the shipped keys: player 0 on the arrows and Page Down, player 1 on "a", "d" and
// Space. A check may replace a file in its own data folder.
#include "MenuFolder.h"

#include "gfx/RenderSettings.h"
#include "menu/Menu.h"
#include "rover/Rover.h"
#include "sound/Sound.h"
#include "terrain/Terrain.h"

#include "support/GlContext.h"
#include "support/Console.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using menutest::MenuFolder;

// Player 0's left, right and action keys are built from integer codes and player 1's from
// characters; every check below uses these keys.
const KeyEvent kLeft0(int32_t{100}), kRight0(int32_t{102}), kAction0(int32_t{105});
const KeyEvent kLeft1('a'), kRight1('d'), kAction1(' ');

// The map files in the order of the shipped list: browsing right goes dunes, crater, mesa and then
// back to dunes.
const char* const kDunes = "data/level_dunes.opt";
const char* const kCrater = "data/level_crater.opt";
const char* const kMesa = "data/level_mesa.opt";
// The rover files in list order: buggy, scout, crawler, then back to buggy.
const char* const kBuggy = "data/rover_buggy.opt";
const char* const kScout = "data/rover_scout.opt";
const char* const kCrawler = "data/rover_crawler.opt";

// Gives the terrain size expected for each shipped map; any name other than dunes or crater counts
// as mesa. The names are compared as strings, not as pointers.
float sizeOf(const char* map) {
    if (std::string(map) == kDunes) return 48;
    if (std::string(map) == kCrater) return 52;
    return 44;
}

using testsupport::printedBy;

// The sound system runs for the checks that listen to the music, and closes at the end.
class SoundRunning : public testing::Environment {
public:
    // Sound is closed once, after every test has run; it is started lazily by MenuFlow::SetUp.
    void TearDown() override { closeSound(); }
};
// The environment is registered while statics are initialised, and gtest takes ownership of it.
const testing::Environment* const soundRunning = testing::AddGlobalTestEnvironment(new SoundRunning);

class MenuFlow : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // If the shared setup failed fatally, sound is not started and the test body is skipped.
        if (HasFatalFailure()) return;
        // The static local runs initSound only once, in the first MenuFlow test that gets this
        // far; its result is not checked.
        static bool soundStarted = initSound();
        (void)soundStarted;
    }

    Menu& openAtRoverScreen() {
        openAtMapScreen();
        press(kAction0);
        // EXPECT is used rather than ASSERT because this helper returns a reference.
        EXPECT_EQ(menu->getState(), RoverSelect);
        return *menu;
    }
};

// ---------------------------------------------------------------- opening

TEST_F(MenuFlow, OpensOnTheTitleWithFirstMapFirstRoversAndShippedKeys) {
    Menu& m = open();
    EXPECT_EQ(m.getState(), Title);
    EXPECT_EQ(m.getPlayerCount(), 2);
    // The countdown starts at 200, which equals Menu::kCountdown, as the next check shows: 199
    // updates leave it at 1.
    EXPECT_EQ(m.getCountdown(), 200);
    EXPECT_STREQ(m.getMapFile(), kDunes);
    ASSERT_NE(m.getPreviewTerrain(), nullptr);
    EXPECT_EQ(m.getPreviewTerrain()->getSize(), 48);
    for (int p = 0; p < 2; ++p) {
        EXPECT_STREQ(m.getRoverFile(p), kBuggy);
        ASSERT_NE(m.getPreviewRover(p), nullptr);
        EXPECT_TRUE(m.getPreviewRover(p)->isComplete());
        EXPECT_FALSE(m.isConfirmed(p));
    }
    // The expected keys are in left, right and action order and are looked up by casting k to
    // Menu::MenuKey, so that enum's first three values are taken to be in this order.
    const KeyEvent keys[2][3] = {{kLeft0, kRight0, kAction0}, {kLeft1, kRight1, kAction1}};
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 3; ++k) {
            const KeyEvent& stored = m.getMenuKey(p, static_cast<Menu::MenuKey>(k));
            EXPECT_EQ(stored.isSpecial(), keys[p][k].isSpecial()) << p << k;
            EXPECT_TRUE(stored.matches(keys[p][k])) << p << k;
        }
    }
    EXPECT_TRUE(soundsystem::isPlaying(m.getMusic().getChannel()));
}

// ---------------------------------------------------------------- title and countdown

TEST_F(MenuFlow, TitleIgnoresPressesUntilTwoHundredUpdatesThenOnlyShowsTheMapScreen) {
    Menu& m = open();
    // Stopping one update before the end of the countdown means every press below falls on the
    // still-counting title.
    for (int i = 0; i < Menu::kCountdown - 1; ++i) m.update();
    EXPECT_EQ(m.getCountdown(), 1);
    for (const KeyEvent& key : {kLeft0, kRight0, kAction0, kAction1, KeyEvent('x')}) press(key);
    EXPECT_EQ(m.getState(), Title);

    m.update();
    EXPECT_EQ(m.getCountdown(), 0);
    // A further update leaves the countdown at 0; it does not go below zero.
    m.update();
    EXPECT_EQ(m.getCountdown(), 0);
    const Terrain* preview = m.getPreviewTerrain();
    press(kRight0);
    EXPECT_EQ(m.getState(), MapSelect);
    // The press that leaves the title is used up by doing that: the map and its preview object
    // stay the same.
    EXPECT_STREQ(m.getMapFile(), kDunes) << "the key that leaves the title also browsed";
    EXPECT_EQ(m.getPreviewTerrain(), preview);
}

TEST_F(MenuFlow, AnyKeyLeavesTheTitleOnceTheCountdownIsOver) {
    // Each key gets its own fresh menu; resetting the menu and leaving the folder at the end of
    // each pass undoes what open() set up.
    for (const KeyEvent& key : {KeyEvent('x'), KeyEvent(int32_t{3}), kAction1}) {
        open();
        for (int i = 0; i < Menu::kCountdown; ++i) menu->update();
        press(key);
        EXPECT_EQ(menu->getState(), MapSelect);
        menu.reset();
        folder.leave();
    }
}

// ---------------------------------------------------------------- map screen

struct MapCase {
    std::vector<KeyEvent> keys;
    const char* map;
};

TEST_F(MenuFlow, BrowsingMapsWrapsBothWaysAndEveryStepRebuildsThePreview) {
    // Both players browse the same map list. After every single press the map must change and the
    // preview must be rebuilt at that map's size; e.g. {kLeft0} from dunes wraps to mesa.
    const MapCase cases[] = {
        {{kRight0}, kCrater},
        {{kRight1, kRight0}, kMesa},
        {{kRight0, kRight1, kRight0}, kDunes},  // right from the third gives the first
        {{kLeft0}, kMesa},                      // left from the first gives the third
        {{kLeft1, kLeft1}, kCrater},
        {{kLeft0, kLeft1, kLeft0, kLeft1}, kMesa},
        {{kRight0, kLeft1}, kDunes},
    };
    for (const MapCase& c : cases) {
        Menu& m = openAtMapScreen();
        for (const KeyEvent& key : c.keys) {
            const std::string before = m.getMapFile();
            press(key);
            EXPECT_NE(before, m.getMapFile());
            ASSERT_NE(m.getPreviewTerrain(), nullptr);
            EXPECT_EQ(m.getPreviewTerrain()->getSize(), sizeOf(m.getMapFile())) << m.getMapFile();
        }
        EXPECT_STREQ(m.getMapFile(), c.map);
        EXPECT_EQ(m.getState(), MapSelect);
        menu.reset();
        folder.leave();
    }
}

TEST_F(MenuFlow, EitherPlayersActionConfirmsTheMapAndOtherKeysDoNothing) {
    for (const KeyEvent& action : {kAction0, kAction1}) {
        Menu& m = openAtMapScreen();
        press(kRight1);
        // The upper-case letters show that player 1's "a" and "d" match only in lower case; none
        // of these keys moves the map.
        for (const KeyEvent& other : {KeyEvent('x'), KeyEvent(int32_t{101}), KeyEvent('A'), KeyEvent('D')}) {
            press(other);
        }
        EXPECT_EQ(m.getState(), MapSelect);
        EXPECT_STREQ(m.getMapFile(), kCrater);
        press(action);
        EXPECT_EQ(m.getState(), RoverSelect);
        EXPECT_STREQ(m.getMapFile(), kCrater);
        menu.reset();
        folder.leave();
    }
}

TEST_F(MenuFlow, TwoPlayersSharingTheRightKeyStepTheMapTwice) {
    // Player 1's right key is set to player 0's integer code, so one press steps the map twice,
    // from dunes through crater to mesa.
    folder.write("controls1.opt", menutest::controlsFile("c:a", "i:102", "c: "));
    Menu& m = openAtMapScreen();
    press(kRight0);
    EXPECT_STREQ(m.getMapFile(), kMesa);
    EXPECT_EQ(m.getPreviewTerrain()->getSize(), 44);
}

// ---------------------------------------------------------------- rover screen

TEST_F(MenuFlow, RoverListsAreIndependentAndWrap) {
    struct RoverCase {
        KeyEvent key;
        const char* rover0;
        const char* rover1;
    };
    // Each press moves only the pressing player's rover, e.g. kLeft1 takes player 1 from buggy
    // back to crawler. Both lists wrap in both directions.
    const RoverCase steps[] = {
        {kRight0, kScout, kBuggy},   {kLeft1, kScout, kCrawler}, {kRight0, kCrawler, kCrawler},
        {kRight0, kBuggy, kCrawler}, {kRight1, kBuggy, kBuggy},  {kLeft0, kCrawler, kBuggy},
    };
    Menu& m = openAtRoverScreen();
    for (const RoverCase& s : steps) {
        const Rover* previews[2] = {m.getPreviewRover(0), m.getPreviewRover(1)};
        const std::string before[2] = {m.getRoverFile(0), m.getRoverFile(1)};
        press(s.key);
        EXPECT_STREQ(m.getRoverFile(0), s.rover0);
        EXPECT_STREQ(m.getRoverFile(1), s.rover1);
        for (int p = 0; p < 2; ++p) {
            // The preview of a player whose rover did not change must be the same object, not a
            // rebuilt copy.
            if (before[p] == m.getRoverFile(p)) {
                EXPECT_EQ(m.getPreviewRover(p), previews[p]) << "the other player's preview was rebuilt";
            }
            ASSERT_NE(m.getPreviewRover(p), nullptr);
            EXPECT_TRUE(m.getPreviewRover(p)->isComplete());
        }
    }
    EXPECT_EQ(m.getState(), RoverSelect);
}

// Sizes of the shipped rovers tell the previews apart.
TEST_F(MenuFlow, EveryRoverStepBuildsThePreviewOfTheSelectedRover) {
    Menu& m = openAtRoverScreen();
    std::vector<float> lengths;
    for (int i = 0; i < 3; ++i) {
        lengths.push_back(m.getPreviewRover(1)->getLength());
        // A rover built from the same file gives the length the preview must have; three steps
        // right wrap back to buggy and to the first length.
        Rover probe(m.getRoverFile(1));
        EXPECT_EQ(m.getPreviewRover(1)->getLength(), probe.getLength()) << m.getRoverFile(1);
        press(kRight1);
    }
    EXPECT_STREQ(m.getRoverFile(1), kBuggy);
    EXPECT_EQ(m.getPreviewRover(1)->getLength(), lengths[0]);
}

TEST_F(MenuFlow, PlayerZeroConfirmsFirstThenOnlyPlayerOneIsListenedToUntilItConfirms) {
    Menu& m = openAtRoverScreen();
    press(kRight0);
    // After player 0 confirms, the music keeps playing and the menu stays on the rover screen
    // until player 1 confirms as well.
    press(kAction0);
    EXPECT_TRUE(m.isConfirmed(0));
    EXPECT_FALSE(m.isConfirmed(1));
    EXPECT_EQ(m.getState(), RoverSelect);
    EXPECT_TRUE(soundsystem::isPlaying(m.getMusic().getChannel()));

    const Rover* confirmedPreview = m.getPreviewRover(0);
    // Player 0's keys, including another action press, are now ignored: the rover stays scout and
    // its preview is not rebuilt.
    for (const KeyEvent& key : {kLeft0, kRight0, kAction0, kRight0}) press(key);
    EXPECT_STREQ(m.getRoverFile(0), kScout);
    EXPECT_EQ(m.getPreviewRover(0), confirmedPreview);
    EXPECT_EQ(m.getState(), RoverSelect);

    // From buggy, left wraps to crawler; confirming it finishes the menu and stops the music,
    // while every choice is kept.
    press(kLeft1);
    EXPECT_STREQ(m.getRoverFile(1), kCrawler);
    press(kAction1);
    EXPECT_EQ(m.getState(), Finished);
    EXPECT_TRUE(m.isConfirmed(1));
    EXPECT_FALSE(soundsystem::isPlaying(m.getMusic().getChannel()));
    EXPECT_STREQ(m.getMapFile(), kDunes);
    EXPECT_STREQ(m.getRoverFile(0), kScout);
    EXPECT_STREQ(m.getRoverFile(1), kCrawler);
}

TEST_F(MenuFlow, ASharedActionKeyConfirmsBothPlayersAtOnce) {
    // Player 1's action is set to player 0's action code, so a single press confirms both players
    // and finishes the menu.
    folder.write("controls1.opt", menutest::controlsFile("c:a", "c:d", "i:105"));
    Menu& m = openAtRoverScreen();
    press(kAction0);
    EXPECT_EQ(m.getState(), Finished);
}

TEST_F(MenuFlow, NothingLeadsBackFromTheRoverScreen) {
    Menu& m = openAtRoverScreen();
    // Neither browsing nor other keys return to the map screen, and the chosen map stays dunes.
    for (const KeyEvent& key : {kLeft0, kRight1, KeyEvent('x'), KeyEvent(int32_t{1})}) press(key);
    EXPECT_EQ(m.getState(), RoverSelect);
    EXPECT_STREQ(m.getMapFile(), kDunes);
}

// ---------------------------------------------------------------- releases

TEST_F(MenuFlow, AReleaseNeverChangesTheMenuInAnyScreen) {
    // keyEvent with false is a release; the four screens are the counting title, the title after
    // its countdown, the map screen and the rover screen.
    const KeyEvent keys[] = {kLeft0, kRight0, kAction0, kLeft1, kRight1, kAction1, KeyEvent('x')};
    std::vector<std::function<Menu&()>> screens = {
        [&]() -> Menu& { return open(); },
        [&]() -> Menu& {
            Menu& m = open();
            for (int i = 0; i < Menu::kCountdown; ++i) m.update();
            return m;
        },
        [&]() -> Menu& { return openAtMapScreen(); },
        [&]() -> Menu& { return openAtRoverScreen(); },
    };
    for (auto& reach : screens) {
        Menu& m = reach();
        const MenuState state = m.getState();
        const Terrain* terrain = m.getPreviewTerrain();
        const Rover* rovers[2] = {m.getPreviewRover(0), m.getPreviewRover(1)};
        for (const KeyEvent& key : keys) m.keyEvent(key, false);
        EXPECT_EQ(m.getState(), state);
        EXPECT_STREQ(m.getMapFile(), kDunes);
        EXPECT_EQ(m.getPreviewTerrain(), terrain);
        for (int p = 0; p < 2; ++p) {
            EXPECT_STREQ(m.getRoverFile(p), kBuggy);
            EXPECT_EQ(m.getPreviewRover(p), rovers[p]);
            EXPECT_FALSE(m.isConfirmed(p));
        }
        menu.reset();
        folder.leave();
    }
}

TEST_F(MenuFlow, APressAfterTheMenuIsFinishedChangesNothing) {
    // Confirming without browsing leaves both rovers on buggy, which the later presses must not
    // change.
    Menu& m = openAtRoverScreen();
    press(kAction0);
    press(kAction1);
    ASSERT_EQ(m.getState(), Finished);
    for (const KeyEvent& key : {kLeft0, kRight1, kAction0}) press(key);
    EXPECT_EQ(m.getState(), Finished);
    EXPECT_STREQ(m.getRoverFile(0), kBuggy);
    EXPECT_STREQ(m.getRoverFile(1), kBuggy);
}

// ---------------------------------------------------------------- turning

TEST_F(MenuFlow, TheAngleIsTenDegreesPerSecondOfTheClockInWholeDegrees) {
    // A static local can be read by a lambda without captures, so the lambda converts to the
    // menu's clock function; it hides the file's own now. The folder and settings are prepared
    // here because the test builds its own Menu instead of calling open().
    static int32_t now = 0;
    folder.enter();
    settings.init();
    const struct {
        int32_t ms;
        float angle;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {1050, 10}, {35999, 359}, {36000, 0}, {72150, 1}};
    now = 0;
    Menu m(settings, [] { return now; });
    for (const auto& c : cases) {
        now = c.ms;
        m.update();
        EXPECT_EQ(m.getAngle(), c.angle) << c.ms;
    }
}

// ---------------------------------------------------------------- lists without entries

TEST_F(MenuFlow, AnEmptyMapListIsReportedAndTheMenuCannotLeaveTheMapScreen) {
    // A list file whose only entry is none and a missing list file must give the same message.
    for (const bool fileExists : {true, false}) {
        if (fileExists)
            folder.write("maps.opt", "maps\nnone\n");
        else
            folder.remove("maps.opt");
        const std::string printed = printedBy([&] { open(); });
        EXPECT_NE(printed.find("data/maps.opt lists no maps"), std::string::npos) << printed;
        EXPECT_EQ(menu->getPreviewTerrain(), nullptr);
        for (int i = 0; i < Menu::kCountdown; ++i) menu->update();
        // This press leaves the title; none of the following presses can leave the map screen,
        // because there is no map to confirm.
        press(kAction0);
        for (const KeyEvent& key : {kLeft0, kRight1, kAction0, kAction1}) press(key);
        EXPECT_EQ(menu->getState(), MapSelect);
        EXPECT_STREQ(menu->getMapFile(), "");
        // Drawing with no map and no preview must still run; the check only calls draw().
        settings.setWindowSize(64, 48);
        menu->draw();
        menu.reset();
        folder.leave();
    }
}

TEST_F(MenuFlow, AnEmptyRoverListIsReportedOnceAndNoRoverCanBeConfirmed) {
    // A list holding none and a comment line counts as empty. A second search, started just after
    // the first match, shows that the message is printed only once.
    folder.write("rovers.opt", "rovers\nnone\n// nothing here\n");
    const std::string printed = printedBy([&] { open(); });
    const std::string line = "data/rovers.opt lists no rovers: there is nothing to choose, so no match can start\n";
    ASSERT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(printed.find(line, printed.find(line) + 1), std::string::npos) << printed;
    for (int i = 0; i < Menu::kCountdown; ++i) menu->update();
    press(kAction0);
    // The first action press leaves the title and the second confirms the map, so the rover screen
    // is reached even without rovers.
    press(kAction0);
    ASSERT_EQ(menu->getState(), RoverSelect);
    for (const KeyEvent& key : {kLeft0, kRight1, kAction0, kAction1}) press(key);
    EXPECT_EQ(menu->getState(), RoverSelect);
    EXPECT_FALSE(menu->isConfirmed(0));
    EXPECT_EQ(menu->getPreviewRover(0), nullptr);
    EXPECT_STREQ(menu->getRoverFile(1), "");
    settings.setWindowSize(64, 48);
    menu->draw();
}

TEST_F(MenuFlow, AMissingMenuPictureIsReportedOnItsOwnLine) {
    // A file that is not a valid picture must fail to load: its texture name stays 0 while the
    // next one still loads. The message ends in a newline, so it stands on its own line.
    folder.write("menuno3.tga", "not a picture");
    const std::string printed = printedBy([&] { open(); });
    EXPECT_NE(printed.find("Texture data/menuno3.tga not found!\n"), std::string::npos) << printed;
    EXPECT_EQ(menu->getTexture(7), 0u);
    EXPECT_NE(menu->getTexture(6), 0u);
}

// ---------------------------------------------------------------- closing

TEST_F(MenuFlow, ClosingTheMenuStopsItsMusicAndReleasesItsPictures) {
    Menu& m = open();
    const int32_t channel = m.getMusic().getChannel();
    ASSERT_TRUE(soundsystem::isPlaying(channel));
    std::vector<unsigned int> pictures;
    // The menu holds nine textures; after it is destroyed, its music channel is stopped and none
    // of the old names is a texture any more.
    for (int t = 0; t < 9; ++t) {
        ASSERT_TRUE(glIsTexture(m.getTexture(t))) << t;
        pictures.push_back(m.getTexture(t));
    }
    menu.reset();
    EXPECT_FALSE(soundsystem::isPlaying(channel));
    for (unsigned int name : pictures) EXPECT_FALSE(glIsTexture(name)) << name;
}

// The menu of a finished choice lets its pictures and map preview go while the match is set
// up, keeps what the match is built from, and has them again when the match refuses the map.
TEST_F(MenuFlow, ASetAsideMenuKeepsItsAnswersAndMakesItsPicturesAgainWhenReopened) {
    Menu& m = openAtRoverScreen();
    // Both players step right to scout and confirm it, while the map stays dunes.
    press(kRight0);
    press(kAction0);
    press(kRight1);
    press(kAction1);
    ASSERT_EQ(m.getState(), Finished);
    ASSERT_STREQ(m.getMapFile(), kDunes);
    std::vector<unsigned int> pictures;
    for (int t = 0; t < 9; ++t) pictures.push_back(m.getTexture(t));
    const Rover* const previews[] = {m.getPreviewRover(0), m.getPreviewRover(1)};

    // Setting the menu aside drops the textures and the terrain preview but keeps the file names
    // and the same rover preview objects.
    m.setAside();
    for (int t = 0; t < 9; ++t) {
        EXPECT_EQ(m.getTexture(t), 0u) << t;
        EXPECT_FALSE(glIsTexture(pictures[static_cast<size_t>(t)])) << t;
    }
    EXPECT_EQ(m.getPreviewTerrain(), nullptr);
    EXPECT_STREQ(m.getMapFile(), kDunes);
    EXPECT_STREQ(m.getRoverFile(0), kScout);
    EXPECT_STREQ(m.getRoverFile(1), kScout);
    EXPECT_EQ(m.getPreviewRover(0), previews[0]);
    EXPECT_EQ(m.getPreviewRover(1), previews[1]);

    // Reopening the map screen loads new textures and rebuilds the preview for the chosen map, and
    // browsing goes on from that map.
    m.reopenMapSelect();
    EXPECT_EQ(m.getState(), MapSelect);
    for (int t = 0; t < 9; ++t) EXPECT_TRUE(glIsTexture(m.getTexture(t))) << t;
    ASSERT_NE(m.getPreviewTerrain(), nullptr);
    EXPECT_EQ(m.getPreviewTerrain()->getSize(), sizeOf(kDunes));
    press(kRight0);
    EXPECT_STREQ(m.getMapFile(), kCrater) << "browsing goes on from the chosen map";
    EXPECT_EQ(m.getPreviewTerrain()->getSize(), sizeOf(kCrater));
}

}  // namespace
