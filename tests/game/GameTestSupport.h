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
#include "support/LevelFiles.h"
#include "support/TempDir.h"
#include "support/TestMatch.h"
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
using Point = testsupport::GridPoint;

inline std::string flatLevel(const testsupport::TempDir& dir, const std::vector<Point>& starts,
                             const std::vector<Point>& items, const std::string& name = "level.opt") {
    return testsupport::writeLevel(dir, name, {32, 0.5f, 15, 15, "", starts, items}, name + ".height");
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
        return testsupport::setUpMatch(players, level, rovers, settings, nullptr, output);
    }

    RenderSettings settings;
    testsupport::TempDir dir;
};

}  // namespace gametest
