// How many fixed physics steps of 0.02 s a frame of the match runs.
//
// The classic rule: one step per 5 ms of the frame, at least one, at most five. It makes
// the speed of play depend on the display: the world runs 3.6 times the wall clock at
// 60 Hz, 2.9 times at 144 Hz, and many times more where the driver ignores vsync.
//
// Realtime: the frames' times are gathered and a step runs for every 1/180 s of them, the
// pace the classic rule has at 60 Hz (three steps a frame, 3.6 times the wall clock), on
// any display. At most five run in one frame; time beyond them is dropped, so a
// machine too slow for the pace plays slower instead of piling up work.
//
// The numbers (five steps, 5 ms, 180 a second) are tuning: src/game/Tuning.h.
#pragma once

#include <cstdint>

class StepPacer {
public:
    void setRealtime(bool on);
    bool isRealtime() const { return realtime; }

    // The steps of a frame that lasted frameTimeMs (the frame clock's frame time).
    int stepsFor(int32_t frameTimeMs);
    static int classicSteps(int32_t frameTimeMs);

private:
    // One step's share of the wall clock is 1000 units; a millisecond is as many units as
    // steps run in a second.
    static constexpr int64_t kStepUnits = 1000;

    bool realtime = false;
    int64_t owed = 0;  // wall time not stepped yet, in those units
};
