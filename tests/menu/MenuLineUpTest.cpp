// Line-ups on the map screen: the first player's Up and Down step through who plays, the
// rover screen then has a row per player, computers' rows come confirmed with a rover of
// the list, and the match waits for every person only. Shipped keys: players 3 and 4 on
// "j" "l" "o" and "4" "6" "0".
#include "MenuFolder.h"

#include "gfx/RenderSettings.h"
#include "menu/Menu.h"
#include "rover/Rover.h"

#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using menutest::MenuFolder;

// Player 0's keys are integer codes, the same ones the last test writes into controls0.opt for
// left, right and action; players 1 to 3 use characters.
const KeyEvent kUp0(int32_t{101}), kDown0(int32_t{103});
const KeyEvent kLeft0(int32_t{100}), kRight0(int32_t{102}), kAction0(int32_t{105});
const KeyEvent kLeft1('a'), kRight1('d'), kAction1(' ');
const KeyEvent kRight2('l'), kAction2('o');
const KeyEvent kRight3('6'), kAction3('0');

class MenuLineUp : public menutest::MenuTest {
protected:
    // Up pressed until the named line-up is shown.
    Menu& openWithLineUp(const std::string& name) {
        openAtMapScreen();
        // The name is checked before each press, so a line-up already shown costs no press. The
        // kLineUpCount bound stops a name missing from the table after one full round, and the
        // check below then fails.
        for (int i = 0; i < Menu::kLineUpCount && name != Menu::kLineUps[menu->getLineUp()].name; ++i) press(kUp0);
        EXPECT_EQ(name, Menu::kLineUps[menu->getLineUp()].name);
        return *menu;
    }

    // One letter per seat in seat order, 'C' for a computer and 'P' for a person; "1 player vs
    // computer" gives "PC".
    static std::string seatsOf(const Menu& m) {
        std::string shown;
        for (const Seat& seat : m.getSeats()) shown += seat.computer ? 'C' : 'P';
        return shown;
    }
};

// The map screen opens on line-up 0, "2 players". The sixth Up lands back on it, which shows the
// wrap. A Down from there then reaches the last entry, "4 players", so Down wraps the other way.
TEST_F(MenuLineUp, UpAndDownStepThroughTheLineUpsAndWrapRound) {
    Menu& m = openAtMapScreen();
    EXPECT_EQ(seatsOf(m), "PP");
    const std::vector<std::pair<const char*, std::string>> upwards = {
        {"1 player vs computer", "PC"},
        {"1 player vs 3 computers", "PCCC"},
        {"2 players vs 2 computers", "PPCC"},
        {"3 players", "PPP"},
        {"4 players", "PPPP"},
        {"2 players", "PP"},
    };
    for (const auto& [name, seats] : upwards) {
        press(kUp0);
        EXPECT_STREQ(Menu::kLineUps[m.getLineUp()].name, name);
        EXPECT_EQ(seatsOf(m), seats) << name;
        EXPECT_EQ(m.getPlayerCount(), static_cast<int>(seats.size())) << name;
        EXPECT_EQ(m.getState(), MapSelect);
    }
    press(kDown0);
    EXPECT_STREQ(Menu::kLineUps[m.getLineUp()].name, "4 players");
    press(kUp0);
    // Both the line-up and the map are chosen on this screen, yet the map is still the one it
    // opened with.
    EXPECT_STREQ(m.getMapFile(), "data/level_dunes.opt") << "line-ups leave the map alone";
}

// On the rover screen Up and Down are ignored, so line-up 0 and its two players stay.
TEST_F(MenuLineUp, UpAndDownChangeNothingOutsideTheMapScreen) {
    Menu& m = openAtMapScreen();
    press(kAction0);
    ASSERT_EQ(m.getState(), RoverSelect);
    for (const KeyEvent& key : {kUp0, kDown0, kUp0}) press(key);
    EXPECT_EQ(m.getLineUp(), 0);
    EXPECT_EQ(m.getPlayerCount(), 2);
    EXPECT_STREQ(m.getRoverFile(0), "data/rover_buggy.opt");
}

TEST_F(MenuLineUp, ComputersComeConfirmedWithARoverOfTheListAndOnlyThePersonIsAwaited) {
    Menu& m = openWithLineUp("1 player vs 3 computers");
    press(kAction0);
    ASSERT_EQ(m.getState(), RoverSelect);
    const std::vector<std::string> shipped = {"data/rover_buggy.opt", "data/rover_scout.opt", "data/rover_crawler.opt"};
    for (int p = 1; p < 4; ++p) {
        EXPECT_TRUE(m.isConfirmed(p)) << p;
        // The rover list runs buggy, scout, crawler; a computer seat may get any of them.
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), m.getRoverFile(p)), shipped.end()) << p;
        ASSERT_NE(m.getPreviewRover(p), nullptr) << p;
        EXPECT_TRUE(m.getPreviewRover(p)->isComplete()) << p;
    }
    // The second person's keys belong to nobody in this line-up.
    for (const KeyEvent& key : {kRight1, kAction1}) press(key);
    EXPECT_FALSE(m.isConfirmed(0));
    EXPECT_EQ(m.getState(), RoverSelect);
    // One Right moves player 0 from the first rover, buggy, to scout; only then does the match
    // finish.
    press(kRight0);
    press(kAction0);
    EXPECT_EQ(m.getState(), Finished);
    EXPECT_STREQ(m.getRoverFile(0), "data/rover_scout.opt");
}

TEST_F(MenuLineUp, FourPeopleBrowseWithTheirOwnControlsFilesAndAllMustConfirm) {
    Menu& m = openWithLineUp("4 players");
    press(kAction0);
    ASSERT_EQ(m.getState(), RoverSelect);
    // Player 2 steps once (scout) and player 3 twice (crawler), while players 0 and 1 keep buggy.
    // Three confirmations are not enough while one person is left.
    for (const KeyEvent& key : {kRight2, kRight3, kRight3, kAction0, kAction1, kAction2}) press(key);
    EXPECT_EQ(m.getState(), RoverSelect) << "player 4 has not confirmed";
    EXPECT_FALSE(m.isConfirmed(3));
    press(kAction3);
    EXPECT_EQ(m.getState(), Finished);
    EXPECT_STREQ(m.getRoverFile(0), "data/rover_buggy.opt");
    EXPECT_STREQ(m.getRoverFile(1), "data/rover_buggy.opt");
    EXPECT_STREQ(m.getRoverFile(2), "data/rover_scout.opt");
    EXPECT_STREQ(m.getRoverFile(3), "data/rover_crawler.opt");
}

TEST_F(MenuLineUp, TheLineUpKeysAreTheFirstTwoEntriesOfTheFirstControlsFile) {
    // Up and Down now come from 'u' and 'n', so code 101 stops changing the line-up.
    folder.write("controls0.opt",
                 "keys\nseven\nup:[c:u]\ndown:[c:n]\nleft:[i:100]\nright:[i:102]\n"
                 "brake:[i:107]\naction:[i:105]\njump:[i:106]\n");
    Menu& m = openAtMapScreen();
    press(kUp0);
    EXPECT_EQ(m.getLineUp(), 0);
    press(KeyEvent('u'));
    EXPECT_EQ(m.getLineUp(), 1);
    press(KeyEvent('n'));
    EXPECT_EQ(m.getLineUp(), 0);
}

}  // namespace
