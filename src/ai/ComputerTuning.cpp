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
