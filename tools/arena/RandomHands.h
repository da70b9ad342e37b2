// A player who presses random keys: every frame (a 60th of a second) a small chance to
// change what it drives (forward most of the time, now and then backwards, steering either
// way or not, braking), and a small chance to tap the item key or the jump key. Seeded; no
// sense of the match.
#pragma once

#include "ai/ComputerDriver.h"

class Player;

namespace arena {

class RandomHands {
public:
    RandomHands(Player& player, uint64_t seed) : player(player), random(seed) {}
    void step();

private:
    void set(int control, bool on);

    Player& player;
    DriverRandom random;
    bool held[7] = {};
};

}  // namespace arena
