// The opt-in start-up timing lines: silent unless ROVER_RUMBLE_TIMING is set; with it, the
// real game stamps its first menu frame, or a match's start and first frame, once each and
// in order.
#include "PrivateDisplay.h"

#include "app/StartupTiming.h"
#include "support/GlContext.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::TempDir;

// The game binary in the build directory; each run puts it in front of the case's arguments as
// argv[0].
const std::string kGame = ROVER_TEST_BINARY_DIR "/rover-rumble";

// One timing line from the game's output: the event words and the milliseconds printed after them.
struct Stamp {
    std::string event;
    double ms;
};

std::vector<Stamp> stamps(const std::string& console) {
    std::vector<Stamp> found;
    // Event names are lower-case letters and spaces only; for example "timing: menu frame 412.5
    // ms" gives {"menu frame", 412.5}.
    const std::regex line(R"(timing: ([a-z ]+) ([0-9.]+) ms)");
    // Matches are taken in the order they appear, so the vector keeps the order the game printed
    // them.
    for (std::sregex_iterator m(console.begin(), console.end(), line), end; m != end; ++m)
        found.push_back({(*m)[1], std::stod((*m)[2])});
    return found;
}

TEST(StartupTimingTest, SilentWithoutTheVariable) {
    REQUIRE_GL();
    // Cleared so that a value set in the surrounding environment cannot make the calls print.
    unsetenv("ROVER_RUMBLE_TIMING");
    // Each stamp is called once, in the order the game reaches them, and none of them may print
    // anything.
    const std::string printed = testsupport::printedBy([] {
        timingFrameShown(false);
        timingMatchStarts();
        timingFrameShown(true);
    });
    EXPECT_EQ(printed, "");
}

TEST(StartupTimingTest, TheRealGameStampsItsFirstFramesOnceAndInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> events;
    };
    // Started with no arguments the game should stamp only its menu frame; started with a level
    // and a rover it should stamp the match start and then its frame.
    const Case cases[] = {
        {"menu", {}, {"menu frame"}},
        {"direct start", {"--match", "data/level_dunes.opt", "data/rover_buggy.opt"}, {"match start", "match frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        PrivateDisplay x(scratch.path());
        ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
        // Any inherited sanitizer options are kept and leak detection is turned off for the child;
        // when the variable is unset the value starts with ":".
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> argv = c.arguments;
        argv.insert(argv.begin(), kGame);
        ChildProcess game(argv, ROVER_RUMBLE_SOURCE_DIR,
                          {"DISPLAY=" + x.name(), "ROVER_RUMBLE_TIMING=1",
                           std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"},
                          scratch.file("game.out"));
        // Only the last expected event is waited for, since every earlier one must already be
        // printed by then.
        const std::string last = "timing: " + c.events.back();
        ASSERT_TRUE(pollUntil(kStartupTimeoutMs, [&] { return game.output().find(last) != std::string::npos; }))
            << game.output();
        // The pause lets more frames be drawn, so that a stamp printed twice would show up in the
        // count below.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // more frames, no more lines
        const std::vector<Stamp> seen = stamps(game.output());
        // An equal count rules out both a missing stamp and a repeated one.
        ASSERT_EQ(seen.size(), c.events.size()) << game.output();
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].event, c.events[i]);
            if (i > 0) {
                // Times may be equal but must never go backwards from one stamp to the next.
                EXPECT_GE(seen[i].ms, seen[i - 1].ms);
            }
        }
    }
}

}  // namespace
