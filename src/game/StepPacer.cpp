// Steps per frame, classic or paced by the wall clock; see StepPacer.h.
#include "game/StepPacer.h"

#include "game/Tuning.h"

#include <algorithm>

void StepPacer::setRealtime(bool on) {
    realtime = on;
    owed = 0;
}

int StepPacer::classicSteps(int32_t frameTimeMs) {
    return std::clamp(frameTimeMs / tuning::kMsPerClassicStep, 1, tuning::kMaxStepsPerFrame);
}

int StepPacer::stepsFor(int32_t frameTimeMs) {
    if (!realtime) return classicSteps(frameTimeMs);
    owed += static_cast<int64_t>(std::max(frameTimeMs, 0)) * tuning::kRealtimeStepsPerSecond;
    if (owed >= (tuning::kMaxStepsPerFrame + 1) * kStepUnits) {
        owed = 0;  // more than the frame may run: the rest is dropped
        return tuning::kMaxStepsPerFrame;
    }
    const int steps = static_cast<int>(owed / kStepUnits);
    owed -= steps * kStepUnits;
    return steps;
}
