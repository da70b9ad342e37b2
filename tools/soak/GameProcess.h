// The game under test as a child process: started with extra environment, its console
// (stdout and stderr) written to a file that is read back line by line as it grows.
#pragma once

#include "common/ChildProcess.h"

#include <string>
#include <vector>

class GameProcess : public ChildProcess {
public:
    // extraEnv entries ("NAME=value") override the inherited environment.
    GameProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                const std::string& consoleFile)
        : ChildProcess(argv, "", extraEnv, consoleFile) {}

    // The console lines completed since the last call.
    std::vector<std::string> newLines();

private:
    long readUpTo = 0;
    std::string partial;
};
