// The command line of a developer tool, walked in order: options with a value
// (`--frames 300`), switches (`--quick`) and plain words. An option given last, without its
// value, is an unknown word; a tool that meets one prints its usage and exits with usage().
#pragma once

#include <cstdio>
#include <cstring>

namespace devsupport {

class CommandLine {
public:
    CommandLine(int argc, char** argv, const char* usageText) : argc(argc), argv(argv), usageText(usageText) {}

    // Moves to the next argument; false when none is left.
    bool next() { return ++at < argc; }
    const char* word() const { return argv[at]; }
    bool is(const char* name) const { return std::strcmp(argv[at], name) == 0; }
    // When the argument is option `name` and a value follows, moves on to the value and
    // gives it; null otherwise.
    const char* value(const char* name) { return is(name) && at + 1 < argc ? argv[++at] : nullptr; }

    // Prints the usage text on stderr; gives the exit status of a wrong command line.
    int usage() const {
        std::fputs(usageText, stderr);
        return 2;
    }

private:
    int argc;
    char** argv;
    const char* usageText;
    int at = 0;
};

}  // namespace devsupport
