// The match's sound switch ("v") reaches every item, not only those lying in the match:
// one taken while sounds were off is heard once they are back, and the shield's own sound
// follows the switch like the others.
#include "items/ItemMatch.h"

#include "items/ShieldItem.h"
#include "sound/SoundSystem.h"
#include "support/GlContext.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace itemtest;

namespace {

class SoundSwitch : public SettledMatchTest {
protected:
    // Steps with the console kept out of the test's output.
    void quietly(const std::function<void()>& action) { testsupport::printedBy(action); }
};

// A ball lying in front of rover 0 is switched off with the sounds, taken, and used after
// the sounds are back: its own sound plays.
TEST_F(SoundSwitch, AnItemTakenWhileSoundsWereOffIsHeardOnceTheyAreBack) {
    const Point chassis = positionOf(match->rover(0).getChassisBody());
    Item* ball = match->add(BallKind, {chassis.x, chassis.y, chassis.z + 1.5f});
    match->game().toggleSounds();
    ASSERT_FALSE(ball->getSound().enabled);
    quietly([&] {
        for (int i = 0; i < 100 && !match->rover(0).hasItem(); ++i) match->step();
    });
    ASSERT_EQ(match->rover(0).getHeldItem(), ball) << "rover 0 took the ball";

    match->game().toggleSounds();
    EXPECT_TRUE(ball->getSound().enabled);
    EXPECT_TRUE(ball->getCrashSound().enabled);
    quietly([&] { match->rover(0).useItem(true); });
    EXPECT_TRUE(soundsystem::isPlaying(ball->getSound().getChannel()));
}

// Items held at the moment of the switch follow it too, and the shield's own sound with them.
TEST_F(SoundSwitch, HeldItemsAndTheShieldsOwnSoundFollowTheSwitch) {
    auto* held = static_cast<ShieldItem*>(match->give(ShieldKind, 1));
    auto* active = static_cast<ShieldItem*>(match->give(ShieldKind, 0));
    quietly([&] { match->rover(0).useItem(true); });
    ASSERT_TRUE(soundsystem::isPlaying(active->getShieldSound().getChannel()));

    match->game().toggleSounds();
    EXPECT_FALSE(soundsystem::isPlaying(active->getShieldSound().getChannel())) << "stopped at once";
    for (ShieldItem* shield : {held, active}) {
        EXPECT_FALSE(shield->getSound().enabled);
        EXPECT_FALSE(shield->getCrashSound().enabled);
        EXPECT_FALSE(shield->getShieldSound().enabled);
    }

    match->game().toggleSounds();
    for (ShieldItem* shield : {held, active}) {
        EXPECT_TRUE(shield->getSound().enabled);
        EXPECT_TRUE(shield->getCrashSound().enabled);
        EXPECT_TRUE(shield->getShieldSound().enabled);
    }
    EXPECT_FALSE(soundsystem::isPlaying(active->getShieldSound().getChannel())) << "nothing starts by itself";
    quietly([&] { match->rover(1).useItem(true); });
    EXPECT_TRUE(soundsystem::isPlaying(held->getShieldSound().getChannel()));
}

}  // namespace
