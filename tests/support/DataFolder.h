// A working folder whose data/ links to every shipped data file, so a test can replace single
// files (a controls file, a small map, a picture) and keep the rest as shipped. A test that
// opens files by relative "data/..." names enters the folder while it needs them.
#pragma once

#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class DataFolder {
public:
    DataFolder();

    const std::string& path() const { return dir.path(); }
    const TempDir& folder() const { return dir; }
    // Replaces data/<name> (a link or a file of the test's) with the given bytes; gives the
    // relative name "data/<name>".
    std::string write(const std::string& name, const std::string& text) const;
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    void remove(const std::string& name) const;
    // Enters the folder (relative "data/..." names resolve into it) until leave or the end.
    void enter();
    void leave() { inside.reset(); }

private:
    TempDir dir;
    std::unique_ptr<ScopedWorkingDir> inside;
};

// A controls file with the seven bindings in their order; the four given ones each "i:<code>"
// or "c:<char>", backward, brake and jump as in the shipped files.
std::string controlsFile(const std::string& forward, const std::string& left, const std::string& right,
                         const std::string& action);

}  // namespace testsupport
