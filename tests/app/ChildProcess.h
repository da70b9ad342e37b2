// Test helpers for running real programs: a child process with its own working directory,
// extra environment and console output captured in a file, and a private Xvfb display so
// that tests that type keys never reach another test's window. Both are killed when the
// object goes, so a failing test leaves nothing behind.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

class ChildProcess {
public:
    // Starts argv[0] (a path, or a name looked up in PATH) in cwd; stdout and stderr go to
    // outputFile. extraEnv entries ("NAME=value") override the inherited environment.
    ChildProcess(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::vector<std::string>& extraEnv, const std::string& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    // Waits up to timeoutMs for the end; true with the exit status (-1: killed by a signal).
    bool waitForExit(int timeoutMs, int* exitStatus);
    std::string output() const;
    pid_t id() const { return pid; }

private:
    pid_t pid;
    bool reaped;
    int status;
    std::string outputFile;
};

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

// Polls every 50 ms until check() is true or timeoutMs have passed.
template <typename Check>
bool pollUntil(int timeoutMs, Check check) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Generous enough for a loaded machine and the sanitizer build; passing runs take far less.
constexpr int kStartupTimeoutMs = 30000;
