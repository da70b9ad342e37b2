// Players in a real match: keys reach the rover by binding position, a player who is out
// ignores keys, hits lower the points and report on the console, and the HUD textures are
// loaded once per match and shared.
#include "rover/MatchFixture.h"

#include "assets/ResourceCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using matchfixture::Match;
using matchfixture::MatchOptions;
using testsupport::printedBy;

namespace {

// Every test in this fixture first runs REQUIRE_GL(), because a Match loads the HUD images as GL
// textures and one test asks glIsTexture about them.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

// The two helpers differ only in argument type. A char builds a character event and an int32_t
// builds a code event, and the case with a character of the same number shows that a binding tells
// these apart.
KeyEvent key(char c) { return KeyEvent(c); }
KeyEvent special(int32_t code) { return KeyEvent(code); }

// Player 0 of the shipped controls: arrows drive, End brakes, Page Down uses, Home jumps.
TEST_F(PlayerTest, EveryBindingPositionDrivesItsCommand) {
    // Each row is one key event on a fresh match, with the rover's expected target speed, drive
    // force, steer and jump flag after it. For example, releasing forward leaves speed 0 with
    // force 0.01.
    struct Case {
        const char* name;
        KeyEvent event;
        bool pressed;
        float speed, force, steer;
        int jump;
    };
    const Case cases[] = {
        {"forward pressed", special(101), true, 20, 0.4f, 0, 0},
        {"backward pressed", special(103), true, -10, 0.2f, 0, 0},
        {"left pressed", special(100), true, 0, 0, -0.5f, 0},
        {"right pressed", special(102), true, 0, 0, 0.5f, 0},
        {"brake pressed", special(107), true, 0, 1.2f, 0, 0},
        {"forward released", special(101), false, 0, 0.01f, 0, 0},
        {"jump pressed", special(106), true, 0, 0, 0, 1},
        {"a character with the arrow's number", key(static_cast<char>(101)), true, 0, 0, 0, 0},
        {"another player's key", key('w'), true, 0, 0, 0, 0},
    };
    // Each row gets a new Match so it starts from an untouched rover. Otherwise one row's held
    // command would carry into the next row's checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match match;
        match.player(0).keyEvent(c.event, c.pressed);
        const Rover& rover = match.rover(0);
        EXPECT_FLOAT_EQ(rover.getTargetSpeed(), c.speed);
        EXPECT_FLOAT_EQ(rover.getDriveForce(), c.force);
        EXPECT_FLOAT_EQ(rover.getTargetSteer(), c.steer);
        EXPECT_EQ(rover.isJumpRequested(), c.jump);
    }
}

// Player 1 binds 'q' at positions 0 and 4. The press gives exactly the forward values (speed 20,
// force 0.4), so the search stops at the first matching position.
TEST_F(PlayerTest, FirstMatchingBindingWins) {
    Match match;
    Player& player = match.player(1);
    player.setKeyChar(0, 'q');
    player.setKeyChar(4, 'q');  // bound twice: only forward
    player.keyEvent(key('q'), true);
    EXPECT_FLOAT_EQ(match.rover(1).getTargetSpeed(), 20);
    EXPECT_FLOAT_EQ(match.rover(1).getDriveForce(), 0.4f);
    // The release of 'Q' matches no binding, so the held forward speed of 20 stays.
    player.keyEvent(key('Q'), false);  // upper case is another key
    EXPECT_FLOAT_EQ(match.rover(1).getTargetSpeed(), 20);
}

// Bindings past the seven controls are not stored.
TEST_F(PlayerTest, BindingIndicesOutsideTheSevenAreIgnored) {
    // Positions 7, -1 and 100 lie outside 0..kBindingCount-1. The loop checks that none of the
    // valid positions took 'z' or code 5, and that position 0 still holds its shipped binding.
    Match match;
    Player& player = match.player(0);
    player.setKeyChar(7, 'z');
    player.setKeyCode(-1, 5);
    player.setKeyCode(100, 5);
    for (int k = 0; k < Player::kBindingCount; ++k) {
        EXPECT_FALSE(player.getBinding(k).matches(key('z')));
        EXPECT_FALSE(player.getBinding(k).matches(special(5)));
    }
    EXPECT_TRUE(player.getBinding(0).matches(special(101)));
}

// hit(5) takes player 0 from its starting points to 0, as the ASSERT confirms. The forward press
// made earlier stays in force, while the later release and left press are ignored: speed stays 20
// and steer 0.
TEST_F(PlayerTest, PlayerWhoIsOutIgnoresKeysAndKeepsAHeldCommand) {
    Match match;
    Player& player = match.player(0);
    player.keyEvent(special(101), true);
    printedBy([&] { player.hit(5); });
    ASSERT_EQ(player.getPoints(), 0);
    player.keyEvent(special(101), false);
    player.keyEvent(special(100), true);
    EXPECT_FLOAT_EQ(match.rover(0).getTargetSpeed(), 20);
    EXPECT_FLOAT_EQ(match.rover(0).getTargetSteer(), 0);
}

// Each row gives the player count, who is hit, the points just before the hit, the damage, the
// points after, and the exact console text of that hit alone.
TEST_F(PlayerTest, HitsLowerThePointsAndReport) {
    struct Case {
        const char* name;
        int players;
        int hitPlayer;
        int pointsBefore;  // reached by hits of 1 first
        int damage;
        int pointsAfter;
        const char* line;
    };
    const Case cases[] = {
        {"one point off", 2, 0, 5, 1, 4, "player 0 hat 4 Punkte\n"},
        {"mine", 2, 1, 5, 2, 3, "player 1 hat 3 Punkte\n"},
        {"1 point and damage 2 ends at 0", 2, 0, 1, 2, 0, "PLAYER 1 HAT GEWONNEN - GAME OVER\n"},
        {"player 1 out", 2, 1, 1, 1, 0, "PLAYER 0 HAT GEWONNEN - GAME OVER\n"},
        {"damage 0 changes nothing", 2, 0, 5, 0, 5, "player 0 hat 5 Punkte\n"},
        {"player 2 out, two left", 3, 2, 1, 1, 0, ""},
        {"player 0 out, two left", 3, 0, 1, 1, 0, ""},
        {"the one player out", 1, 0, 1, 1, 0, "NOBODY HAT GEWONNEN - GAME OVER\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchOptions options;
        options.players = c.players;
        Match match(options);
        Player& player = match.player(c.hitPlayer);
        // The points are walked down by hits of 1 with their output thrown away, so only the last
        // hit's text is compared. For "mine", player 1 goes from 5 to 3 and prints "player 1 hat 3
        // Punkte". With three players, one going out prints nothing, because two are left.
        printedBy([&] {
            while (player.getPoints() > c.pointsBefore) player.hit(1);
        });
        const std::string out = printedBy([&] { player.hit(c.damage); });
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(player.getPoints(), c.pointsAfter);
    }
}

// A player who is out, hit again, is only kicked: no line, no points, the winner stands.
TEST_F(PlayerTest, OutPlayerHitAgainIsOnlyKicked) {
    // Player 1 goes out and 100 steps run. The end time is kept, so the later check can show that
    // the second hit does not move it.
    Match match;
    Player& player = match.player(1);
    printedBy([&] { player.hit(5); });
    match.step(100);
    const int32_t endTime = match.game->getEndTime();
    const std::string out = printedBy([&] { player.hit(1); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(player.getPoints(), 0);
    match.step();
    // After one more step, the third component of rover 1's chassis linear velocity is above 3.
    // This is the kick of the second hit, which otherwise changes neither points nor winner.
    EXPECT_GT(dBodyGetLinearVel(match.rover(1).getChassisBody())[2], 3);
    EXPECT_EQ(match.game->getWinner(), 0);
    EXPECT_EQ(match.game->getEndTime(), endTime);
}

// Players 2 and 3 name the survivor when exactly one is left.
TEST_F(PlayerTest, ThirdPlayerOutNamesTheSurvivor) {
    // Player 0 going out leaves two of three players, so only player 2's exit leaves player 1
    // alone to be named.
    MatchOptions options;
    options.players = 3;
    Match match(options);
    printedBy([&] { match.player(0).hit(5); });
    EXPECT_EQ(printedBy([&] { match.player(2).hit(5); }), "PLAYER 1 HAT GEWONNEN - GAME OVER\n");
}

// keys[3..8] are the six energy textures, hence keys[3 + j]. Equal names across the two players
// show one shared load, and pairwise different names show nine separate images.
TEST_F(PlayerTest, HudTexturesAreLoadedOncePerMatch) {
    Match match;
    const Player& first = match.player(0);
    const Player& second = match.player(1);
    ResourceCache& cache = *match.game->getResourceCache();
    const char* keys[] = {"hudTexture",        "hudGameOver",       "hudWinner",
                          "hudEnergyTexture0", "hudEnergyTexture1", "hudEnergyTexture2",
                          "hudEnergyTexture3", "hudEnergyTexture4", "hudEnergyTexture5"};
    for (const char* k : keys) {
        EXPECT_TRUE(cache.hasTexture(k)) << k;
        EXPECT_NE(cache.getTexture(k), 0u) << k;
    }
    EXPECT_EQ(first.getHudTexture(), cache.getTexture("hudTexture"));
    EXPECT_EQ(first.getHudGameOver(), cache.getTexture("hudGameOver"));
    EXPECT_EQ(first.getHudWinner(), cache.getTexture("hudWinner"));
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(first.getEnergyTexture(j), cache.getTexture(keys[3 + j]));
        EXPECT_EQ(second.getEnergyTexture(j), first.getEnergyTexture(j));
    }
    EXPECT_EQ(second.getHudTexture(), first.getHudTexture());
    // Nine distinct images, none loaded twice.
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b) EXPECT_NE(cache.getTexture(keys[a]), cache.getTexture(keys[b]));
    EXPECT_TRUE(glIsTexture(first.getHudTexture()));
}

// The image's message is printed, the key still enters the cache, and the texture stays 0.
TEST_F(PlayerTest, HudImageThatFailsKeepsTextureZero) {
    // prepare overwrites hudwinner.tga before setup, and setupOutput holds what setup printed. The
    // game-over texture still loads, so one failed image does not stop the others.
    MatchOptions options;
    options.prepare = [](const roverfiles::DataFolder& folder) { folder.replace("hudwinner.tga", "not an image"); };
    Match match(options);
    EXPECT_NE(match.setupOutput.find("data/hudwinner.tga"), std::string::npos) << match.setupOutput;
    ResourceCache& cache = *match.game->getResourceCache();
    EXPECT_TRUE(cache.hasTexture("hudWinner"));
    EXPECT_EQ(cache.getTexture("hudWinner"), 0u);
    EXPECT_EQ(match.player(0).getHudWinner(), 0u);
    EXPECT_EQ(match.player(1).getHudWinner(), 0u);
    EXPECT_NE(match.player(1).getHudGameOver(), 0u);
}

// Seven steps give a spin of 7 for both players, one per step starting from 0.
TEST_F(PlayerTest, UpdateSpinsTheIconOncePerStep) {
    Match match;
    match.step(7);
    EXPECT_EQ(match.player(0).getIconSpin(), 7);
    EXPECT_EQ(match.player(1).getIconSpin(), 7);
}

}  // namespace
