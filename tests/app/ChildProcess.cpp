// Child processes and private X displays for the end-to-end tests.

#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool overridden = false;
        for (const std::string& x : extra) {
            const std::string name = x.substr(0, x.find('=') + 1);
            if (entry.compare(0, name.size(), name) == 0) overridden = true;
        }
        if (!overridden) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& t : texts) result.push_back(&t[0]);
    result.push_back(nullptr);
    return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& cwd,
                           const std::vector<std::string>& extraEnv, const std::string& file)
    : pid(-1), reaped(false), status(0), outputFile(file) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = mergedEnvironment(extraEnv);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);
    const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;

    pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(out, 2);
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    close(out);
}

// Asks politely first, so that an X server can remove its socket and lock file.
ChildProcess::~ChildProcess() {
    if (pid <= 0 || !running()) return;
    kill(pid, SIGTERM);
    if (pollUntil(2000, [this] { return !running(); })) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

bool ChildProcess::running() {
    if (pid <= 0 || reaped) return false;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) reaped = true;
    return !reaped;
}

bool ChildProcess::waitForExit(int timeoutMs, int* exitStatus) {
    if (!pollUntil(timeoutMs, [this] { return !running(); })) return false;
    if (pid <= 0) return false;
    *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::string ChildProcess::output() const {
    std::ifstream in(outputFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Xvfb picks a free display and writes its number to the descriptor given with -displayfd.
// Without -noreset it resets whenever its last client leaves (an xdotool call, a game that
// ended), and a game connecting during the reset fails to open the display.
PrivateDisplay::PrivateDisplay(const std::string& scratch)
    : server({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, "/",
             {}, scratch + "/xvfb.out") {
    pollUntil(kStartupTimeoutMs, [&] {
        std::istringstream lines(server.output());
        for (std::string line; std::getline(lines, line);) {
            if (!lines.eof() && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                display = ":" + line;
                return true;
            }
        }
        return !server.running();
    });
    // The number comes as soon as the server has its sockets; wait until it answers.
    if (!display.empty() && !pollUntil(kStartupTimeoutMs, [&] { return !run("xdotool getdisplaygeometry").empty(); })) {
        display.clear();
    }
}

std::string PrivateDisplay::run(const std::string& command) const {
    const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return std::string();
    std::string out;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
    return out;
}
