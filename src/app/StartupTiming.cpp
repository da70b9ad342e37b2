#include "app/StartupTiming.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool timingWanted() {
    static const bool wanted = [] {
        const char* value = std::getenv("ROVER_RUMBLE_TIMING");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return wanted;
}

void printStamp(const char* event) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("timing: %s %.3f ms\n", event, static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
    std::fflush(stdout);
}

bool menuFrameShown = false;
bool matchFramePending = false;

}  // namespace

void timingMatchStarts() {
    if (!timingWanted()) return;
    printStamp("match start");
    matchFramePending = true;
}

void timingFrameShown(bool inMatch) {
    if (!timingWanted()) return;
    if (inMatch && matchFramePending) {
        glFinish();
        printStamp("match frame");
        matchFramePending = false;
    } else if (!inMatch && !menuFrameShown) {
        glFinish();
        printStamp("menu frame");
        menuFrameShown = true;
    }
}
