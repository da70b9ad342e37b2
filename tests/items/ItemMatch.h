// A small real match for item tests: a flat square map written to a temporary folder, real
// buggies, a real physics world and a test clock that runs exactly one physics step per
// frame. Positions are world coordinates; the map is 32 units wide, centred on the origin,
// with the ground at z = 0.
#pragma once

#include "app/FrameClock.h"
#include "game/Game.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "items/Item.h"
#include "rover/Rover.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace itemtest {

struct Point {
    float x, y, z;
};

// A flat level file (with its height file) for 32 x 32 units: grid point (column c, row r)
// lies at world (4c - 16, 16 - 4r).
std::string writeFlatLevel(const testsupport::TempDir& dir, const std::vector<Point>& starts,
                           const std::vector<Point>& itemPoints);

// World point -> the grid coordinates the level file wants.
Point gridOf(Point world);

class ItemMatch {
public:
    // Players start at the given world points (on the ground); no items unless asked for.
    explicit ItemMatch(const std::vector<Point>& starts = {{-8, 0, 0}, {8, 0, 0}},
                       const std::vector<Point>& itemPoints = {});

    Game& game() { return *match; }
    Player& player(int i) { return *match->getPlayer(i); }
    Rover& rover(int i) { return *match->getPlayer(i)->getRover(); }

    // A new item of the kind, listed in the match and lying at the point.
    Item* add(ItemKind kind, Point at);
    // A new item of the kind, held by player i's rover (as if taken).
    Item* give(ItemKind kind, int i);

    // One frame of 5 ms: exactly one physics step.
    void step(int count = 1);
    // Frames of the given length, moving the clock on.
    void run(int frames, int frameMs);
    bool listed(const Item* item) const;
    // Puts player i's rover with its chassis at the point, upright, at rest.
    void putRover(int i, Point chassis);

private:
    testsupport::TempDir dir;
    RenderSettings settings;
    FrameClock clock;
    std::unique_ptr<Game> match;
};

// The item's body position as floats.
Point positionOf(dBodyID body);

// A test on the default two-player match, its rovers settled on the ground.
class SettledMatchTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::ensureGlContext());
        match = std::make_unique<ItemMatch>();
        match->step(60);
    }

    std::unique_ptr<ItemMatch> match;
};

}  // namespace itemtest
