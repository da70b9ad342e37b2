// Private X displays for the end-to-end tests.

#include "PrivateDisplay.h"

#include <cstdio>
#include <sstream>

// Xvfb picks a free display and writes its number to the descriptor given with -displayfd.
// Without -noreset it resets whenever its last client leaves (an xdotool call, a game that
// ended), and a game connecting during the reset fails to open the display.
PrivateDisplay::PrivateDisplay(const std::string& scratch)
    : server({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, "/", {},
             scratch + "/xvfb.out") {
    pollUntil(kStartupTimeoutMs, [&] {
        std::istringstream lines(server.output());
        for (std::string line; std::getline(lines, line);) {
            if (!lines.eof() && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                display = ":" + line;
                return true;
            }
        }
        return !server.running();
    });
    // The number comes as soon as the server has its sockets; wait until it answers.
    if (!display.empty() && !pollUntil(kStartupTimeoutMs, [&] { return !run("xdotool getdisplaygeometry").empty(); })) {
        display.clear();
    }
}

std::string PrivateDisplay::run(const std::string& command) const {
    const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return std::string();
    std::string out;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
    return out;
}
