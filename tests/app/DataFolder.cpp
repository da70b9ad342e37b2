/*
 * Builds a temporary working folder whose data/ holds one symbolic link per entry of the source
 * tree's data folder, so a test can replace a single file by swapping its link for real text.
 */
#include "DataFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

DataFolder::DataFolder() {
    fs::create_directories(fs::path(dir.path()) / "data");
    for (const auto& entry : fs::directory_iterator(fs::path(ROVER_RUMBLE_SOURCE_DIR) / "data")) {
        fs::create_symlink(entry.path(), fs::path(dir.path()) / "data" / entry.path().filename());
    }
}

void DataFolder::write(const std::string& name, const std::string& text) {
    // The link is removed first, so the text is written as a new file in the temporary folder.
    fs::remove(fs::path(dir.path()) / "data" / name);
    dir.write("data/" + name, text);
}

std::string controlsFile(const std::string& forward, const std::string& left, const std::string& right,
                         const std::string& action) {
    return "controls\nwritten by a test\nforward:[" + forward + "]\nbackward:[i:103]\nleft:[" + left +
           "]\nright:[" + right + "]\nbrake:[i:107]\naction:[" + action + "]\njump:[i:106]\n";
}
