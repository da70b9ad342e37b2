/*
 * Runs a program in a forked child whose stdout and stderr both go to a truncated file, with extra
 * environment entries merged over the inherited ones. The constructor builds every argument and
 * environment array before fork, so the child only changes directory, redirects and execs.
 * running() reaps with a non-blocking waitpid and latches the result in reaped, and waitForExit
 * and the destructor poll it through pollUntil. status is filled by waitpid and decoded by
 * waitForExit. Output is read back from the file.
 */
#include "common/ChildProcess.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// An inherited entry is dropped when it starts with an extra entry's name including its '=', so
// extra "PATH=/x" replaces "PATH=..." but keeps "PATHX=...". The extras are then appended.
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

// The pointers point into the strings' own buffers and end with the null exec needs, so texts must
// outlive the result unchanged.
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
    // O_CLOEXEC keeps this descriptor out of the exec'd program; the copies dup2 makes as 1 and 2
    // do not carry the flag.
    const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // On failure pid stays -1, so started() is false and the destructor does nothing.
    if (out < 0) return;

    pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(out, 2);
        execvpe(argp[0], argp.data(), envp.data());
        // Reached only when exec fails; 126 above marks a failed chdir.
        _exit(127);
    }
    close(out);
}

// Asks politely first, so that an X server can remove its socket and lock file.
ChildProcess::~ChildProcess() {
    // Not started, or already reaped: there is nothing to signal.
    if (pid <= 0 || !running()) return;
    kill(pid, SIGTERM);
    if (pollUntil(2000, [this] { return !running(); })) return;
    kill(pid, SIGKILL);
    // Blocking reap after SIGKILL, so no zombie is left.
    waitpid(pid, &status, 0);
}

bool ChildProcess::running() {
    if (pid <= 0 || reaped) return false;
    // With WNOHANG this gives 0 while the child lives; reaped is latched because a reaped pid
    // cannot be waited for again.
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) reaped = true;
    return !reaped;
}

bool ChildProcess::waitForExit(int timeoutMs, int* exitStatus) {
    if (!pollUntil(timeoutMs, [this] { return !running(); })) return false;
    // With no child, running() is false at once and pollUntil succeeds, so this check keeps status
    // from being reported.
    if (pid <= 0) return false;
    *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
}

std::string ChildProcess::output() const {
    std::ifstream in(outputFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
