// The replay file: lines of text, a header of named lines, then one line per thing that
// reached the match, then the end. The reader trusts nothing: every number is checked
// against what the game can take before a match is built from it, and a file that stops
// early (no end line, fewer lines than announced) is refused. The layout is in the README.
#include "game/Replay.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

namespace {

// The exact first line; readStart refuses a file whose first line is anything else before it reads
// any number.
constexpr char kMagic[] = "rover-rumble replay";
// The most players a header may announce; readStart then reads that many pairs of player and keys
// lines.
constexpr int kMaxPlayers = 4;
// Keys per player, as in ReplayPlayerStart::bindings and Player's seven bindings; a control op's
// number must be 0 to 6.
constexpr int kControls = 7;
// Nothing the game makes comes near these; they keep a damaged file from asking for
// gigabytes or from running the clock past what it counts.
constexpr int64_t kMaxOps = 20'000'000;
// Ten minutes, the longest a single frame line may say.
constexpr int32_t kMaxFrameMs = 600'000;
// Measured before a trailing carriage return is removed.
constexpr size_t kMaxLine = 4096;
// The clock counts milliseconds in 32 bits and a result adds its display time to it.
constexpr int64_t kClockRoom = std::numeric_limits<int32_t>::max() - 60'000;

// ------------------------------------------------------------------ writing

std::string keyText(const KeyEvent& key) {
    if (!key.matches(key)) return "-";  // an unset binding matches no key, not even itself
    // Special keys are written as s and their code, characters as c and their byte from 0 to 255;
    // parseKey reads both forms back.
    if (key.isSpecial()) return "s" + std::to_string(key.getCode());
    return "c" + std::to_string(static_cast<unsigned char>(key.getChar()));
}

// The forms are "f <ms>", "k+ s<code>" or "k- c<byte>", and "c+ <player> <control>"; readOp splits
// lines into words, so the two must stay in step.
void writeOp(std::ostream& out, const ReplayOp& op) {
    switch (op.kind) {
        case ReplayOp::Frame: out << "f " << op.value << '\n'; break;
        case ReplayOp::Key: out << (op.pressed ? "k+ " : "k- ") << (op.special ? 's' : 'c') << op.value << '\n'; break;
        case ReplayOp::Control: out << (op.pressed ? "c+ " : "c- ") << int(op.player) << ' ' << op.value << '\n'; break;
    }
}

// ------------------------------------------------------------------ reading

// Reads lines one by one and splits off the first word; every failure says which line.
class Lines {
public:
    explicit Lines(std::istream& in) : in(in) {}

    bool next(std::string& error) {
        if (!std::getline(in, line)) {
            error = "the file ends early (line " + std::to_string(number + 1) + " is missing)";
            return false;
        }
        ++number;
        if (line.size() > kMaxLine) return fail(error, "line too long");
        // Makes CR LF and LF files read alike; readFile opens in binary mode, so the carriage
        // return reaches this point.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    // The line must start with `word` and a blank; the rest is returned.
    bool expect(const char* word, std::string& rest, std::string& error) {
        if (!next(error)) return false;
        const size_t n = std::strlen(word);
        // A word on its own, or followed by anything other than a blank, fails: "players 2" does
        // not pass for "player". The rest may be empty, so "date " gives an empty date.
        if (line.compare(0, n, word) != 0 || line.size() <= n || line[n] != ' ')
            return fail(error, std::string("\"") + word + "\" expected");
        rest = line.substr(n + 1);
        return true;
    }

    bool fail(std::string& error, const std::string& why) const {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    }

    const std::string& text() const { return line; }

private:
    std::istream& in;
    std::string line;
    int number = 0;
};

// Whole-word decimal numbers within [low, high].
bool parseInt(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    // Twenty characters hold any 64-bit value with its sign. The first character must be a digit
    // or a minus, so strtoll never skips blanks or takes a plus sign.
    if (text.empty() || text.size() > 20) return false;
    const char* begin = text.c_str();
    if (!(std::isdigit(static_cast<unsigned char>(begin[0])) || begin[0] == '-')) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    // Overflow sets errno, and trailing text such as "12x" leaves end short of the terminator. A
    // lone "-" converts nothing. All of these fail, as does any value outside [low, high].
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

bool parseUnsigned(const std::string& text, uint64_t& value) {
    // The first character must be a digit, so strtoull never sees the minus it would accept and
    // wrap. A value above 2^64 - 1 sets errno.
    if (text.empty() || text.size() > 20 || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    value = v;
    return true;
}

// Splits on any run of white space, so keys and op lines may use several blanks, where expect
// takes exactly one after a header word.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Reads a binding as keyText writes it: "-" for an unset key, "s<code>" for any 32-bit code,
// "c<byte>" for 0 to 255. For example, "c97" is the character of value 97, and a lone "s" fails.
bool parseKey(const std::string& text, KeyEvent& key) {
    if (text == "-") {
        key = KeyEvent();
        return true;
    }
    if (text.size() < 2 || (text[0] != 's' && text[0] != 'c')) return false;
    int64_t v = 0;
    if (text[0] == 's') {
        if (!parseInt(text.substr(1), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
            return false;
        key = KeyEvent(static_cast<int32_t>(v));
        return true;
    }
    if (!parseInt(text.substr(1), 0, 255, v)) return false;
    key = KeyEvent(static_cast<char>(static_cast<unsigned char>(v)));
    return true;
}

bool readNumber(Lines& lines, const char* word, int64_t low, int64_t high, int64_t& value, std::string& error) {
    std::string rest;
    if (!lines.expect(word, rest, error)) return false;
    if (!parseInt(rest, low, high, value))
        return lines.fail(error, std::string("\"") + word + "\" needs a number from " + std::to_string(low) + " to " +
                                     std::to_string(high));
    return true;
}

bool readPlayer(Lines& lines, ReplayPlayerStart& player, std::string& error) {
    std::string rest;
    if (!lines.expect("player", rest, error)) return false;
    // "person <rover file>" or "computer <level> <rover file>"; the file name is the rest of
    // the line, blanks and all.
    if (rest.compare(0, 7, "person ") == 0) {
        player.seat = Seat();
        player.roverFile = rest.substr(7);
    } else if (rest.compare(0, 9, "computer ") == 0) {
        // The level is the word between "computer " and the next blank; with no blank after it,
        // there is no rover file.
        const size_t blank = rest.find(' ', 9);
        if (blank == std::string::npos) return lines.fail(error, "a computer needs a level and a rover file");
        player.seat.computer = true;
        if (!computerLevelFromName(rest.substr(9, blank - 9), player.seat.level))
            return lines.fail(error, "unknown computer level");
        player.roverFile = rest.substr(blank + 1);
    } else {
        return lines.fail(error, "a player is a person or a computer");
    }
    // Catches "person " with nothing after it, and a level followed by a blank and nothing more.
    if (player.roverFile.empty()) return lines.fail(error, "no rover file");
    if (!lines.expect("keys", rest, error)) return false;
    const std::vector<std::string> keys = words(rest);
    if (keys.size() != kControls) return lines.fail(error, "seven keys expected");
    for (int k = 0; k < kControls; ++k)
        if (!parseKey(keys[static_cast<size_t>(k)], player.bindings[k])) return lines.fail(error, "bad key");
    return true;
}

// The header lines come in a fixed order: magic, format, rules, date, level, realtime,
// physics-seed, computer-seed, clock, players, then each player. A line out of place fails as soon
// as it is reached.
bool readStart(Lines& lines, ReplayStart& start, std::string& error) {
    std::string rest;
    int64_t v = 0;
    if (!lines.next(error)) return false;
    if (lines.text() != kMagic) {
        error = "not a Rover Rumble replay";
        return false;
    }
    if (!readNumber(lines, "format", 0, std::numeric_limits<int32_t>::max(), v, error)) return false;
    // Format and rules are checked before anything else is read, so a file of another version is
    // refused with the versions it carries rather than with some parse error further down.
    if (v != kReplayFormat) {
        error = "file format " + std::to_string(v) + ", this game reads format " + std::to_string(kReplayFormat);
        return false;
    }
    if (!readNumber(lines, "rules", 0, std::numeric_limits<int32_t>::max(), v, error)) return false;
    if (v != kRulesVersion) {
        error = "recorded under rules version " + std::to_string(v) + ", this game plays rules version " +
                std::to_string(kRulesVersion) + " (a match of other rules would not play the same)";
        return false;
    }
    if (!lines.expect("date", start.date, error)) return false;
    if (!lines.expect("level", start.levelFile, error)) return false;
    if (!readNumber(lines, "realtime", 0, 1, v, error)) return false;
    start.realtime = v != 0;
    if (!lines.expect("physics-seed", rest, error)) return false;
    if (!parseUnsigned(rest, start.physicsSeed)) return lines.fail(error, "bad physics seed");
    if (!lines.expect("computer-seed", rest, error)) return false;
    if (!parseUnsigned(rest, start.computerSeed)) return lines.fail(error, "bad computer seed");
    // The clock begins at most kClockRoom, and Replay::read holds the start clock plus every frame
    // time to the same bound.
    if (!readNumber(lines, "clock", 0, kClockRoom, v, error)) return false;
    start.clock = static_cast<int32_t>(v);
    if (!readNumber(lines, "players", 1, kMaxPlayers, v, error)) return false;
    start.players.assign(static_cast<size_t>(v), ReplayPlayerStart());
    for (auto& player : start.players)
        if (!readPlayer(lines, player, error)) return false;
    return true;
}

bool readOp(Lines& lines, int players, ReplayOp& op, std::string& error) {
    if (!lines.next(error)) return false;
    const std::string& text = lines.text();
    const std::vector<std::string> w = words(text);
    int64_t v = 0, p = 0;
    if (w.size() == 2 && w[0] == "f") {
        if (!parseInt(w[1], 0, kMaxFrameMs, v)) return lines.fail(error, "bad frame time");
        op = ReplayOp::frame(static_cast<int32_t>(v));
        return true;
    }
    if (w.size() == 2 && (w[0] == "k+" || w[0] == "k-")) {
        KeyEvent key;
        // An unset key cannot be pressed or released, so "-" is refused here even though a keys
        // line accepts it.
        if (w[1] == "-" || !parseKey(w[1], key)) return lines.fail(error, "bad key");
        op = ReplayOp::key(key, w[0] == "k+");
        return true;
    }
    if (w.size() == 3 && (w[0] == "c+" || w[0] == "c-")) {
        // With two players, "c+ 1 6" is accepted, while "c+ 2 0" and any control above 6 are
        // refused.
        if (!parseInt(w[1], 0, players - 1, p) || !parseInt(w[2], 0, kControls - 1, v))
            return lines.fail(error, "bad controller control");
        op = ReplayOp::control(static_cast<int>(p), static_cast<int>(v), w[0] == "c+");
        return true;
    }
    return lines.fail(error, "unknown line");
}

bool readEnd(Lines& lines, int players, ReplayEnd& end, std::string& error) {
    std::string rest;
    if (!lines.expect("end", rest, error)) return false;
    // "winner <i> drawn <0|1> points <p>... state <16 hex digits>"
    const std::vector<std::string> w = words(rest);
    // Two words each for winner and drawn, one for "points", one per player, then "state" and the
    // digest. With two players that is 4 + 1 + 2 + 2 = 9 words.
    const size_t expected = 4 + 1 + static_cast<size_t>(players) + 2;
    if (w.size() != expected || w[0] != "winner" || w[2] != "drawn" || w[4] != "points" || w[expected - 2] != "state")
        return lines.fail(error, "bad end line");
    int64_t v = 0;
    // Besides the players' indexes, -1 (ReplayEnd's default) is accepted.
    if (!parseInt(w[1], -1, players - 1, v)) return lines.fail(error, "bad winner");
    end.winner = static_cast<int>(v);
    if (!parseInt(w[3], 0, 1, v)) return lines.fail(error, "bad draw flag");
    end.drawn = v != 0;
    end.points.clear();
    for (int i = 0; i < players; ++i) {
        if (!parseInt(w[5 + static_cast<size_t>(i)], 0, 1000, v)) return lines.fail(error, "bad points");
        end.points.push_back(static_cast<int>(v));
    }
    const std::string& digest = w[expected - 1];
    // Exactly 16 lowercase hex digits, the form write produces. Sixteen digits always fit in 64
    // bits, so strtoull needs no overflow check.
    if (digest.size() != 16 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
        return lines.fail(error, "bad state digest");
    end.stateDigest = std::strtoull(digest.c_str(), nullptr, 16);
    return true;
}

}  // namespace

// A character is stored as its unsigned byte, 0 to 255, so a char above 127 never becomes
// negative; keyEvent converts it back to char.
ReplayOp ReplayOp::key(const KeyEvent& event, bool pressed) {
    ReplayOp op;
    op.kind = Key;
    op.pressed = pressed;
    op.special = event.isSpecial();
    op.value = event.isSpecial() ? event.getCode() : static_cast<unsigned char>(event.getChar());
    return op;
}

ReplayOp ReplayOp::control(int player, int control, bool pressed) {
    ReplayOp op;
    op.kind = Control;
    op.pressed = pressed;
    op.player = static_cast<uint8_t>(player);
    op.value = control;
    return op;
}

KeyEvent ReplayOp::keyEvent() const {
    return special ? KeyEvent(value) : KeyEvent(static_cast<char>(static_cast<unsigned char>(value)));
}

// Compares all five fields, including those a kind leaves unused, such as player for a Key op.
bool ReplayOp::operator==(const ReplayOp& other) const {
    return kind == other.kind && pressed == other.pressed && special == other.special && player == other.player &&
           value == other.value;
}

// Writes the header, then the ops count and its lines, then the end line. Points missing from
// end.points are written as 0, so the end line always carries one per player.
bool Replay::write(std::ostream& out) const {
    out << kMagic << '\n'
        << "format " << kReplayFormat << '\n'
        << "rules " << kRulesVersion << '\n'
        << "date " << start.date << '\n'
        << "level " << start.levelFile << '\n'
        << "realtime " << (start.realtime ? 1 : 0) << '\n'
        << "physics-seed " << start.physicsSeed << '\n'
        << "computer-seed " << start.computerSeed << '\n'
        << "clock " << start.clock << '\n'
        << "players " << start.players.size() << '\n';
    for (const ReplayPlayerStart& player : start.players) {
        if (player.seat.computer)
            out << "player computer " << computerLevelName(player.seat.level) << ' ' << player.roverFile << '\n';
        else
            out << "player person " << player.roverFile << '\n';
        out << "keys";
        for (const KeyEvent& key : player.bindings) out << ' ' << keyText(key);
        out << '\n';
    }
    out << "ops " << ops.size() << '\n';
    for (const ReplayOp& op : ops) writeOp(out, op);
    char digest[17];
    // Zero-padded to 16 lowercase hex digits, the only form readEnd accepts.
    std::snprintf(digest, sizeof digest, "%016" PRIx64, end.stateDigest);
    out << "end winner " << end.winner << " drawn " << (end.drawn ? 1 : 0) << " points";
    for (size_t i = 0; i < start.players.size(); ++i) out << ' ' << (i < end.points.size() ? end.points[i] : 0);
    out << " state " << digest << '\n';
    // Flushing first lets the returned stream state cover buffered output too.
    out.flush();
    return static_cast<bool>(out);
}

// Parses into a local Replay and moves it out only on success, so replay keeps its old value after
// any failure.
bool Replay::read(std::istream& in, Replay& replay, std::string& error) {
    Replay read;
    Lines lines(in);
    if (!readStart(lines, read.start, error)) return false;
    int64_t count = 0;
    if (!readNumber(lines, "ops", 0, kMaxOps, count, error)) return false;
    // The count may lie; the lines that follow decide.
    read.ops.reserve(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
    const int players = static_cast<int>(read.start.players.size());
    // Frame times are summed in 64 bits from the start clock. A start clock of 1,000 plus 3,000
    // frames of 16 ms reaches 49,000, far below kClockRoom.
    int64_t clock = read.start.clock;
    for (int64_t i = 0; i < count; ++i) {
        ReplayOp op;
        if (!readOp(lines, players, op, error)) return false;
        if (op.kind == ReplayOp::Frame) {
            clock += op.value;
            if (clock > kClockRoom) return lines.fail(error, "the match runs longer than the clock counts");
        }
        read.ops.push_back(op);
    }
    if (!readEnd(lines, players, read.end, error)) return false;
    std::string extra;
    // After the end line, either the end of the stream or one empty line passes; a non-empty next
    // line is refused.
    if (std::getline(in, extra) && !extra.empty()) {
        error = "text after the end line";
        return false;
    }
    replay = std::move(read);
    return true;
}

bool Replay::readFile(const std::string& path, Replay& replay, std::string& error) {
    // Binary mode leaves line endings as written; Lines::next strips the carriage return itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    return read(in, replay, error);
}

// Counts frame ops. duration sums their values in 64 bits, so many long frames cannot overflow it.
int Replay::frameCount() const {
    int n = 0;
    for (const ReplayOp& op : ops) n += op.kind == ReplayOp::Frame;
    return n;
}

int64_t Replay::duration() const {
    int64_t ms = 0;
    for (const ReplayOp& op : ops)
        if (op.kind == ReplayOp::Frame) ms += op.value;
    return ms;
}

std::string Replay::describe() const {
    std::string text = "on " + start.levelFile + " at " + start.date + ":";
    for (size_t i = 0; i < start.players.size(); ++i) {
        const ReplayPlayerStart& player = start.players[i];
        text += (i ? ", player " : " player ") + std::to_string(i) + " " + player.roverFile;
        text += player.seat.computer ? std::string(" (computer, ") + computerLevelName(player.seat.level) + ")"
                                     : std::string(" (person)");
    }
    return text;
}
