// The driver's ground: the same surface the wheels touch, on every shipped map, and a map
// without ground has nothing to stand on.
#include "ai/GroundMap.h"

#include "game/Game.h"
#include "gfx/RenderSettings.h"
#include "support/GlContext.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each shipped level is set up with one buggy, and the GroundMap built from its terrain must
// answer the same heights as the terrain's own query at 300 random points.
TEST(GroundMap, HeightsAreTheCollisionSurfaceOnEveryShippedMap) {
    REQUIRE_GL();
    for (const char* level : {"data/level_dunes.opt", "data/level_crater.opt", "data/level_mesa.opt"}) {
        Game game;
        RenderSettings settings;
        settings.setShaders(false);
        const char* rovers[] = {"data/rover_buggy.opt"};
        // Setup's printed lines are captured and dropped so they stay out of the test output.
        testing::internal::CaptureStdout();
        game.setup(1, level, rovers, settings);
        testing::internal::GetCapturedStdout();
        const Terrain& terrain = *game.getTerrain();
        const GroundMap ground(terrain);
        ASSERT_TRUE(ground.hasGround()) << level;
        EXPECT_FLOAT_EQ(ground.getHalfSize(), terrain.getSize() / 2) << level;
        // A fixed seed draws the same points on every run.
        std::mt19937 points(7);
        // Points stay 0.01 inside each map edge.
        std::uniform_real_distribution<float> across(-terrain.getSize() / 2 + 0.01f, terrain.getSize() / 2 - 0.01f);
        for (int i = 0; i < 300; ++i) {
            const float x = across(points), y = across(points);
            float z = 0;
            // The terrain writes its height into z only when it answers; a point it cannot answer
            // ends this level's checks.
            ASSERT_TRUE(terrain.groundHeightAt(x, y, z)) << level << " " << x << "," << y;
            EXPECT_NEAR(ground.heightAt(x, y), z, 2e-3f) << level << " at " << x << "," << y;
        }
    }
}

}  // namespace
