// Shared set-up of the terrain tests: a GL context, render settings with shaders off unless
// a test turns them on, a temporary folder for map files and console capture.
#pragma once

#include "support/LevelFiles.h"
#include "gfx/RenderSettings.h"
#include "support/Console.h"
#include "support/GlContext.h"
#include "support/TempDir.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        settings.setShaders(false);
    }

    // A preview terrain from the given level, with what it printed.
    std::unique_ptr<Terrain> load(const std::string& levelPath, std::string* output = nullptr) {
        std::unique_ptr<Terrain> terrain;
        const std::string printed =
            testsupport::printedBy([&] { terrain = std::make_unique<Terrain>(levelPath.c_str(), settings); });
        if (output) *output = printed;
        return terrain;
    }

    RenderSettings settings;
    testsupport::TempDir dir;
};
