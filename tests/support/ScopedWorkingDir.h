// Changes the process's working directory for the life of the object, for code that opens
// files by relative names ("data/..."). The old directory comes back when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& dir) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedWorkingDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path previous;
};

}  // namespace testsupport
