#include "MenuFolder.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace menutest {

MenuFolder::MenuFolder() {
    const fs::path shipped = fs::path(ROVER_RUMBLE_SOURCE_DIR) / "data";
    fs::create_directories(fs::path(dir.path()) / "data");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        fs::create_symlink(entry.path(), fs::path(dir.path()) / "data" / entry.path().filename());
    }
}

void MenuFolder::write(const std::string& name, const std::string& text) {
    fs::remove(fs::path(dir.path()) / "data" / name);
    dir.write("data/" + name, text);
}

void MenuFolder::remove(const std::string& name) { fs::remove(fs::path(dir.path()) / "data" / name); }

// Uncompressed true colour, 32 bits, rows from the bottom, pixels stored B, G, R, A.
void MenuFolder::writePicture(const std::string& name, Rgba colour) {
    const int side = 8;
    std::vector<unsigned char> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, side, 0, side, 0, 32, 8};
    for (int i = 0; i < side * side; ++i) {
        bytes.insert(bytes.end(), {colour.b, colour.g, colour.r, colour.a});
    }
    fs::remove(fs::path(dir.path()) / "data" / name);
    dir.write("data/" + name, bytes);
}

void MenuFolder::enter() { inside = std::make_unique<testsupport::ScopedWorkingDir>(dir.path()); }

std::string controlsFile(const std::string& left, const std::string& right, const std::string& action) {
    return "controls\nwritten by a test\nforward:[i:101]\nbackward:[i:103]\nleft:[" + left + "]\nright:[" +
           right + "]\nbrake:[i:107]\naction:[" + action + "]\njump:[i:106]\n";
}

}  // namespace menutest
