/*
 * testTime keeps one static value that tests move and testClock reads. setUpMatch runs Game::setup
 * and attaches the clock inside printedBy, so set-up output is captured instead of shown.
 */
#include "support/TestMatch.h"

#include "support/Console.h"

namespace testsupport {

int32_t& testTime() {
    static int32_t now = 1000;
    return now;
}

int32_t testClock() { return testTime(); }

std::unique_ptr<Game> setUpMatch(int players, const std::string& level, const char* const* rovers,
                                 RenderSettings& settings, FrameClock* clock, std::string* printed) {
    auto game = std::make_unique<Game>();
    const std::string output = printedBy([&] {
        game->setup(players, level.c_str(), rovers, settings);
        if (clock) {
            game->setFrameClock(clock);
            clock->reset();
        }
    });
    if (printed) *printed = output;
    return game;
}

}  // namespace testsupport
