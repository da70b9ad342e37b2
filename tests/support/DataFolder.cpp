/*
 * Builds a test folder whose data/ starts as one link per entry of the source tree's data folder.
 * write and remove then swap single names for files of the folder's own. enter keeps a
 * ScopedWorkingDir in a member until leave or destruction restores the earlier directory.
 */
#include "support/DataFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace testsupport {

DataFolder::DataFolder() {
    fs::create_directories(fs::path(dir.path()) / "data");
    for (const auto& entry : fs::directory_iterator(fs::path(ROVER_RUMBLE_SOURCE_DIR) / "data")) {
        fs::create_symlink(entry.path(), fs::path(dir.path()) / "data" / entry.path().filename());
    }
}

std::string DataFolder::write(const std::string& name, const std::string& text) const {
    return write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string DataFolder::write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    remove(name);
    dir.write("data/" + name, bytes);
    return "data/" + name;
}

// fs::remove deletes a link itself, not the shipped file it points to, and returns false for a
// missing name.
void DataFolder::remove(const std::string& name) const { fs::remove(fs::path(dir.path()) / "data" / name); }

void DataFolder::enter() { inside = std::make_unique<ScopedWorkingDir>(dir.path()); }

std::string controlsFile(const std::string& forward, const std::string& left, const std::string& right,
                         const std::string& action) {
    return "controls\nwritten by a test\nforward:[" + forward + "]\nbackward:[i:103]\nleft:[" + left + "]\nright:[" +
           right + "]\nbrake:[i:107]\naction:[" + action + "]\njump:[i:106]\n";
}

}  // namespace testsupport
