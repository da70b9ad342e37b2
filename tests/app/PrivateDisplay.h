// Test helpers for running real programs: a child process (shared with the bench and the
// soak driver), and a private Xvfb display so that tests that type keys never reach another
// test's window. Both are stopped when the object goes, so a failing test leaves nothing
// behind.
#pragma once

#include "common/ChildProcess.h"

#include <string>

class PrivateDisplay {
public:
    explicit PrivateDisplay(const std::string& scratchFolder);
    // ":N", or "" when Xvfb did not come up.
    const std::string& name() const { return display; }
    // Runs a shell command with DISPLAY set to this display and returns its stdout.
    std::string run(const std::string& command) const;

private:
    std::string display;
    ChildProcess server;
};

// Generous enough for a loaded machine and the sanitizer build; passing runs take far less.
constexpr int kStartupTimeoutMs = 30000;
