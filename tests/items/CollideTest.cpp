// The shared contact rules: a rover without an item takes an unarmed one, a rover with one
// pushes it, an armed item hurts whichever rover it touches (its user's too), lying items
// only make contacts, and a hit plays the crash sound only while sounds are on.
#include "items/ItemMatch.h"

#include "items/BallItem.h"
#include "sound/SoundSystem.h"
#include "support/Console.h"
#include "support/GlContext.h"
#include "support/ScopedWorkingDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace itemtest;

namespace {

std::string capture(ItemMatch& match, int steps) {
    // Runs the given steps and returns the console output they produce.
    return testsupport::printedBy([&] { match.step(steps); });
}

float distance(Point a, Point b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Steps until the item leaves the list (at most `limit` steps); the console in between.
std::string runUntilGone(ItemMatch& match, const Item* item, int limit) {
    // The limit ends the loop if the item never leaves the list.
    return testsupport::printedBy([&] {
        for (int i = 0; i < limit && match.listed(item); ++i) match.step();
    });
}

// Writes one second of 16-bit mono WAV at 22050 Hz: a sine of amplitude 8000 advancing 0.1 radians
// per sample. It stands in as a crash sound with real content.
void writeTone(const std::string& path) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<short> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(8000 * std::sin(i * 0.1));
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

class Collide : public SettledMatchTest {
protected:
    Point chassis(int i) { return positionOf(match->rover(i).getChassisBody()); }
};

}  // namespace

TEST_F(Collide, ARoverWithoutAnItemTakesAnUnarmedOne) {
    // The mine lies right at rover 1's chassis, and rover 1 holds nothing, so the first step makes
    // them touch.
    Item* mine = match->add(MineKind, chassis(1));
    const std::string out = capture(*match, 1);
    EXPECT_EQ(out, "player 1 hat item aufgenommen\n");
    EXPECT_FALSE(match->listed(mine));
    // Once taken, the item is off the list and has no physics body.
    EXPECT_EQ(mine->getBody(), nullptr);
    EXPECT_EQ(match->rover(1).hasItem(), 1);
    EXPECT_EQ(match->rover(1).getHeldItem(), mine);
    // Taking an item leaves the points unchanged.
    EXPECT_EQ(match->player(1).getPoints(), 5);
    match->step(5);  // the geometry left behind is gone with the pass; nothing touches it
    EXPECT_EQ(match->rover(1).getHeldItem(), mine);
}

TEST_F(Collide, ARoverHoldingAnItemPushesAnother) {
    Item* held = match->give(BallKind, 1);
    const Point start = chassis(1);
    // Rover 1 already holds a ball, so a mine 0.7 units ahead in x is pushed instead of taken.
    Item* mine = match->add(MineKind, {start.x + 0.7f, start.y, start.z});
    const std::string out = capture(*match, 10);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(match->listed(mine));
    ASSERT_NE(mine->getBody(), nullptr);
    EXPECT_GT(distance(positionOf(mine->getBody()), {start.x + 0.7f, start.y, start.z}), 0.05f) << "pushed";
    EXPECT_EQ(match->rover(1).getHeldItem(), held);
}

TEST_F(Collide, AnArmedBallHurtsTheRoverItMeets) {
    Item* ball = match->give(BallKind, 0);
    // From the default starts at x = -8 and x = 8, the ball rolls along +x toward rover 1.
    match->rover(0).useItem(true);
    ASSERT_TRUE(match->listed(ball));
    // Up to 600 steps of 5 ms, which is three seconds of play.
    const std::string out = runUntilGone(*match, ball, 600);
    EXPECT_EQ(out, "player 1 wurde durch item abgeschossen - aua\nplayer 1 hat 4 Punkte\n");
    EXPECT_FALSE(match->listed(ball));
    EXPECT_EQ(ball->getBody(), nullptr);
    EXPECT_EQ(match->player(1).getPoints(), 4);
    EXPECT_EQ(match->player(0).getPoints(), 5);
    EXPECT_GT(dBodyGetLinearVel(match->rover(1).getChassisBody())[2], 0.5) << "kicked upwards";
}

TEST_F(Collide, AnArmedBallHurtsItsOwnUser) {
    Item* ball = match->give(BallKind, 0);
    match->rover(0).useItem(true);
    const Point at = positionOf(ball->getBody());
    // Moving rover 0 onto its own armed ball makes them touch in the very next step.
    match->putRover(0, at);
    const std::string out = capture(*match, 1);
    EXPECT_EQ(out, "player 0 wurde durch item abgeschossen - aua\nplayer 0 hat 4 Punkte\n");
    EXPECT_FALSE(match->listed(ball));
    EXPECT_EQ(match->player(0).getPoints(), 4);
}

TEST_F(Collide, LyingItemsOnlyMakeContacts) {
    Item* a = match->add(MineKind, {0, 6, 0.3f});
    // The ball starts 0.3 units from the mine, overlapping it, so the contacts push them apart.
    Item* b = match->add(BallKind, {0.3f, 6, 0.35f});
    const std::string out = capture(*match, 100);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(match->listed(a));
    EXPECT_TRUE(match->listed(b));
    const Point pa = positionOf(a->getBody());
    const Point pb = positionOf(b->getBody());
    EXPECT_GT(distance(pa, pb), 0.5f) << "pushed apart";
    // On any face, sunk a little into the soft contacts: half its size is 0.175 or 0.2.
    EXPECT_GT(pa.z, 0.1f) << "the mine rests on the ground";
    EXPECT_LT(pa.z, 0.25f);
    EXPECT_NEAR(dBodyGetLinearVel(a->getBody())[2], 0, 0.05);
    // The ball's centre stays above 0.3.
    EXPECT_GT(pb.z, 0.3f) << "the ball does not sink into the ground";
}

TEST(CollideSound, AHitPlaysTheCrashOnlyWhileSoundsAreOn) {
    REQUIRE_GL();
    // The same hit runs twice, once with sounds on and once with them off.
    for (bool soundsOn : {true, false}) {
        ItemMatch match;
        match.step(60);
        testsupport::TempDir dir;
        // A temporary data folder holds a generated crash.wav and the two ball models copied from
        // the working directory's data folder.
        std::filesystem::create_directory(dir.file("data"));
        writeTone(dir.file("data/crash.wav"));
        for (const char* model : {"ball.ms3d", "ball_shot.ms3d"}) {
            std::filesystem::copy_file(std::filesystem::current_path() / "data" / model,
                                       dir.file(std::string("data/") + model));
        }
        Item* ball = nullptr;
        {
            // Only while the ball is created does the working directory point at the temporary
            // folder, so any relative data/ path it opens then resolves there.
            testsupport::ScopedWorkingDir there(dir.path());
            ball = match.give(BallKind, 0);
        }
        // The switch is set after creation and before the hit, so only the play-on-hit step
        // depends on it.
        match.game().soundsOn = soundsOn;
        match.rover(0).useItem(true);
        match.putRover(0, positionOf(ball->getBody()));
        testsupport::printedBy([&] { match.step(); });
        EXPECT_EQ(match.player(0).getPoints(), 4) << "soundsOn " << soundsOn;
        EXPECT_FALSE(match.listed(ball));
        if (soundsOn) {
            // With sounds on, the crash is playing on a channel; with them off, its channel stays
            // kNoChannel.
            EXPECT_TRUE(soundsystem::isPlaying(ball->getCrashSound().getChannel()));
        } else {
            EXPECT_EQ(ball->getCrashSound().getChannel(), soundsystem::kNoChannel);
        }
    }
}
