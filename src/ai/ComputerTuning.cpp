// The levels' blocks by name.
#include "ai/ComputerTuning.h"

namespace computer {

const LevelTuning& tuningFor(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy: return kEasy;
        case ComputerLevel::Hard: return kHard;
        case ComputerLevel::Normal: break;
    }
    return kNormal;
}

}  // namespace computer

bool computerLevelFromName(const std::string& name, ComputerLevel& level) {
    if (name == "easy") level = ComputerLevel::Easy;
    else if (name == "normal") level = ComputerLevel::Normal;
    else if (name == "hard") level = ComputerLevel::Hard;
    else return false;
    return true;
}

const char* computerLevelName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy: return "easy";
        case ComputerLevel::Hard: return "hard";
        case ComputerLevel::Normal: break;
    }
    return "normal";
}
