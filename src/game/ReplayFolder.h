// Where replays go: $XDG_DATA_HOME/rover-rumble/replays/, or ~/.local/share/rover-rumble/
// replays/ where XDG_DATA_HOME is not set (or not an absolute path, which the XDG rules say
// to ignore). The first file the game writes at all.
//
// A replay is named by its date, map and players
// ("2026-12-17_01-40-12_dunes_buggy-vs-cpu-scout.replay"), written whole under a temporary name and then renamed, so the folder
// never holds half a replay; the last kReplaysKept are kept, older ones are removed. A
// failure prints one console line and changes nothing else.
#pragma once

#include <string>

struct Replay;

constexpr int kReplaysKept = 20;

// Empty when neither XDG_DATA_HOME nor HOME gives a folder.
std::string replayFolder();
// "<date>_<map>_<rover>-vs-<rover>.replay", only letters, digits, '-' and '_'.
std::string replayFileName(const Replay& replay);
// The path written, or empty after the console line.
std::string saveReplay(const Replay& replay);
std::string saveReplay(const Replay& replay, const std::string& folder);
