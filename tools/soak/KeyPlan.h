// Random hands on the keys: for each player a seeded sequence of key presses and releases
// that drives, steers, brakes, jumps and uses items. The same seed gives the same
// sequence. Forward is held most of the time and a taken item is used at once, because
// matches only end when items hit; idle or reversing rovers rarely meet one.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// A player's keys as X key names (what xdotool takes), in the game's order.
struct PlayerKeys {
    std::string forward, backward, left, right, brake, action, jump;
};

struct KeyChange {
    std::string key;
    bool press;
};

class KeyPlan {
public:
    // Ticks are kTickMs apart; taps (jump, item) last exactly one tick.
    static constexpr int kTickMs = 100;

    KeyPlan(std::uint32_t seed, std::vector<PlayerKeys> players);

    // The key changes of the next tick. itemTaken[p] is true when player p took an item
    // since the last tick: the item key is tapped.
    std::vector<KeyChange> tick(const std::vector<bool>& itemTaken);
    // Releases of everything still held (the match is over or the run ends).
    std::vector<KeyChange> releaseAll();
    const std::vector<std::string>& held(int player) const { return hands[player].held; }

private:
    struct Hand {
        PlayerKeys keys;
        std::vector<std::string> held;
        int ticksToDecision = 0;
        bool itemWaiting = false;
    };

    // Uniform in [0, n): from the engine's raw output, so sequences do not depend on the
    // standard library's distributions.
    int roll(int n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
    std::vector<std::string> decide(const PlayerKeys& keys);
    void playHand(Hand& hand, bool itemTaken, std::vector<KeyChange>& changes);

    std::mt19937 engine;
    std::vector<Hand> hands;
};
