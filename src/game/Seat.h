// Who plays at a player's place in a match: a person at the keyboard, or a computer of
// some level that drives through the same controls (src/ai).
#pragma once

#include "ai/ComputerLevel.h"

struct Seat {
    bool computer = false;
    ComputerLevel level = ComputerLevel::Normal;
};
