// One match played inside the process without a window, at full speed: the real match code
// on a real map, paced as the shipped detail file asks ("realtime": 180 physics steps a
// second), its clock moved by hand as a 60 Hz display would (frames of 17, 17 and 16 ms,
// three steps each), with every
// player driven by a program: a computer driver of some level, an idle player who never
// touches a key, or random hands on the seven controls.
//
// Everything that decides a match is seeded: the physics library's generator (the items),
// the computers' and the random hands' own. The same set-up gives the same match.
#pragma once

#include "ai/ComputerLevel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace arena {

struct Contender {
    enum Kind { Computer, Idle, RandomKeys };
    Kind kind = Computer;
    ComputerLevel level = ComputerLevel::Normal;
};

// "easy", "normal", "hard", "idle", "random"; false for anything else.
bool contenderFromName(const std::string& name, Contender& contender);
std::string contenderName(const Contender& contender);

struct MatchSetup {
    std::string map;
    std::vector<std::string> rovers;    // one per player
    std::vector<Contender> contenders;  // one per player
    uint64_t seed = 1;
    double limitSeconds = 600;  // of the wall clock the match would take
    double traceSeconds = 0;    // > 0: a line per player this often, on stderr
};

struct MatchResult {
    bool over = false;        // ended by the match's own rules within the limit
    int winner = -1;          // player index, -1 for none
    bool draw = false;        // nobody left
    double seconds = 0;       // wall clock at the game's pace, from the start to the last drop
    std::vector<int> points;  // every player's points at the end
    int putBacks = 0;         // rovers the match put back at their start
    // Every point lost: by whose item (-1 when it cannot be told) and of which kind.
    struct Hit {
        int victim, user, kind, damage;
        double seconds;
    };
    std::vector<Hit> hits;
    std::string console;  // what the match printed
};

// Plays it; the console goes into the result, not to the terminal.
MatchResult playMatch(const MatchSetup& setup);

}  // namespace arena
