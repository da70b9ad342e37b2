// Seeded random key sequences: every tick a hand may pick a new driving command (held
// keys, kept for half a second to two and a half) and tap jump or the item key. Long
// straight runs at full throttle cover the most ground, so the chances are: forward nine
// times in ten, reverse one in twenty, a turn three in ten, the brake one in forty; a jump
// about every twenty seconds, the item key every four seconds and at once after a pick-up.

#include "KeyPlan.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

KeyPlan::KeyPlan(std::uint32_t seed, std::vector<PlayerKeys> players) : engine(seed) {
    for (PlayerKeys& keys : players) hands.push_back(Hand{std::move(keys), {}, 0, false});
}

// A driving command held for a while: throttle, steering and now and then the brake.
std::vector<std::string> KeyPlan::decide(const PlayerKeys& keys) {
    std::vector<std::string> held;
    const int throttle = roll(20);
    if (throttle < 18)
        held.push_back(keys.forward);
    else if (throttle == 18)
        held.push_back(keys.backward);
    const int steer = roll(20);
    if (steer < 3)
        held.push_back(keys.left);
    else if (steer < 6)
        held.push_back(keys.right);
    if (roll(40) == 0) held.push_back(keys.brake);
    return held;
}

// A tap needs a tick up: a key tapped last tick is released now and pressed again at the
// earliest in the next one, so a taken item may wait a tick for its press.
void KeyPlan::playHand(Hand& hand, bool itemTaken, std::vector<KeyChange>& changes) {
    const PlayerKeys& keys = hand.keys;
    if (itemTaken) hand.itemWaiting = true;
    std::vector<std::string> next = hand.held;
    next.erase(std::remove_if(next.begin(), next.end(),
                              [&](const std::string& k) { return k == keys.action || k == keys.jump; }),
               next.end());
    if (--hand.ticksToDecision <= 0) {
        next = decide(keys);
        hand.ticksToDecision = 5 + roll(21);
    }
    if (!contains(hand.held, keys.action) && (hand.itemWaiting || roll(40) == 0)) {
        next.push_back(keys.action);
        hand.itemWaiting = false;
    } else if (!contains(hand.held, keys.jump) && roll(200) == 0) {
        next.push_back(keys.jump);
    }
    for (const std::string& key : hand.held)
        if (!contains(next, key)) changes.push_back({key, false});
    for (const std::string& key : next)
        if (!contains(hand.held, key)) changes.push_back({key, true});
    hand.held = next;
}

std::vector<KeyChange> KeyPlan::tick(const std::vector<bool>& itemTaken) {
    std::vector<KeyChange> changes;
    for (size_t p = 0; p < hands.size(); ++p) playHand(hands[p], p < itemTaken.size() && itemTaken[p], changes);
    return changes;
}

std::vector<KeyChange> KeyPlan::releaseAll() {
    std::vector<KeyChange> changes;
    for (Hand& hand : hands) {
        for (const std::string& key : hand.held) changes.push_back({key, false});
        hand.held.clear();
        hand.ticksToDecision = 0;
        hand.itemWaiting = false;
    }
    return changes;
}
