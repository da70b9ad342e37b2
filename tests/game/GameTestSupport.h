// Matches for the match tests: a flat map written into a temporary folder, render settings
// with shaders off, and set-up with the console captured. The shipped rover files and the
// other data/ files are used as they are (the tests run in the source folder).
#pragma once

#include "game/Game.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "rover/Rover.h"
#include "support/Console.h"
#include "support/GlContext.h"
#include "support/TempDir.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

// Grid coordinates on a 15 x 15-tile map of side 32 (2 world units a tile), flat at height
// 0 (hightfactor 0.5): column 8, row 8 is the middle.
struct Point {
    float column, row, height;
};

inline std::string flatLevel(const testsupport::TempDir& dir, const std::vector<Point>& starts,
                             const std::vector<Point>& items, const std::string& name = "level.opt") {
    std::string height = "flat\nmap\nvertices 256\nc n\n\n";
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            height += "c[" + std::to_string(column) + " " + std::to_string(row) + " 0] n[0 0 1]\n";
    const std::string heightFile = dir.write(name + ".height", height);
    std::string level = "flat test level\nheader\nsize:[f:32]\nhightfactor:[f:0.5]\ntiles in x:[i:15]\n"
                        "tiles in y:[i:15]\nterrainfile:[s:" + heightFile + "]\n";
    auto points = [&](char kind, const char* countKey, const std::vector<Point>& list) {
        level += std::string(countKey) + ":[i:" + std::to_string(list.size()) + "]\n";
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string key = std::string(1, kind) + static_cast<char>('0' + i);
            level += key + "x:[f:" + std::to_string(list[i].column) + "]\n";
            level += key + "y:[f:" + std::to_string(list[i].row) + "]\n";
            level += key + "z:[f:" + std::to_string(list[i].height) + "]\n";
        }
    };
    points('p', "maxplayercount", starts);
    points('i', "itemspam", items);
    return dir.write(name, level);
}

inline const char* const kRovers[4] = {"data/rover_buggy.opt", "data/rover_scout.opt", "data/rover_crawler.opt",
                                       "data/rover_buggy.opt"};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        settings.init();
        settings.setShaders(false);
    }

    std::unique_ptr<Game> setUp(int players, const std::string& level, const char* const* rovers = kRovers,
                                std::string* output = nullptr) {
        auto game = std::make_unique<Game>();
        const std::string printed =
            testsupport::printedBy([&] { game->setup(players, level.c_str(), rovers, settings); });
        if (output) *output = printed;
        return game;
    }

    RenderSettings settings;
    testsupport::TempDir dir;
};

}  // namespace gametest
