#include "RandomHands.h"

#include "game/Player.h"

namespace arena {

namespace {

// Per frame: a new choice of driving keys about every half second, an item tap about every
// 1.7 s, a jump about every 8 s.
constexpr float kChangeChance = 1.0f / 30;
constexpr float kItemChance = 1.0f / 100;
constexpr float kJumpChance = 1.0f / 500;

}  // namespace

void RandomHands::set(int control, bool on) {
    if (held[control] == on) return;
    held[control] = on;
    player.pressControl(control, on);
}

void RandomHands::step() {
    using C = ComputerDriver;
    set(C::Action, false);
    set(C::Jump, false);
    if (random.chance(kChangeChance)) {
        const float drive = random.unit();
        const float steer = random.unit();
        for (int k : {C::Forward, C::Backward, C::Brake, C::Left, C::Right}) set(k, false);
        if (drive < 0.65f)
            set(C::Forward, true);
        else if (drive < 0.8f)
            set(C::Backward, true);
        else if (drive < 0.85f)
            set(C::Brake, true);
        if (steer < 0.3f)
            set(C::Left, true);
        else if (steer < 0.6f)
            set(C::Right, true);
    }
    if (random.chance(kItemChance)) set(C::Action, true);
    if (random.chance(kJumpChance)) set(C::Jump, true);
}

}  // namespace arena
