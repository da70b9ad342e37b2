// The real game (build/rover-rumble, next to the bench) as a child process with its
// start-up timing lines switched on (ROVER_RUMBLE_TIMING=1), silent sound and no message
// boxes. Its console is read through a pipe; the child is ended (SIGTERM, then SIGKILL) when
// the object goes.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace bench {

// A program in the bench's own folder (the game: "rover-rumble").
std::string siblingBinary(const std::string& name);
std::string gameBinary();

class ChildGame {
public:
    explicit ChildGame(const std::vector<std::string>& arguments, const std::string& binary = gameBinary());
    ~ChildGame();
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;

    // CLOCK_MONOTONIC (ms) just before the child was started.
    double startedAt() const { return started; }
    // Reads the console until the line "timing: <event> <ms> ms" and returns its stamp;
    // -1 when the game ends or timeoutMs pass first.
    double waitForStamp(const std::string& event, double timeoutMs);
    // Keeps reading (and dropping) the console for the given time; false if the game ended.
    bool runFor(double ms);
    // Peak resident memory so far (VmHWM) in kB; -1 when unreadable.
    long peakResidentKb() const;

private:
    // One line into `line`; false on timeout or end of output.
    bool readLine(std::string& line, double deadlineMs);

    pid_t pid = -1;
    int output = -1;
    double started = 0;
    std::string pending;
};

}  // namespace bench
