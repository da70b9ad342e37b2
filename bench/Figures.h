// The bench's clocks, the median, and its one output format: every figure is one line
// "name: value unit" on stdout; everything else (progress, verdicts) goes to stderr.
#pragma once

#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in milliseconds: the clock the game's timing lines use.
double monotonicMs();
// CPU time of the calling thread in milliseconds.
double threadCpuMs();
// CPU time of the whole process, every thread (the rasteriser's too), in milliseconds.
double processCpuMs();
// The median of the samples (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> samples);
// The machine's load averages as /proc/loadavg gives them ("1.02 0.87 0.66").
std::string loadAverage();

struct Figure {
    std::string name;
    double value;
    std::string unit;
    double bar;  // the figure must not exceed it; 0: no bar
};

// "name: value unit" with one decimal (integers for counts).
std::string formatFigure(const Figure& figure);

}  // namespace bench
