// The frame clock: reads a millisecond clock once per frame, so everything that happens in
// one frame sees one time. By default the clock is the toolkit's (milliseconds since the
// toolkit was initialised); tests hand in a clock of their own.
#pragma once

#include <cstdint>

class FrameClock {
public:
    using ClockSource = int32_t (*)();

    FrameClock();
    explicit FrameClock(ClockSource source);

    void reset();  // lastTime = now; frameTime unchanged
    void tick();   // frameTime = now - lastTime; lastTime = now
    // Driven by hand instead of by the source: a replay feeds the recorded frame times.
    void resetTo(int32_t time) { lastTime = time; }
    void advance(int32_t frameTimeMs) {
        frameTime = frameTimeMs;
        lastTime += frameTimeMs;
    }
    int32_t getFrameTime() const { return frameTime; }
    int32_t getTime() const { return lastTime; }

    static int32_t toolkitClock();

private:
    ClockSource source;
    int32_t lastTime;
    int32_t frameTime;
};
