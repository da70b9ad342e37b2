// What code prints on the console. The game writes its messages with printf, and the tests
// read them back to check them or to keep them out of the test's own output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testsupport {

// Runs `action` with stdout captured and returns what it printed (and nothing printed before).
template <typename Action>
std::string printedBy(Action&& action) {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace testsupport
