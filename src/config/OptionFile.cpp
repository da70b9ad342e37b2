#include "config/OptionFile.h"

#include "app/ConsoleTexts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A line holds at most this many characters including its line end; longer lines are
// taken as several consecutive lines.
constexpr size_t kMaxLine = 399;

// Splits the file into lines the way a 400-byte line buffer reads a text file: CR LF
// counts as one line end, and a line longer than 399 characters continues as a new line.
// A NUL byte ends the text of its line, as it would for any C string.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line.push_back(c);
        if (c == '\n' || line.size() == kMaxLine) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& l : lines) {
        size_t nul = l.find('\0');
        if (nul != std::string::npos) l.resize(nul);
    }
    return lines;
}

bool isComment(const std::string& line) {
    return (line.size() > 0 && line[0] == '/') || (line.size() > 1 && line[1] == '/');
}

bool endsInBracket(const std::string& line) {
    size_t n = line.size();
    return (n >= 1 && line[n - 1] == ']') || (n >= 2 && line[n - 2] == ']');
}

bool opensText(const std::string& line) {
    static const char kOpener[] = "[s:\n";
    return line.size() >= 4 && line.compare(line.size() - 4, 4, kOpener) == 0;
}

bool closesText(const std::string& line) { return line.find("]\n") != std::string::npos; }

}  // namespace

OptionFile::OptionFile(const char* name) : cursor(-1), reportMissing(false) {
    fileName = name ? std::string(name).substr(0, kMaxLine) : std::string();
    FILE* file = name ? std::fopen(name, "rb") : nullptr;
    if (!file) return;
    read(file);
    std::fclose(file);
}

void OptionFile::read(FILE* file) {
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);

    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (isComment(line)) continue;

        const size_t colon = line.find(':');
        if (colon != std::string::npos && line.find('[') != std::string::npos && endsInBracket(line)) {
            // One-line entry: key before the first ':', type after the first '[' behind it,
            // one separator character, then the value up to the last ']'.
            const size_t open = line.find('[', colon);
            const size_t close = line.rfind(']');
            if (open == std::string::npos || close < open + 3) continue;
            entries.push_back({line.substr(0, colon), line[open + 1], line.substr(open + 3, close - open - 3)});
            continue;
        }

        if (colon != std::string::npos && opensText(line)) {
            OptionEntry entry{line.substr(0, colon), 's', std::string()};
            size_t j = i + 1;
            for (; j < lines.size(); ++j) {
                if (closesText(lines[j])) break;
                if (lines[j].empty() || lines[j].back() != '\n') {
                    // A last line without line end is not part of an unclosed text;
                    // a line cut at the length limit runs on into the next one.
                    if (j + 1 == lines.size()) break;
                }
                entry.value += lines[j];
            }
            entries.push_back(entry);
            i = j;  // the closing line yields nothing
        }
    }
}

bool OptionFile::find(const char* key) {
    bool found = false;
    if (key) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].key == key) {
                cursor = static_cast<int>(i);
                found = true;
            }
        }
    }
    if (!found && reportMissing) {
        std::printf(console::kOptionNotFound, key ? key : "", fileName.c_str());
    }
    return found;
}

bool OptionFile::first() {
    if (entries.empty()) return false;
    cursor = 0;
    return true;
}

bool OptionFile::last() {
    if (entries.empty()) return false;
    cursor = static_cast<int>(entries.size()) - 1;
    return true;
}

bool OptionFile::next() {
    if (cursor < 0 || cursor + 1 >= static_cast<int>(entries.size())) return false;
    ++cursor;
    return true;
}

bool OptionFile::previous() {
    if (cursor <= 0) return false;
    --cursor;
    return true;
}

const OptionFile::OptionEntry* OptionFile::selected() const {
    if (cursor < 0 || cursor >= static_cast<int>(entries.size())) return nullptr;
    return &entries[static_cast<size_t>(cursor)];
}

int OptionFile::getInt() const {
    const OptionEntry* e = selected();
    if (!e) return 0;
    long v = std::strtol(e->value.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double OptionFile::getFloat() const {
    const OptionEntry* e = selected();
    return e ? std::strtod(e->value.c_str(), nullptr) : 0.0;
}

const char* OptionFile::getString() const {
    const OptionEntry* e = selected();
    return e ? e->value.c_str() : "";
}

char OptionFile::getChar() const {
    const OptionEntry* e = selected();
    return (e && !e->value.empty()) ? e->value[0] : '\0';
}

bool OptionFile::isInt() const {
    const OptionEntry* e = selected();
    return e && e->type == 'i';
}

const char* OptionFile::getKey() const {
    const OptionEntry* e = selected();
    return e ? e->key.c_str() : "";
}
