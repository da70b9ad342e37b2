// The running match: the winner check and the end of a match, the sound, music, display
// list and particle switches, keys to every player, and what the two views show on screen.
#include "rover/MatchFixture.h"

#include "assets/Model.h"
#include "assets/ResourceCache.h"
#include "items/Item.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using matchfixture::Match;
using matchfixture::MatchOptions;
using testsupport::printedBy;

namespace {

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

void knockOut(Match& match, int player) {
    printedBy([&] { match.player(player).hit(5); });
}

// Nobody left is a draw: it ends like a win, 5 s after the last drop.
TEST_F(MatchTest, WinnerCheckTable) {
    struct Case {
        const char* name;
        int players;
        std::vector<int> out;  // knocked out in this order, one second apart
        int winner;
        bool draw;
        const char* lastLine;  // what the last drop printed
    };
    const Case cases[] = {
        {"one player out: nobody left", 1, {0}, -1, true, "NOBODY HAT GEWONNEN - GAME OVER\n"},
        {"two players, player 0 out", 2, {0}, 1, false, "PLAYER 1 HAT GEWONNEN - GAME OVER\n"},
        {"two players, player 1 out", 2, {1}, 0, false, "PLAYER 0 HAT GEWONNEN - GAME OVER\n"},
        {"two players both out within the 5 s", 2, {1, 0}, -1, true, "NOBODY HAT GEWONNEN - GAME OVER\n"},
        {"three players, first out", 3, {1}, -1, false, ""},
        {"three players, player 0 first out", 3, {0}, -1, false, ""},
        {"three players, second out", 3, {1, 0}, 2, false, "PLAYER 2 HAT GEWONNEN - GAME OVER\n"},
        {"three players, all out", 3, {1, 0, 2}, -1, true, "NOBODY HAT GEWONNEN - GAME OVER\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchOptions options;
        options.players = c.players;
        Match match(options);
        int32_t now = 1000;
        std::string line;
        for (int p : c.out) {
            match.setTime(now);
            line = printedBy([&] { match.player(p).hit(5); });
            now += 1000;
        }
        const int32_t lastDrop = now - 1000;
        EXPECT_EQ(line, c.lastLine);
        EXPECT_EQ(match.game->getWinner(), c.winner);
        EXPECT_EQ(match.game->isDraw(), c.draw);
        for (int p = 0; p < c.players; ++p)
            EXPECT_EQ(match.player(p).isWinner(), p == c.winner ? 1 : 0) << "player " << p;
        if (c.winner >= 0 || c.draw) {
            EXPECT_EQ(match.game->getEndTime(), lastDrop + 5000);
        }
        EXPECT_FALSE(match.game->isOver());
        match.setTime(lastDrop + 5001);
        EXPECT_EQ(match.game->isOver(), c.winner >= 0 || c.draw);
    }
}

TEST_F(MatchTest, OverOnlyOnceTheClockPassedTheEndTime) {
    Match match;
    match.setTime(2000);
    knockOut(match, 0);
    ASSERT_EQ(match.game->getEndTime(), 7000);
    struct Case {
        int32_t now;
        bool over;
    };
    for (const Case& c :
         {Case{2000, false}, Case{6999, false}, Case{7000, false}, Case{7001, true}, Case{9000, true}}) {
        match.setTime(c.now);
        EXPECT_EQ(match.game->isOver(), c.over) << c.now;
    }
}

TEST_F(MatchTest, NoWinnerIsNeverOver) {
    Match match;
    match.setTime(100000);
    EXPECT_FALSE(match.game->isOver());
}

// A hit on a player who is out only kicks the rover; once the match is over no hit changes
// points, winner or end time. A hit during the 5 s still counts (it may make a draw).
TEST_F(MatchTest, TheResultStandsOnceItIsDecided) {
    struct Case {
        const char* name;
        int hitPlayer;
        int32_t hitAt;  // player 1 went out at 2000
        int points0, winner;
        bool draw;
        int32_t endTime;
        const char* line;
    };
    const Case cases[] = {
        {"the player who is out, during the 5 s", 1, 3000, 5, 0, false, 7000, ""},
        {"the player who is out, once over", 1, 7001, 5, 0, false, 7000, ""},
        {"the winner, during the 5 s", 0, 3000, 0, -1, true, 8000, "NOBODY HAT GEWONNEN - GAME OVER\n"},
        {"the winner, once over", 0, 7001, 5, 0, false, 7000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match match;
        match.step(100);
        match.setTime(2000);
        knockOut(match, 1);
        match.setTime(c.hitAt);
        const float before = static_cast<float>(dBodyGetLinearVel(match.rover(c.hitPlayer).getChassisBody())[2]);
        EXPECT_EQ(printedBy([&] { match.player(c.hitPlayer).hit(5); }), c.line);
        EXPECT_EQ(match.player(0).getPoints(), c.points0);
        EXPECT_EQ(match.player(1).getPoints(), 0);
        EXPECT_EQ(match.game->getWinner(), c.winner);
        EXPECT_EQ(match.game->isDraw(), c.draw);
        EXPECT_EQ(match.game->getEndTime(), c.endTime);
        match.step();
        EXPECT_GT(dBodyGetLinearVel(match.rover(c.hitPlayer).getChassisBody())[2], before + 3) << "still kicked";
    }
}

TEST_F(MatchTest, KeysReachEveryPlayer) {
    Match match;
    match.game->keyEvent(KeyEvent('w'), true);  // player 1's forward in the shipped controls
    EXPECT_FLOAT_EQ(match.rover(1).getTargetSpeed(), 20);
    EXPECT_FLOAT_EQ(match.rover(0).getTargetSpeed(), 0);
    match.game->keyEvent(KeyEvent(static_cast<int32_t>(101)), true);  // player 0's
    EXPECT_FLOAT_EQ(match.rover(0).getTargetSpeed(), 20);
    match.game->keyEvent(KeyEvent('w'), false);
    EXPECT_FLOAT_EQ(match.rover(1).getTargetSpeed(), 0);
    EXPECT_FLOAT_EQ(match.rover(0).getTargetSpeed(), 20);
}

// "v" silences the engines at once; "v" again starts every engine but no item sound.
TEST_F(MatchTest, SoundSwitch) {
    MatchOptions options;
    options.items = {{8, 3, 1}, {8, 13, 1}};
    Match match(options);
    ASSERT_EQ(match.game->getItemCount(), 2);
    for (int p = 0; p < 2; ++p) ASSERT_TRUE(soundsystem::isPlaying(match.rover(p).getEngineSound().getChannel()));

    match.game->toggleSounds();
    EXPECT_FALSE(match.game->soundsOn);
    for (int p = 0; p < 2; ++p) {
        Rover& rover = match.rover(p);
        EXPECT_FALSE(soundsystem::isPlaying(rover.getEngineSound().getChannel()));
        EXPECT_FALSE(rover.getEngineSound().enabled);
        EXPECT_FALSE(rover.getCrashSound().enabled);
        rover.getCrashSound().play();  // ignored while off
        EXPECT_EQ(rover.getCrashSound().getChannel(), soundsystem::kNoChannel);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(match.game->getItem(i)->getSound().enabled);
        EXPECT_FALSE(match.game->getItem(i)->getCrashSound().enabled);
    }
    match.step(5);  // the engine pitch keeps being set on the silent channel: harmless
    EXPECT_FALSE(soundsystem::isPlaying(match.rover(0).getEngineSound().getChannel()));

    match.game->toggleSounds();
    EXPECT_TRUE(match.game->soundsOn);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(match.rover(p).getEngineSound().enabled);
        EXPECT_TRUE(soundsystem::isPlaying(match.rover(p).getEngineSound().getChannel()));
    }
    for (int i = 0; i < 2; ++i) {
        Item& item = *match.game->getItem(i);
        EXPECT_TRUE(item.getSound().enabled);
        EXPECT_TRUE(item.getCrashSound().enabled);
        EXPECT_FALSE(soundsystem::isPlaying(item.getSound().getChannel()));
        EXPECT_FALSE(soundsystem::isPlaying(item.getCrashSound().getChannel()));
    }
}

TEST_F(MatchTest, MusicSwitchTwiceStopsAndRestarts) {
    Match match;
    ASSERT_TRUE(match.game->isMusicOn());
    const int32_t first = match.game->getMusic().getChannel();
    EXPECT_TRUE(soundsystem::isPlaying(first));
    match.game->toggleMusic();
    EXPECT_FALSE(match.game->isMusicOn());
    EXPECT_FALSE(soundsystem::isPlaying(first));
    match.game->toggleMusic();
    EXPECT_TRUE(match.game->isMusicOn());
    EXPECT_NE(match.game->getMusic().getChannel(), first);
    EXPECT_TRUE(soundsystem::isPlaying(match.game->getMusic().getChannel()));
}

TEST_F(MatchTest, ParticleSwitchTogglesTranslucency) {
    Match match;
    match.game->toggleParticles();
    EXPECT_EQ(match.particles().isTranslucent(), 0);
    match.game->toggleParticles();
    EXPECT_EQ(match.particles().isTranslucent(), 1);
}

// --- On screen ------------------------------------------------------------------------

constexpr int kWindow = 256;  // the test window; two views of 256 x 128

using Image = std::vector<unsigned char>;

Image frame(Match& match) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    match.game->draw();
    glFinish();
    Image pixels(kWindow * kWindow * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindow, kWindow, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Rows of view p: player 0 is the upper view.
int firstRow(int view) { return view == 0 ? kWindow / 2 : 0; }

int changedPixels(const Image& a, const Image& b, int view) {
    int changed = 0;
    for (int y = firstRow(view); y < firstRow(view) + kWindow / 2; ++y)
        for (int x = 0; x < kWindow; ++x) {
            const size_t i = static_cast<size_t>((y * kWindow + x) * 3);
            changed += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 6;
        }
    return changed;
}

int litPixels(const Image& a, int view) {
    int lit = 0;
    for (int y = firstRow(view); y < firstRow(view) + kWindow / 2; ++y)
        for (int x = 0; x < kWindow; ++x) {
            const size_t i = static_cast<size_t>((y * kWindow + x) * 3);
            lit += a[i] + a[i + 1] + a[i + 2] > 30;
        }
    return lit;
}

class MatchScreenTest : public MatchTest {
protected:
    static MatchOptions onScreen() {
        MatchOptions options;
        options.windowSize = kWindow;
        return options;
    }
    void prepare(Match& match) { match.step(100); }  // the rovers stand on the ground
};

TEST_F(MatchScreenTest, TwoViewsShowTheTerrainAndBothRovers) {
    Match match(onScreen());
    prepare(match);
    const Image full = frame(match);
    const int viewPixels = kWindow * kWindow / 2;
    for (int view = 0; view < 2; ++view)
        EXPECT_GT(litPixels(full, view), viewPixels * 8 / 10) << "terrain in view " << view;

    for (int r = 0; r < 2; ++r) {
        Rover& rover = match.rover(r);
        const Vec3 at = rover.getPosition();
        rover.positionBodies(at.x, at.y, -100);  // out of sight
        const Image without = frame(match);
        rover.positionBodies(at.x, at.y, at.z);
        for (int view = 0; view < 2; ++view)
            EXPECT_GT(changedPixels(full, without, view), 40) << "rover " << r << " in view " << view;
    }
}

// The forward key of player 0 moves its rover and with it its camera; the other view's
// camera stays, so there only the moving rover changes.
TEST_F(MatchScreenTest, ForwardKeyMovesItsOwnViewOnly) {
    Match match(onScreen());
    prepare(match);
    const Image before = frame(match);
    const Vec3 start0 = match.rover(0).getPosition();
    const Vec3 start1 = match.rover(1).getPosition();
    match.game->keyEvent(KeyEvent(static_cast<int32_t>(101)), true);
    match.step(100);
    match.game->keyEvent(KeyEvent(static_cast<int32_t>(101)), false);
    match.step(10);
    const Image after = frame(match);

    EXPECT_GT(match.rover(0).getPosition().x - start0.x, 0.5f);
    EXPECT_NEAR(match.rover(1).getPosition().x, start1.x, 0.01f);
    const int own = changedPixels(before, after, 0);
    const int other = changedPixels(before, after, 1);
    EXPECT_GT(own, kWindow * kWindow / 2 / 4) << "the whole upper view moves";
    // The lower view changes only where rover 0 was, is now, and where its headlight falls.
    EXPECT_LT(other, own / 3) << "the lower view keeps its camera";
}

// Each view's set-up: the chase camera 10 units inside the low-y edge at height 22, level
// with its rover in x and looking at it, and every rover's headlight placed under that
// camera (0.3 above where its chassis was after the last step).
TEST_F(MatchScreenTest, EachViewHasItsChaseCameraAndEveryHeadlight) {
    Match match(onScreen());
    prepare(match);
    match.rover(1).positionBodies(5, 7, 1);  // the views differ in x and in how far they look
    match.step();
    const float size = match.game->getTerrain()->getSize();
    auto times = [](const GLfloat* m, const float p[4]) {
        std::vector<float> out(4, 0.0f);
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) out[row] += m[k * 4 + row] * p[k];
        return out;
    };
    for (int view = 0; view < 2; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        match.game->setUpView(view);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const Vec3 target = match.rover(view).getPosition();
        const float eye[4] = {target.x, 10 - size / 2, 22, 1};
        const float center[4] = {target.x, target.y, target.z, 1};
        const float above[4] = {eye[0], eye[1] + 1, eye[2], 1};
        const std::vector<float> eyeSeen = times(m, eye), centerSeen = times(m, center), upSeen = times(m, above);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(eyeSeen[i], 0, 1e-3) << "the eye at the origin, axis " << i;
        EXPECT_NEAR(centerSeen[0], 0, 1e-3) << "the rover straight ahead";
        EXPECT_NEAR(centerSeen[1], 0, 1e-3) << "the rover straight ahead";
        EXPECT_LT(centerSeen[2], 0);
        EXPECT_NEAR(upSeen[0], 0, 1e-3) << "up is +y, seen upwards";
        EXPECT_GT(upSeen[1], 0);

        for (int r = 0; r < 2; ++r) {
            const Vec3 last = match.rover(r).getLastPosition();
            const float light[4] = {last.x, last.y, last.z + 0.3f, 1};
            const std::vector<float> want = times(m, light);
            GLfloat got[4];
            glGetLightfv(match.rover(r).getLight(), GL_POSITION, got);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], want[i], 1e-3) << "rover " << r << "'s headlight [" << i << "]";
        }
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(MatchScreenTest, DisplayListSwitchGivesTheSamePicture) {
    Match match(onScreen());
    prepare(match);
    frame(match);  // the first frame builds the display lists
    const Image lists = frame(match);
    match.game->toggleDisplayLists();
    EXPECT_FALSE(match.game->getDisplayLists());
    EXPECT_EQ(match.game->getResourceCache()->getModel("data/buggy.ms3d")->getUseDisplayList(), 0);
    const Image immediate = frame(match);
    EXPECT_EQ(changedPixels(lists, immediate, 0), 0);
    EXPECT_EQ(changedPixels(lists, immediate, 1), 0);
    match.game->toggleDisplayLists();
    EXPECT_TRUE(match.game->getDisplayLists());
    EXPECT_EQ(match.game->getResourceCache()->getModel("data/buggy.ms3d")->getUseDisplayList(), 1);
    const Image again = frame(match);
    EXPECT_EQ(changedPixels(lists, again, 0), 0);
}

}  // namespace
