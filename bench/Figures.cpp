/*
 * Wraps the POSIX clocks as milliseconds, computes medians, and formats figure lines; the three
 * clock functions differ only in which clock clock_gettime reads.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace bench {

namespace {

// 1 s plus 250000 ns gives 1000.25 ms.
double toMs(const timespec& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6; }

}  // namespace

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return toMs(now);
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return toMs(now);
}

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return toMs(now);
}

double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    const size_t middle = samples.size() / 2;
    // nth_element puts the middle value in place with no larger value before it. For an even
    // count, the lower middle is the largest of those: {4, 1, 3, 2} gives upper 3, lower 2, median
    // 2.5.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(middle), samples.end());
    const double upper = samples[middle];
    if (samples.size() % 2 == 1) return upper;
    const double lower = *std::max_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string formatFigure(const Figure& figure) {
    char value[64];
    const bool count = figure.unit == "count";
    // Counts print with no decimals, rounded: 12.6 gives "13".
    std::snprintf(value, sizeof value, count ? "%.0f" : "%.1f", figure.value);
    return figure.name + ": " + value + " " + figure.unit;
}

}  // namespace bench
