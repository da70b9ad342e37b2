// The soak's random hands: the same seed plays the same keys, every press is released,
// no hand holds opposite keys, a taken item is used at once, and forward dominates.
#include "KeyPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

const std::vector<PlayerKeys> kPlayers = {{"Up", "Down", "Left", "Right", "End", "Next", "Home"},
                                          {"w", "s", "a", "d", "q", "space", "e"}};

std::vector<KeyChange> play(std::uint32_t seed, int ticks) {
    KeyPlan plan(seed, kPlayers);
    std::vector<KeyChange> all;
    for (int i = 0; i < ticks; ++i) {
        const std::vector<KeyChange> changes = plan.tick({i % 50 == 7, i % 70 == 3});
        all.insert(all.end(), changes.begin(), changes.end());
    }
    return all;
}

std::string text(const std::vector<KeyChange>& changes) {
    std::string out;
    for (const KeyChange& c : changes) out += (c.press ? "+" : "-") + c.key + " ";
    return out;
}

TEST(KeyPlan, TheSeedFixesTheSequence) {
    EXPECT_EQ(text(play(7, 600)), text(play(7, 600)));
    EXPECT_NE(text(play(7, 600)), text(play(8, 600)));
}

bool holds(const std::set<std::string>& held, const std::string& key) { return held.count(key) > 0; }

TEST(KeyPlan, PressesAndReleasesPairUpAndOppositesNeverMeet) {
    for (std::uint32_t seed : {1u, 2u, 99u}) {
        KeyPlan plan(seed, kPlayers);
        std::set<std::string> held;
        for (int i = 0; i < 3000; ++i) {
            for (const KeyChange& c : plan.tick({false, false})) {
                ASSERT_EQ(holds(held, c.key), !c.press) << "seed " << seed << " tick " << i << " " << c.key;
                if (c.press)
                    held.insert(c.key);
                else
                    held.erase(c.key);
            }
            for (const PlayerKeys& k : kPlayers) {
                ASSERT_FALSE(holds(held, k.forward) && holds(held, k.backward)) << "tick " << i;
                ASSERT_FALSE(holds(held, k.left) && holds(held, k.right)) << "tick " << i;
            }
            for (int p = 0; p < 2; ++p)
                ASSERT_EQ(plan.held(p).size(),
                          static_cast<size_t>(std::count_if(held.begin(), held.end(), [&](const std::string& k) {
                              return std::find(plan.held(p).begin(), plan.held(p).end(), k) != plan.held(p).end();
                          })));
        }
        std::set<std::string> released;
        for (const KeyChange& c : plan.releaseAll()) {
            EXPECT_FALSE(c.press);
            released.insert(c.key);
        }
        EXPECT_EQ(released, held) << "seed " << seed;
        EXPECT_TRUE(plan.releaseAll().empty());
    }
}

// Whatever the hand was doing, the item key goes down within two ticks of the pick-up
// (one when it was not just tapped), and only that player's.
TEST(KeyPlan, ATakenItemIsUsedAtOnce) {
    KeyPlan plan(3, kPlayers);
    for (int i = 0; i < 500; ++i) {
        plan.tick({false, false});
        if (i % 5 != 0) continue;
        bool pressed = false;
        for (const std::vector<bool>& taken : {std::vector<bool>{false, true}, std::vector<bool>{false, false}}) {
            for (const KeyChange& c : plan.tick(taken)) {
                pressed = pressed || (c.press && c.key == "space");
            }
        }
        ASSERT_TRUE(pressed) << "tick " << i;
    }
}

// Matches end only when items hit, so the hands drive forward most of the time and
// every kind of key is used.
TEST(KeyPlan, DrivesForwardMostOfTheTimeAndUsesEveryKey) {
    KeyPlan plan(11, kPlayers);
    std::map<std::string, int> ticksHeld;
    std::set<std::string> pressed;
    const int ticks = 5000;
    for (int i = 0; i < ticks; ++i) {
        for (const KeyChange& c : plan.tick({false, false}))
            if (c.press) pressed.insert(c.key);
        for (const std::string& key : plan.held(0)) ++ticksHeld[key];
    }
    EXPECT_GT(ticksHeld["Up"], ticks * 6 / 10);
    EXPECT_LT(ticksHeld["Down"], ticks * 2 / 10);
    for (const PlayerKeys& k : kPlayers)
        for (const std::string& key : {k.forward, k.backward, k.left, k.right, k.brake, k.action, k.jump})
            EXPECT_EQ(pressed.count(key), 1u) << key;
}

}  // namespace
