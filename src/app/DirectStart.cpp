/*
 * Takes the game's own options out of the command line before the toolkit sees it: --match with a
 * level file and rover files, each rover optionally prefixed to seat a computer player, and
 * --replay with one file. Each taker finds the first occurrence of its option, collects what
 * follows it, then shifts the rest of argv down over them. Relative names that exist are made
 * absolute because the game later changes into its data home.
 */
#include "app/DirectStart.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

const char* const kOption = "--match";

bool isOption(const char* argument) { return argument[0] == '-'; }

// Names that exist from the start folder become absolute: the game changes into its
// data home before the match is built.
std::string fromStartFolder(const char* name) {
    std::error_code error;
    const std::filesystem::path path(name);
    // A name that does not exist from the start folder is kept as given, to be found from the data
    // home instead.
    if (path.is_relative() && std::filesystem::exists(path, error)) {
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error) return absolute.string();
    }
    return name;
}

// "cpu:" or "cpu-<level>:" in front of a rover file; false for a prefix that names no level.
bool takeSeat(std::string& name, Seat& seat) {
    seat = Seat();
    if (name.rfind("cpu", 0) != 0) return true;
    const size_t colon = name.find(':');
    if (colon == std::string::npos) return true;  // a file that happens to start with "cpu"
    const std::string prefix = name.substr(0, colon);
    seat.computer = true;
    // For "cpu-hard:x.opt" the prefix is "cpu-hard" and the level name is "hard"; a prefix like
    // "cpux" or an unknown level is refused.
    if (prefix != "cpu" && (prefix.rfind("cpu-", 0) != 0 || !computerLevelFromName(prefix.substr(4), seat.level))) {
        std::printf("\"%s\" is no computer player: use cpu:, cpu-easy:, cpu-normal: or cpu-hard:\n", prefix.c_str());
        return false;
    }
    name.erase(0, colon + 1);
    // "cpu:" with no file after it is refused as well.
    return !name.empty();
}

void removeArguments(int& argc, char** argv, int from, int count) {
    // With argc 5, from 1 and count 3: argv[1] takes argv[4], argv[2] takes argv[5], the null that
    // ends argv, and argc becomes 2.
    for (int i = from; i + count <= argc; ++i) argv[i] = argv[i + count];
    argc -= count;
}

}  // namespace

DirectStart takeDirectStart(int& argc, char** argv) {
    DirectStart start;
    int at = 1;
    while (at < argc && std::strcmp(argv[at], kOption) != 0) ++at;
    if (at >= argc) return start;

    start.requested = true;
    int end = at + 1;
    while (end < argc && !isOption(argv[end])) ++end;
    const int names = end - at - 1;
    if (names >= 1) start.levelFile = fromStartFolder(argv[at + 1]);
    bool seatsRead = true;
    for (int i = at + 2; i < end; ++i) {
        std::string name = argv[i];
        Seat seat;
        // takeSeat runs before the && so every bad prefix gets its message, not just the first.
        seatsRead = takeSeat(name, seat) && seatsRead;
        start.roverFiles.push_back(fromStartFolder(name.c_str()));
        start.seats.push_back(seat);
    }
    removeArguments(argc, argv, at, end - at);

    const int rovers = static_cast<int>(start.roverFiles.size());
    // names counts the level file, so "--match level.opt" alone has names 1 and is refused.
    start.valid = names >= 2 && rovers <= kMaxDirectStartRovers && seatsRead;
    if (!start.valid) {
        std::printf(
            "--match needs a level file and 1 to %d rover files, for example\n"
            "  --match data/level_dunes.opt data/rover_buggy.opt cpu:data/rover_scout.opt\n"
            "(cpu:, cpu-easy:, cpu-hard: before a rover file make it a computer player)\n"
            "starting with the menu\n",
            kMaxDirectStartRovers);
    }
    return start;
}

std::string takeReplayFile(int& argc, char** argv) {
    int at = 1;
    while (at < argc && std::strcmp(argv[at], "--replay") != 0) ++at;
    if (at >= argc) return "";
    // "--replay" followed by another option removes only itself and returns "".
    const bool named = at + 1 < argc && !isOption(argv[at + 1]);
    std::string file;
    if (named) {
        const std::filesystem::path path(argv[at + 1]);
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        file = error ? path.string() : absolute.lexically_normal().string();
    } else {
        std::printf("--replay needs a replay file; starting with the menu\n");
    }
    removeArguments(argc, argv, at, named ? 2 : 1);
    return file;
}
