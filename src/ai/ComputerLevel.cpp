/*
 * Converts computer levels to and from their lowercase names, rejecting unknown names rather than
 * picking a default.
 */
#include "ai/ComputerLevel.h"

// On false, the level passed in is left unchanged.
bool computerLevelFromName(const std::string& name, ComputerLevel& level) {
    if (name == "easy")
        level = ComputerLevel::Easy;
    else if (name == "normal")
        level = ComputerLevel::Normal;
    else if (name == "hard")
        level = ComputerLevel::Hard;
    else
        return false;
    return true;
}

const char* computerLevelName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy: return "easy";
        case ComputerLevel::Hard: return "hard";
        // Normal shares the fallback return with any value outside the enum.
        case ComputerLevel::Normal: break;
    }
    return "normal";
}
