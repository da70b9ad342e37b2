/*
 * Saves a finished replay as a file in the user's data folder, named from its date, level and
 * rovers. saveReplay writes the text to a ".part" file beside the target and renames it to the
 * final name only after writing succeeded. It then deletes the oldest replays beyond kReplaysKept.
 * Every failure is printed and yields an empty string; success yields the path written.
 */
#include "game/ReplayFolder.h"

#include "game/Replay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kExtension[] = ".replay";

// The stem of a data file without its kind: "data/level_dunes.opt" -> "dunes".
std::string shortName(const std::string& file, const std::string& kind) {
    // The kind prefix is stripped only when something is left after it. Every other character
    // outside letters, digits, '-' and '_' becomes '-', the result is cut at 24 characters, and an
    // empty result becomes "x".
    std::string stem = fs::path(file).stem().string();
    if (stem.compare(0, kind.size(), kind) == 0 && stem.size() > kind.size()) stem.erase(0, kind.size());
    std::string clean;
    for (char c : stem) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        clean += plain ? c : '-';
        if (clean.size() >= 24) break;
    }
    return clean.empty() ? "x" : clean;
}

void report(const std::string& where, const std::string& why) {
    std::printf("Replay not saved in \"%s\": %s\n", where.c_str(), why.c_str());
}

// Oldest first: by the time last written, then by name (the date leads it).
void removeOldReplays(const fs::path& folder) {
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> replays;
    // A failing directory read ends the scan, and the replays found up to then are still pruned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != kExtension || !it->is_regular_file(error)) continue;
        replays.emplace_back(it->last_write_time(error), it->path());
    }
    if (replays.size() <= static_cast<size_t>(kReplaysKept)) return;
    std::sort(replays.begin(), replays.end());
    // With kReplaysKept + 2 replays, the first two after sorting are removed.
    for (size_t i = 0; i + kReplaysKept < replays.size(); ++i) fs::remove(replays[i].second, error);
}

}  // namespace

std::string replayFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only absolute paths count: a relative or empty variable falls through to HOME, and an empty
    // result means no folder.
    if (data && data[0] == '/') return std::string(data) + "/rover-rumble/replays";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/rover-rumble/replays";
    return "";
}

std::string replayFileName(const Replay& replay) {
    std::string date = replay.start.date;
    // A "YYYY-MM-DD HH:MM:SS" date becomes "YYYY-MM-DD_HH-MM-SS", which shortName keeps whole.
    for (char& c : date) c = (c == ' ') ? '_' : (c == ':') ? '-' : c;
    std::string name = shortName(date, "") + "_" + shortName(replay.start.levelFile, "level_") + "_";
    for (size_t i = 0; i < replay.start.players.size(); ++i) {
        const auto& player = replay.start.players[i];
        if (i) name += "-vs-";
        if (player.seat.computer) name += "cpu-";
        name += shortName(player.roverFile, "rover_");
    }
    return name + kExtension;
}

std::string saveReplay(const Replay& replay) {
    const std::string folder = replayFolder();
    if (folder.empty()) {
        report("~/.local/share/rover-rumble/replays", "neither XDG_DATA_HOME nor HOME names a folder");
        return "";
    }
    return saveReplay(replay, folder);
}

std::string saveReplay(const Replay& replay, const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        report(folder, error.message());
        return "";
    }
    const std::string name = replayFileName(replay);
    // A taken name gets -2, -3 and so on before the extension, until a free name turns up or n
    // reaches 100.
    fs::path path = fs::path(folder) / name;
    // Two matches ended within a second: the later one gets a number.
    for (int n = 2; fs::exists(path, error) && n < 100; ++n)
        path = fs::path(folder) /
               (name.substr(0, name.size() - (sizeof kExtension - 1)) + "-" + std::to_string(n) + kExtension);
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        // If opening or writing fails, the partial file is closed and removed so no ".part" is
        // left behind.
        if (!out || !replay.write(out)) {
            out.close();
            fs::remove(part, error);
            report(folder, "the file could not be written");
            return "";
        }
    }
    fs::rename(part, path, error);
    if (error) {
        // The message is copied before remove reuses error.
        const std::string why = error.message();
        fs::remove(part, error);
        report(folder, why);
        return "";
    }
    removeOldReplays(folder);
    return path.string();
}
