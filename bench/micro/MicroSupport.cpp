/*
 * Makes one scratch folder per process on first use and deletes it at exit; inScratchQuietly runs
 * work inside it with stdout sent to /dev/null, then restores stdout and the previous working
 * folder.
 */
#include "MicroSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace microbench {

namespace {

// Plain storage: the folder is removed at exit, after static strings may be gone.
char folderPath[64];

void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folderPath, ignored);
}

}  // namespace

const std::string& scratchFolder() {
    static const std::string folder = [] {
        // mkdtemp fills in the XXXXXX in place, which is why the path lives in a writable buffer.
        std::strcpy(folderPath, "/tmp/rover-rumble-microbench-XXXXXX");
        if (!mkdtemp(folderPath)) std::abort();
        std::atexit(removeScratch);
        return std::string(folderPath);
    }();
    return folder;
}

void inScratchQuietly(const std::function<void()>& work) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratchFolder());
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, STDOUT_FILENO);
    work();
    // Flushing before restoring sends output that work left buffered to /dev/null rather than the
    // real stdout.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(sink);
    close(saved);
    std::filesystem::current_path(previous);
}

}  // namespace microbench
