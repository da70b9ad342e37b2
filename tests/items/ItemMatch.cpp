/*
 * Builds and drives a small real match for item tests. The constructor writes a flat level into
 * the temporary folder, turning world start and item points into the level's grid coordinates with
 * gridOf, then sets up one buggy per start on a test clock. add puts a new item in the match's
 * list at a point, while give hands one straight to a rover without a physics body. step and run
 * advance the shared test time, tick the clock and update the match once per frame.
 */
#include "items/ItemMatch.h"

#include "items/MineItem.h"
#include "support/GlContext.h"
#include "support/LevelFiles.h"
#include "support/TestMatch.h"

#include <cstdlib>

namespace itemtest {

namespace {

// Seven tiles make eight nodes a side across 32 units, which is 4 units per grid step.
constexpr int kTiles = 7;  // 8 x 8 nodes
constexpr float kMapSize = 32;

}  // namespace

Point gridOf(Point world) {
    const float nodes = kTiles + 1;
    // Shifts x by half the map and flips y. For example, world (-8, 0, 0) gives (8 * 8 / 32, 16 *
    // 8 / 32, 0) = (2, 4, 0).
    return {(world.x + kMapSize / 2) * nodes / kMapSize, (kMapSize / 2 - world.y) * nodes / kMapSize, world.z};
}

std::string writeFlatLevel(const testsupport::TempDir& dir, const std::vector<Point>& starts,
                           const std::vector<Point>& itemPoints) {
    auto grid = [](const std::vector<Point>& points) {
        std::vector<testsupport::GridPoint> onGrid;
        for (const Point& p : points) {
            const Point g = gridOf(p);
            onGrid.push_back({g.x, g.y, g.z});
        }
        return onGrid;
    };
    return testsupport::writeLevel(dir, "flat.opt", {kMapSize, 1, kTiles, kTiles, "", grid(starts), grid(itemPoints)},
                                   "flat_height.txt");
}

ItemMatch::ItemMatch(const std::vector<Point>& starts, const std::vector<Point>& itemPoints)
    : clock(&testsupport::testClock) {
    // The GL context must exist before setUpMatch runs.
    testsupport::ensureGlContext();
    const std::string level = writeFlatLevel(dir, starts, itemPoints);
    // Every player gets the same buggy file, one per start point.
    std::vector<const char*> rovers(starts.size(), "data/rover_buggy.opt");
    settings.setWindowSize(800, 600);
    match = testsupport::setUpMatch(static_cast<int>(starts.size()), level, rovers.data(), settings, &clock);
}

Item* ItemMatch::add(ItemKind kind, Point at) {
    Item* item = createItem(kind, *match);
    match->adoptItem(item);
    match->addItem(item);
    // The spawn point equals the placement, so anything that respawns the item brings it back
    // here.
    item->place(at.x, at.y, at.z);
    item->setSpawnPoint(at.x, at.y, at.z);
    return item;
}

Item* ItemMatch::give(ItemKind kind, int i) {
    Item* item = createItem(kind, *match);
    match->adoptItem(item);
    // The item has no body of its own while held, and its later successor spawns far from the
    // starts.
    item->setSpawnPoint(0, 12, 1);  // its successor appears out of the way
    item->releaseBody();
    rover(i).takeItem(item);
    return item;
}

void ItemMatch::step(int count) { run(count, 5); }

void ItemMatch::run(int frames, int frameMs) {
    for (int f = 0; f < frames; ++f) {
        // The shared test time moves first, so the tick and the update see the new frame length; 5
        // ms gives exactly one physics step.
        testsupport::testTime() += frameMs;
        clock.tick();
        match->update();
    }
}

bool ItemMatch::listed(const Item* item) const {
    // A linear search by pointer through the match's item list.
    for (int i = 0; i < match->getItemCount(); ++i) {
        if (match->getItem(i) == item) return true;
    }
    return false;
}

void ItemMatch::putRover(int i, Point chassis) {
    Rover& r = rover(i);
    r.positionBodies(chassis.x, chassis.y, chassis.z);
    // Each of the rover's five bodies is set upright and its linear and angular velocities
    // cleared, so the rover starts at rest.
    for (int k = 0; k < 5; ++k) {
        dBodyID body = r.getBody(k);
        Rover::setUprightRotation(body, k);
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
    }
}

Point positionOf(dBodyID body) {
    const dReal* p = dBodyGetPosition(body);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

}  // namespace itemtest
