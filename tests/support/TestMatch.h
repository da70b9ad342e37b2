// Matches for tests: set up as the shell sets one up, with the console kept out of the test's
// output, and one clock the tests move by hand. A frame clock on `testClock` sees exactly the
// time the test set; a frame of 0 ms runs exactly one physics step.
#pragma once

#include "app/FrameClock.h"
#include "game/Game.h"
#include "gfx/RenderSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

// The test clock in milliseconds. It starts at 1000, so no moment of a match is time 0.
int32_t& testTime();
int32_t testClock();

// A match of `players` on the level with the given rover files. With a clock, the match reads
// its time from it, reset to the clock's current time. What set-up printed goes to `printed`
// when given.
std::unique_ptr<Game> setUpMatch(int players, const std::string& level, const char* const* rovers,
                                 RenderSettings& settings, FrameClock* clock = nullptr, std::string* printed = nullptr);

}  // namespace testsupport
