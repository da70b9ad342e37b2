// What the soak reads in the game's console: the lines that fail a run (sanitizer
// reports, GL errors) and the lines that tell it where the match stands (an item taken,
// a winner, a draw, a rover put back, a rover model loaded for a new match).
#pragma once

#include <string>

enum class LineKind { Other, SanitizerReport, GlError, ItemTaken, Winner, Draw, PutBack, RoverModel };

struct ConsoleLine {
    LineKind kind = LineKind::Other;
    // The player who took the item, won or was put back; -1 for other lines.
    int player = -1;
    // The model file of a RoverModel line ("data/buggy.ms3d").
    std::string model;
};

ConsoleLine scanLine(const std::string& line);
