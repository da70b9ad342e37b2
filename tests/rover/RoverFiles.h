// A private data folder for rover tests: a detail file with the dust switches of the test,
// a rover description file built from a table of keys, and links to the shipped models,
// sounds and images, so a rover (and a whole match) can be built from it. The test's
// working directory moves into the folder while the object lives.
#pragma once

#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace roverfiles {

using Keys = std::vector<std::pair<std::string, std::string>>;  // key, "t:value"

// The keys of a small test rover, in the order the rover reads them.
inline Keys testRoverKeys() {
    return {{"length", "f:1.6"},          {"width", "f:1"},
            {"height", "f:0.5"},          {"wheelradius", "f:0.3"},
            {"rovermass", "f:2"},         {"wheelmass", "f:0.2"},
            {"speedlimit", "f:20"},       {"steerspeed", "f:0.5"},
            {"steerangle", "f:0.6"},      {"speedstep", "f:0.4"},
            {"slip1", "f:0.04"},          {"slip2", "f:0.05"},
            {"soft_erp", "f:0.6"},        {"soft_cfm", "f:0.005"},
            {"enginesound", "s:data/engine_buggy.wav"}, {"enginevolume", "i:75"},
            {"crashsound", "s:data/rovercrash.wav"},    {"crashvolume", "i:170"},
            {"rovermodel", "s:data/buggy.ms3d"},        {"wheelmodel", "s:data/buggy_wheel.ms3d"},
            {"modelscale", "f:1"},        {"wheelmodelscale", "f:1"},
            {"frontwheelx", "f:0.5"},     {"frontwheely", "f:0.5"},
            {"frontwheelz", "f:0.5"},     {"rearwheelx", "f:0.5"},
            {"rearwheely", "f:0.5"},      {"rearwheelz", "f:0.5"},
            {"hingesuspension_erp", "f:0.3"}, {"hingesuspension_cfm", "f:0.05"}};
}

inline Keys with(Keys keys, const std::string& key, const std::string& value) {
    for (auto& entry : keys) {
        if (entry.first == key) entry.second = value;
    }
    return keys;
}

inline Keys without(Keys keys, const std::string& key) {
    Keys kept;
    for (auto& entry : keys) {
        if (entry.first != key) kept.push_back(entry);
    }
    return kept;
}

class DataFolder {
public:
    explicit DataFolder(int wheelDust = 1, int explosionDust = 1, int shaders = 0)
        : source(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        fs::create_directories(dir.file("data"));
        for (const auto& entry : fs::directory_iterator(source / "data")) {
            const fs::path name = entry.path().filename();
            if (name == "detail.opt") continue;
            fs::create_symlink(entry.path(), dir.file("data/" + name.string()));
        }
        dir.write("data/detail.opt", "test detail\n\nshaders:[i:" + std::to_string(shaders) +
                                         "]\nwheeldust:[i:" + std::to_string(wheelDust) +
                                         "]\nexplosiondust:[i:" + std::to_string(explosionDust) + "]\n");
        cd = std::make_unique<testsupport::ScopedWorkingDir>(dir.path());
    }

    // Writes data/<name> (relative to the folder) from the keys; gives the relative path.
    std::string writeRover(const std::string& name, const Keys& keys) const {
        std::string text = "test rover\n\n";
        for (const auto& entry : keys) text += entry.first + ":[" + entry.second + "]\n";
        dir.write("data/" + name, text);
        return "data/" + name;
    }

    // Replaces a linked data file by one of the test's own.
    void replace(const std::string& name, const std::string& text) const {
        std::filesystem::remove(dir.file("data/" + name));
        dir.write("data/" + name, text);
    }

    // A level over the given height file (shipped or written), with start points and item
    // points in grid coordinates; gives the relative path of the level file.
    struct Point {
        float x, y, z;
    };
    std::string writeLevel(const std::string& name, float size, float heightFactor, int tiles,
                           const std::string& heightFile, const std::vector<Point>& starts,
                           const std::vector<Point>& items = {}) const {
        std::string text = "test level\n\n";
        text += "size:[f:" + std::to_string(size) + "]\nhightfactor:[f:" + std::to_string(heightFactor) + "]\n";
        text += "tiles in x:[i:" + std::to_string(tiles) + "]\ntiles in y:[i:" + std::to_string(tiles) + "]\n";
        text += "terrainfile:[s:" + heightFile + "]\n";
        text += "maxplayercount:[i:" + std::to_string(starts.size()) + "]\n";
        text += points('p', starts);
        text += "itemspam:[i:" + std::to_string(items.size()) + "]\n";
        text += points('i', items);
        dir.write("data/" + name, text);
        return "data/" + name;
    }

    // A flat height file of (tiles + 1)^2 vertices at height 0.
    std::string writeFlatHeights(const std::string& name, int tiles) const {
        const int count = (tiles + 1) * (tiles + 1);
        std::string text = "flat\nrow 0 first\nvertices " + std::to_string(count) + "\nc[x y z] n[n]\n\n";
        for (int row = 0; row <= tiles; ++row)
            for (int column = 0; column <= tiles; ++column)
                text += "c[" + std::to_string(column) + " " + std::to_string(row) + " 0] n[0 0 1]\n";
        dir.write("data/" + name, text);
        return "data/" + name;
    }

    const testsupport::TempDir& folder() const { return dir; }

private:
    static std::string points(char kind, const std::vector<Point>& list) {
        std::string text;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string prefix = std::string(1, kind) + static_cast<char>('0' + i);
            text += prefix + "x:[f:" + std::to_string(list[i].x) + "]\n";
            text += prefix + "y:[f:" + std::to_string(list[i].y) + "]\n";
            text += prefix + "z:[f:" + std::to_string(list[i].z) + "]\n";
        }
        return text;
    }

    std::filesystem::path source;
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedWorkingDir> cd;
};

}  // namespace roverfiles
