// Console lines by kind. GL errors are the game's per-frame error names, alone on a line
// or glued to the end of a message printed without a line break. Sanitizer reports are
// recognised by the headlines the runtimes print, so ALSA's or Mesa's noise never fails
// a run.

#include "ConsoleScan.h"

#include <cstdio>

namespace {

const char* const kGlErrorTexts[] = {"GL_INVALID_ENUM",    "GL_INVALID_VALUE",  "GGL_INVALID_OPERATION",
                                     "GL_STACK_OVERFLOW",  "GL_STACK_UNDERFLOW", "GL_OUT_OF_MEMORY"};

const char* const kSanitizerMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "AddressSanitizer:DEADLYSIGNAL",
                                       "WARNING: AddressSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer",
                                       "Tracer caught signal", "LeakSanitizer has encountered a fatal error"};

bool has(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

bool endsWith(const std::string& line, const std::string& tail) {
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

bool isGlError(const std::string& line) {
    for (const char* text : kGlErrorTexts)
        if (endsWith(line, text)) return true;
    return false;
}

bool isSanitizerReport(const std::string& line) {
    for (const char* mark : kSanitizerMarks)
        if (has(line, mark)) return true;
    return false;
}

// "player 1 hat item aufgenommen"
ConsoleLine itemTaken(const std::string& line) {
    int player = -1;
    char tail[32] = {};
    if (std::sscanf(line.c_str(), "player %d hat item %31s", &player, tail) == 2 && std::string(tail) == "aufgenommen")
        return {LineKind::ItemTaken, player, {}};
    return {};
}

// "PLAYER 0 HAT GEWONNEN - GAME OVER"
ConsoleLine winner(const std::string& line) {
    int player = -1;
    if (std::sscanf(line.c_str(), "PLAYER %d HAT GEWONNEN", &player) == 1 && has(line, "GAME OVER"))
        return {LineKind::Winner, player, {}};
    return {};
}

// "NOBODY HAT GEWONNEN - GAME OVER": the last two went out together, or the one player.
ConsoleLine draw(const std::string& line) {
    if (line.compare(0, 20, "NOBODY HAT GEWONNEN ") == 0 && has(line, "GAME OVER")) return {LineKind::Draw, -1, {}};
    return {};
}

// "player 1 put back at its start"
ConsoleLine putBack(const std::string& line) {
    int player = -1;
    char tail[32] = {};
    if (std::sscanf(line.c_str(), "player %d put back at its %31s", &player, tail) == 2 && std::string(tail) == "start")
        return {LineKind::PutBack, player, {}};
    return {};
}

// "new model data/buggy.ms3d" or "model exists data/buggy.ms3d": items print the same
// lines, so the caller compares the model with the rovers it chose.
ConsoleLine roverModel(const std::string& line) {
    for (const std::string prefix : {"new model ", "model exists "}) {
        if (line.compare(0, prefix.size(), prefix) == 0 && line.size() > prefix.size())
            return {LineKind::RoverModel, -1, line.substr(prefix.size())};
    }
    return {};
}

}  // namespace

ConsoleLine scanLine(const std::string& raw) {
    const std::string line = endsWith(raw, "\r") ? raw.substr(0, raw.size() - 1) : raw;
    if (isSanitizerReport(line)) return {LineKind::SanitizerReport, -1, {}};
    if (isGlError(line)) return {LineKind::GlError, -1, {}};
    for (ConsoleLine (*scan)(const std::string&) : {itemTaken, winner, draw, putBack, roverModel}) {
        ConsoleLine found = scan(line);
        if (found.kind != LineKind::Other) return found;
    }
    return {};
}
