// Child process start, reaping and console reading for the soak driver.

#include "GameProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& t : texts) result.push_back(&t[0]);
    result.push_back(nullptr);
    return result;
}

}  // namespace

GameProcess::GameProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         const std::string& file)
    : consoleFile(file) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool overridden = false;
        for (const std::string& x : extraEnv) overridden = overridden || x.compare(0, name.size(), name) == 0;
        if (!overridden) env.push_back(entry);
    }
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);
    const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(out, 2);
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    close(out);
}

GameProcess::~GameProcess() {
    if (!running()) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

bool GameProcess::running() {
    if (pid <= 0 || reaped) return false;
    if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    return !reaped;
}

bool GameProcess::waitForExit(int timeoutMs, int* exitStatus) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid <= 0) return false;
    *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
}

std::vector<std::string> GameProcess::newLines() {
    std::vector<std::string> lines;
    FILE* in = std::fopen(consoleFile.c_str(), "rb");
    if (!in) return lines;
    std::fseek(in, readUpTo, SEEK_SET);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        readUpTo += static_cast<long>(got);
        partial.append(buffer, got);
    }
    std::fclose(in);
    size_t start = 0;
    for (size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n', start)) {
        lines.push_back(partial.substr(start, end - start));
        start = end + 1;
    }
    partial.erase(0, start);
    return lines;
}
