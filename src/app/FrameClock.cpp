/*
 * Keeps one millisecond reading per frame: tick measures time since the previous reading, and
 * reset starts afresh without touching frameTime.
 */
#include "app/FrameClock.h"

#include <GL/freeglut.h>

int32_t FrameClock::toolkitClock() { return glutGet(GLUT_ELAPSED_TIME); }

FrameClock::FrameClock() : FrameClock(&FrameClock::toolkitClock) {}

FrameClock::FrameClock(ClockSource clockSource) : source(clockSource), lastTime(0), frameTime(0) {}

void FrameClock::reset() { lastTime = source(); }

void FrameClock::tick() {
    const int32_t now = source();
    frameTime = now - lastTime;
    lastTime = now;
}
