// Reading the game's console as it grows, for the soak driver.

#include "GameProcess.h"

#include <cstdio>

// Reopens the file on each call and reads on from the offset already consumed, so only new bytes
// arrive; a missing file gives no lines and changes nothing.
std::vector<std::string> GameProcess::newLines() {
    std::vector<std::string> lines;
    FILE* in = std::fopen(outputPath().c_str(), "rb");
    if (!in) return lines;
    std::fseek(in, readUpTo, SEEK_SET);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        readUpTo += static_cast<long>(got);
        partial.append(buffer, got);
    }
    std::fclose(in);
    size_t start = 0;
    for (size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n', start)) {
        lines.push_back(partial.substr(start, end - start));
        start = end + 1;
    }
    // An unterminated tail waits here until a later read completes it.
    partial.erase(0, start);
    return lines;
}
