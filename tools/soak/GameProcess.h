// The game under test as a child process: started with extra environment, its console
// (stdout and stderr) written to a file that is read back line by line as it grows.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

class GameProcess {
public:
    // extraEnv entries ("NAME=value") are added to the inherited environment.
    GameProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                const std::string& consoleFile);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid > 0; }
    bool running();
    // Waits up to timeoutMs; true once it ended, with the exit status (-signal when killed).
    bool waitForExit(int timeoutMs, int* exitStatus);
    pid_t id() const { return pid; }
    // The console lines completed since the last call.
    std::vector<std::string> newLines();

private:
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;
    std::string consoleFile;
    long readUpTo = 0;
    std::string partial;
};
