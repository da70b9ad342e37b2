// Finding the data/ folder and moving into the folder that holds it.

#include "app/DataLocation.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder counts only when data/display.opt under it is a regular file; the error_code overload
// turns a missing or unreadable path into false rather than an exception.
bool holdsData(const std::string& folder) {
    std::error_code ignored;
    return fs::is_regular_file(fs::path(folder) / "data" / "display.opt", ignored);
}

std::string programFolder() {
    std::error_code failed;
    // Linux's link to the running program; when it cannot be read the result is "" and only "."
    // and the source tree are tried.
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    return failed ? std::string() : program.parent_path().string();
}

}  // namespace

std::vector<std::string> dataHomeCandidates() {
    std::vector<std::string> candidates{"."};
    const std::string folder = programFolder();
    if (!folder.empty()) {
        // For a program at /usr/bin/rover-rumble: folder /usr/bin, parent /usr, then
        // /usr/share/rover-rumble.
        const fs::path parent = fs::path(folder).parent_path();
        candidates.push_back(folder);
        candidates.push_back(parent.string());
        candidates.push_back((parent / "share" / "rover-rumble").string());
    }
#ifdef ROVER_RUMBLE_SOURCE_DIR
    candidates.push_back(ROVER_RUMBLE_SOURCE_DIR);
#endif
    return candidates;
}

std::string findDataHome(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        // The first candidate that holds data wins, so the list's order is the order of
        // preference.
        if (!folder.empty() && holdsData(folder)) return folder;
    }
    return std::string();
}

void enterDataHome(const std::vector<std::string>& candidates) {
    const std::string home = findDataHome(candidates);
    // A chdir that fails is reported the same way as a folder that was not found.
    if (!home.empty() && chdir(home.c_str()) == 0) return;

    std::printf("Rover Rumble cannot find its data folder. It looked for data/display.opt in:\n");
    for (const std::string& folder : candidates) std::printf("  %s\n", folder.c_str());
    std::printf("Start the game from the folder that holds data/.\n");
    std::fflush(stdout);
    std::exit(2);
}

void enterDataHome() { enterDataHome(dataHomeCandidates()); }
