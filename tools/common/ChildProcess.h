// A program run as a child process: its own working directory, extra environment, and its
// console (stdout and stderr) written to a file. It is stopped when the object goes, so a
// failing test or run leaves nothing behind.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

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

class ChildProcess {
public:
    // Starts argv[0] (a path, or a name looked up in PATH) in cwd (empty: this process's);
    // stdout and stderr go to outputFile. extraEnv entries ("NAME=value") override the
    // inherited environment.
    ChildProcess(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& extraEnv,
                 const std::string& outputFile);
    // Asks it to end (SIGTERM), and kills it when it is still there 2 s later.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    bool running();
    // Waits up to timeoutMs for the end; true with the exit status (-signal when killed).
    bool waitForExit(int timeoutMs, int* exitStatus);
    // Everything it wrote so far.
    std::string output() const;
    const std::string& outputPath() const { return outputFile; }
    pid_t id() const { return pid; }

private:
    pid_t pid;
    bool reaped;
    int status;
    std::string outputFile;
};
