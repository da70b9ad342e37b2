// A replay: what decides a match, so that it can be played again to the same bit.
//
// A match is decided by how it starts (map, rovers, who plays them, the controls, the seeds
// of the physics library's random numbers and of the computers, the step pacing, the clock)
// and by what reaches it afterwards, in order: key presses and releases, game controllers'
// controls, and frames, each with the frame time the step rule used. Everything else follows
// from those on the same build. The end holds the state the match reached (MatchState.h),
// so that playing it back can tell whether it came out the same.
//
// On disk it is a small text file (ReplayFile.cpp, the format in the README), written when a
// match ends. A file of another rules version (kRulesVersion) is refused: its physics or
// rules were different, and it would play another match.
#pragma once

#include "app/KeyEvent.h"
#include "game/Seat.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Raised by every change that alters the physics or the rules of play: a step, a force, an
// item, a hit, a rover's handling, the computers' driving, the end of a match. Replays and
// the kept fixtures of another number are refused.
constexpr int kRulesVersion = 1;
// The layout of the file itself.
constexpr int kReplayFormat = 1;

struct ReplayPlayerStart {
    std::string roverFile;
    Seat seat;
    KeyEvent bindings[7];  // a computer's stay unset
};

struct ReplayStart {
    std::string date;  // "YYYY-MM-DD HH:MM:SS", local time; for people, not for play
    std::string levelFile;
    std::vector<ReplayPlayerStart> players;
    uint64_t physicsSeed = 0;   // dRandSetSeed before the set-up
    uint64_t computerSeed = 0;  // Game::setSeats
    bool realtime = false;      // the detail file's step pacing
    int32_t clock = 0;          // the frame clock right after the set-up
};

// One thing that reached the match. Eight bytes, so a long match stays small in memory.
struct ReplayOp {
    enum Kind : uint8_t { Frame, Key, Control };
    Kind kind = Frame;
    bool pressed = false;  // Key, Control
    bool special = false;  // Key: a special key (value its code), else a character
    uint8_t player = 0;    // Control
    int32_t value = 0;     // Frame: frame time in ms; Key: code or character (0-255); Control: 0-6

    static ReplayOp frame(int32_t ms) { return {Frame, false, false, 0, ms}; }
    static ReplayOp key(const KeyEvent& event, bool pressed);
    static ReplayOp control(int player, int control, bool pressed);
    KeyEvent keyEvent() const;
    bool operator==(const ReplayOp& other) const;
};

// The state the match reached when the record ended.
struct ReplayEnd {
    int winner = -1;
    bool drawn = false;
    std::vector<int> points;
    uint64_t stateDigest = 0;  // MatchState digest
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayOp> ops;
    ReplayEnd end;

    // The text file; write gives false when the stream failed.
    bool write(std::ostream& out) const;
    // False with a message for people (why the file cannot be played) for anything that is
    // not a complete replay of this format and rules version.
    static bool read(std::istream& in, Replay& replay, std::string& error);
    static bool readFile(const std::string& path, Replay& replay, std::string& error);

    // The frames in ops, and the match time they add up to, in ms.
    int frameCount() const;
    int64_t duration() const;
    // "on <map> at <date>: player 0 <rover> (person), player 1 <rover> (computer, normal)"
    std::string describe() const;
};
