// A working folder whose data/ links to every shipped data file, so a check can replace a
// single file (a controls file, a small map) and leave the rest as shipped.
#pragma once

#include "support/TempDir.h"

#include <string>

class DataFolder {
public:
    DataFolder();
    const std::string& path() const { return dir.path(); }
    // Replaces data/<name> with the given text.
    void write(const std::string& name, const std::string& text);

private:
    testsupport::TempDir dir;
};

// A controls file with the seven bindings in their order, each "i:<code>" or "c:<char>".
std::string controlsFile(const std::string& forward, const std::string& left, const std::string& right,
                         const std::string& action);
