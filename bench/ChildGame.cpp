/*
 * Spawns the game binary with its stdout on a pipe and its stderr on /dev/null, then reads the
 * child's console line by line against deadlines. readLine keeps partial reads in `pending`. Both
 * waitForStamp, which looks for a "timing:" line, and runFor, which drains output for a fixed
 * time, read through it. The destructor sends SIGTERM, falls back to SIGKILL, and reaps the child.
 * peakResidentKb reads the child's /proc status.
 */
#include "ChildGame.h"

#include "Figures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace bench {

namespace {

std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // Drops any inherited timing setting so that exactly one, set to 1, reaches the child; 20
        // is the length of the prefix.
        if (std::strncmp(*e, "ROVER_RUMBLE_TIMING=", 20) != 0) env.emplace_back(*e);
    }
    env.emplace_back("ROVER_RUMBLE_TIMING=1");
    env.emplace_back("ROVER_RUMBLE_NO_DIALOGS=1");
    // Keeps a driver choice the caller made; otherwise OpenAL Soft gets its null backend.
    if (!std::getenv("ALSOFT_DRIVERS")) env.emplace_back("ALSOFT_DRIVERS=null");
    return env;
}

// The pointers point into `strings`, which must outlive their use; the trailing null ends the argv
// or envp array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

bool exited(pid_t pid, int waitMs) {
    // Checks every 10 ms, about 301 times for 3000 ms; a successful waitpid also reaps the child.
    for (int waited = 0; waited <= waitMs; waited += 10) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        usleep(10000);
    }
    return false;
}

}  // namespace

std::string siblingBinary(const std::string& name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // Without /proc/self/exe the bare name is returned, which posix_spawn takes relative to the
    // working directory.
    if (n <= 0) return name;
    std::string path(self, static_cast<size_t>(n));
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the prefix is empty;
    // "/opt/b/bench" gives "/opt/b/" + name.
    return path.substr(0, path.rfind('/') + 1) + name;
}

std::string gameBinary() { return siblingBinary("rover-rumble"); }

ChildGame::ChildGame(const std::vector<std::string>& arguments, const std::string& binary) {
    int pipeEnds[2];
    // On failure pid and output stay -1, so reads fail at once and the destructor does nothing.
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child keeps only its stdout copy of the write end, so the read end sees end of output
    // when the child exits.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<std::string> argv = arguments;
    argv.insert(argv.begin(), binary);
    std::vector<std::string> env = childEnvironment();
    // Stamped before the spawn, so startedAt() precedes every stamp the child prints.
    started = monotonicMs();
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(), pointers(env).data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end; otherwise read() would never return 0.
    close(pipeEnds[1]);
    output = pipeEnds[0];
}

ChildGame::~ChildGame() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Allows 3 s for a clean exit before forcing one; the blocking waitpid then reaps the
        // killed child.
        if (!exited(pid, 3000)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (output >= 0) close(output);
}

bool ChildGame::readLine(std::string& line, double deadlineMs) {
    while (true) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const double left = deadlineMs - monotonicMs();
        if (left <= 0 || output < 0) return false;
        pollfd p{output, POLLIN, 0};
        // The +1 keeps a remainder such as 0.4 ms from becoming a zero-timeout poll; timeouts and
        // interrupted polls go back to the deadline check.
        if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        // 0 means the child closed its stdout; an error ends reading the same way.
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
}

double ChildGame::waitForStamp(const std::string& event, double timeoutMs) {
    const std::string prefix = "timing: " + event + " ";
    const double deadline = monotonicMs() + timeoutMs;
    std::string line;
    while (readLine(line, deadline)) {
        // atof stops at the space before "ms", so "timing: menu 812.5 ms" gives 812.5.
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atof(line.c_str() + prefix.size());
    }
    return -1;
}

bool ChildGame::runFor(double ms) {
    const double deadline = monotonicMs() + ms;
    std::string line;
    while (monotonicMs() < deadline) {
        // A false result before the deadline means the output ended; one at the deadline is only
        // the timeout.
        if (!readLine(line, deadline) && monotonicMs() < deadline) return false;
    }
    // WNOHANG returning 0 means the child still runs.
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

long ChildGame::peakResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = -1;
    // Each status line reads "Key: value unit"; the rest of a non-matching line is skipped.
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

}  // namespace bench
