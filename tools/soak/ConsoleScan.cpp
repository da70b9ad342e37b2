// Console lines by kind. GL errors are the game's per-frame error names, alone on a line
// or glued to the end of a message printed without a line break. Sanitizer reports are
// recognised by the headlines the runtimes print, so ALSA's or Mesa's noise never fails
// a run. The game's own lines are matched against its console texts (app/ConsoleTexts.h),
// whole, so a line only counts when it is exactly what the game prints.

#include "ConsoleScan.h"

#include "app/ConsoleTexts.h"

#include <string>

namespace {

const char* const kSanitizerMarks[] = {"ERROR: AddressSanitizer",
                                       "ERROR: LeakSanitizer",
                                       "AddressSanitizer:DEADLYSIGNAL",
                                       "WARNING: AddressSanitizer",
                                       "runtime error:",
                                       "SUMMARY: UndefinedBehaviorSanitizer",
                                       "Tracer caught signal",
                                       "LeakSanitizer has encountered a fatal error"};

bool has(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

bool endsWith(const std::string& line, const std::string& tail) {
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

bool isGlError(const std::string& line) {
    for (const char* text : console::kGlErrors)
        if (endsWith(line, text)) return true;
    return false;
}

bool isSanitizerReport(const std::string& line) {
    for (const char* mark : kSanitizerMarks)
        if (has(line, mark)) return true;
    return false;
}

// The line is the game's console text `format` (at most one %d; its line break left out),
// with a player number where the format has its %d.
bool isTextOf(const std::string& line, const char* format, int& player) {
    std::string text = format;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t at = text.find("%d");
    player = -1;
    if (at == std::string::npos) return line == text;
    const std::string head = text.substr(0, at);
    const std::string tail = text.substr(at + 2);
    if (line.size() <= head.size() + tail.size() || line.compare(0, head.size(), head) != 0 || !endsWith(line, tail))
        return false;
    const std::string digits = line.substr(head.size(), line.size() - head.size() - tail.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    player = std::stoi(digits);
    return true;
}

ConsoleLine byText(const std::string& line) {
    const struct {
        const char* format;
        LineKind kind;
    } kTexts[] = {{console::kItemTaken, LineKind::ItemTaken},
                  {console::kWinner, LineKind::Winner},
                  {console::kDraw, LineKind::Draw},
                  {console::kPutBack, LineKind::PutBack}};
    for (const auto& text : kTexts) {
        int player = -1;
        if (isTextOf(line, text.format, player)) return {text.kind, player, {}};
    }
    return {};
}

// "new model data/buggy.ms3d" or "model exists data/buggy.ms3d": items print the same
// lines, so the caller compares the model with the rovers it chose.
ConsoleLine roverModel(const std::string& line) {
    for (const char* format : {console::kNewModel, console::kModelExists}) {
        const std::string prefix = std::string(format).substr(0, std::string(format).find("%s"));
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
    for (ConsoleLine (*scan)(const std::string&) : {byText, roverModel}) {
        ConsoleLine found = scan(line);
        if (found.kind != LineKind::Other) return found;
    }
    return {};
}
