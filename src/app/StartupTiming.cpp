/*
 * Prints start-up timing lines only when the environment asks for them, and decides that once per
 * run. A piece line prints the gap since the previous timing line; before any line exists, that
 * gap is measured from the process start read from /proc/self/stat. A stamp line prints the
 * absolute monotonic time and restarts the gap. Two flags make the menu frame print once per run
 * and the match frame once after each match start.
 */
#include "app/StartupTiming.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

bool timingWanted() {
    // A function-local static, so the variable is read on the first call only.
    static const bool wanted = [] {
        const char* value = std::getenv("ROVER_RUMBLE_TIMING");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return wanted;
}

double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's start on the same clock: field 22 of /proc/self/stat, in clock ticks.
double processStartMs() {
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return nowMs();
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[n] = 0;
    const char* field = std::strrchr(text, ')');  // the program name may hold spaces
    unsigned long long ticks = 0;
    // After the closing parenthesis and a blank come the state character and 18 skipped fields;
    // the next one, field 22, is read into ticks.
    if (!field ||
        std::sscanf(field + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &ticks) != 1)
        return nowMs();
    // Ticks become milliseconds: 250000 ticks at 100 ticks a second give 2500000 ms.
    return static_cast<double>(ticks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double lastLineMs = -1;

void printStamp(const char* event) {
    lastLineMs = nowMs();
    std::printf("timing: %s %.3f ms\n", event, lastLineMs);
    std::fflush(stdout);
}

bool menuFrameShown = false;
bool matchFramePending = false;

}  // namespace

void timingPieceDone(const char* piece) {
    if (!timingWanted()) return;
    const double now = nowMs();
    const double since = lastLineMs < 0 ? processStartMs() : lastLineMs;
    lastLineMs = now;
    std::printf("timing piece: %s %.3f ms\n", piece, now - since);
    std::fflush(stdout);
}

void timingMatchStarts() {
    if (!timingWanted()) return;
    printStamp("match start");
    matchFramePending = true;
}

void timingFrameShown(bool inMatch) {
    if (!timingWanted()) return;
    if (inMatch && matchFramePending) {
        // Waits until all queued GL work is done, so the stamp is taken after the frame has really
        // finished drawing.
        glFinish();
        printStamp("match frame");
        matchFramePending = false;
    } else if (!inMatch && !menuFrameShown) {
        glFinish();
        printStamp("menu frame");
        menuFrameShown = true;
    }
}
