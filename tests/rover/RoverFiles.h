// A private data folder for rover tests: a detail file with the dust switches of the test,
// a rover description file built from a table of keys, and links to the shipped models,
// sounds and images, so a rover (and a whole match) can be built from it. The test's
// working directory moves into the folder while the object lives.
#pragma once

#include "support/DataFolder.h"
#include "support/LevelFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace roverfiles {

using Keys = std::vector<std::pair<std::string, std::string>>;  // key, "t:value"

// The keys of a small test rover, in the order the rover reads them.
inline Keys testRoverKeys() {
    return {{"length", "f:1.6"},
            {"width", "f:1"},
            {"height", "f:0.5"},
            {"wheelradius", "f:0.3"},
            {"rovermass", "f:2"},
            {"wheelmass", "f:0.2"},
            {"speedlimit", "f:20"},
            {"steerspeed", "f:0.5"},
            {"steerangle", "f:0.6"},
            {"speedstep", "f:0.4"},
            {"slip1", "f:0.04"},
            {"slip2", "f:0.05"},
            {"soft_erp", "f:0.6"},
            {"soft_cfm", "f:0.005"},
            {"enginesound", "s:data/engine_buggy.wav"},
            {"enginevolume", "i:75"},
            {"crashsound", "s:data/rovercrash.wav"},
            {"crashvolume", "i:170"},
            {"rovermodel", "s:data/buggy.ms3d"},
            {"wheelmodel", "s:data/buggy_wheel.ms3d"},
            {"modelscale", "f:1"},
            {"wheelmodelscale", "f:1"},
            {"frontwheelx", "f:0.5"},
            {"frontwheely", "f:0.5"},
            {"frontwheelz", "f:0.5"},
            {"rearwheelx", "f:0.5"},
            {"rearwheely", "f:0.5"},
            {"rearwheelz", "f:0.5"},
            {"hingesuspension_erp", "f:0.3"},
            {"hingesuspension_cfm", "f:0.05"}};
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

// The shared data folder with the detail file of the test (dust and shader switches), entered
// for the life of the object, and writers for rover files and flat maps.
class DataFolder : public testsupport::DataFolder {
public:
    explicit DataFolder(int wheelDust = 1, int explosionDust = 1, int shaders = 0) {
        write("detail.opt", "test detail\n\nshaders:[i:" + std::to_string(shaders) +
                                "]\nwheeldust:[i:" + std::to_string(wheelDust) +
                                "]\nexplosiondust:[i:" + std::to_string(explosionDust) + "]\n");
        enter();
    }

    // Writes data/<name> (relative to the folder) from the keys; gives the relative path.
    std::string writeRover(const std::string& name, const Keys& keys) const {
        std::string text = "test rover\n\n";
        for (const auto& entry : keys) text += entry.first + ":[" + entry.second + "]\n";
        return write(name, text);
    }

    // Replaces a linked data file by one of the test's own.
    void replace(const std::string& name, const std::string& text) const { write(name, text); }

    // A level over the given height file (shipped or written), with start points and item
    // points in grid coordinates; gives the relative path of the level file.
    using Point = testsupport::GridPoint;
    std::string writeLevel(const std::string& name, float size, float heightFactor, int tiles,
                           const std::string& heightFile, const std::vector<Point>& starts,
                           const std::vector<Point>& items = {}) const {
        return write(name, testsupport::levelText({size, heightFactor, tiles, tiles, heightFile, starts, items}));
    }

    // A flat height file of (tiles + 1)^2 vertices at height 0.
    std::string writeFlatHeights(const std::string& name, int tiles) const {
        return write(name, testsupport::heightText(tiles, tiles));
    }
};

}  // namespace roverfiles
