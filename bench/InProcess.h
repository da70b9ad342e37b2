// The figures measured inside the bench on its own 1024 x 768 window: one physics step of
// the scene, and one whole frame of it as the game's display callback draws it (clear, the
// players' views with their HUDs, buffer swap), finished with glFinish so that the software
// rasteriser's threads are counted.
#pragma once

#include <string>

namespace bench {

struct StepFigures {
    double stepUs;       // median
    double allocations;  // per step, mean
    double particles;    // live particles at the end of a batch, mean
};

struct ComputerFigures {
    double stepUs;       // three normal computers thinking for one step, median of batches
    double worstStepUs;  // the slowest single step (a way searched anew)
    double allocations;  // per step, mean
};

struct FrameFigures {
    double frameMs;       // median wall time
    double cpuMs;         // median CPU time of the drawing thread
    double processCpuMs;  // median CPU time of all threads: the rasteriser's work, which
                          // the machine's load changes less than the wall time
    double allocations;   // per frame in the drawing (without the swap), mean
    int particles;        // live dust particles in the scene
    int items;            // items in play
};

// A 1024 x 768 double-buffered window with depth, made current; false without a display.
bool openBenchWindow();

StepFigures measurePhysicsStep(int batches, int stepsPerBatch);
// Three computer drivers in the four-player scene, driving as in a match.
ComputerFigures measureComputerStep(int batches, int stepsPerBatch);
// With picturePath, a frame after the warm-up is also written there as a binary
// PPM (rows top first), to compare pictures before and after a drawing change. Without
// shaders the frame is drawn the way a player who turned them off sees it.
FrameFigures measureFrame(int players, int frames, const std::string& picturePath, bool shaders);
// Median wall time of a clear and a swap of the empty window, finished: what no drawing
// change can go under.
double measureFrameFloor(int frames);

}  // namespace bench
