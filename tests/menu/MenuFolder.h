// A working folder for menu checks: data/ holds links to every shipped data file, and a
// check can replace any of them with its own (a controls file, an empty list, a plain
// coloured picture). The process works inside the folder while the object lives.
#pragma once

#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>

namespace menutest {

struct Rgba {
    uint8_t r, g, b, a;
};

class MenuFolder {
public:
    MenuFolder();

    // Replaces data/<name> with the given text.
    void write(const std::string& name, const std::string& text);
    void remove(const std::string& name);
    // Replaces data/<name> with a 32-bit TGA picture of one colour.
    void writePicture(const std::string& name, Rgba colour);
    // Enters the folder (relative "data/..." names resolve into it) until leave or the end.
    void enter();
    void leave() { inside.reset(); }

private:
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedWorkingDir> inside;
};

// A controls file with the given left, right and action entries ("i:100", "c:a", ...).
std::string controlsFile(const std::string& left, const std::string& right, const std::string& action);

}  // namespace menutest
