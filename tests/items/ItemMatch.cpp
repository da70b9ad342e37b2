#include "items/ItemMatch.h"

#include "items/MineItem.h"
#include "support/GlContext.h"

#include <cstdlib>
#include <sstream>

namespace itemtest {

namespace {

constexpr int tiles = 7;  // 8 x 8 nodes
constexpr float mapSize = 32;
int32_t clockNow = 1000;

}  // namespace

int32_t testClock() { return clockNow; }
void setTestClock(int32_t ms) { clockNow = ms; }

Point gridOf(Point world) {
    const float nodes = tiles + 1;
    return {(world.x + mapSize / 2) * nodes / mapSize, (mapSize / 2 - world.y) * nodes / mapSize, world.z};
}

std::string writeFlatLevel(const testsupport::TempDir& dir, const std::vector<Point>& starts,
                           const std::vector<Point>& itemPoints) {
    std::ostringstream height;
    const int nodes = tiles + 1;
    height << "flat\nheights\nvertices " << nodes * nodes << "\nc[column row height] n[normal]\n\n";
    for (int row = 0; row < nodes; ++row) {
        for (int column = 0; column < nodes; ++column) {
            height << "c[" << column << " " << row << " 0] n[0 0 1]\n";
        }
    }
    const std::string heightFile = dir.write("flat_height.txt", height.str());

    std::ostringstream level;
    level << "flat test level\n\nsize:[f:" << mapSize << "]\nhightfactor:[f:1]\n"
          << "tiles in x:[i:" << tiles << "]\ntiles in y:[i:" << tiles << "]\n"
          << "terrainfile:[s:" << heightFile << "]\nmaxplayercount:[i:" << starts.size() << "]\n";
    auto writePoints = [&](char letter, const std::vector<Point>& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            const Point g = gridOf(points[i]);
            const char digit = static_cast<char>('0' + i);
            level << letter << digit << "x:[f:" << g.x << "]\n"
                  << letter << digit << "y:[f:" << g.y << "]\n"
                  << letter << digit << "z:[f:" << g.z << "]\n";
        }
    };
    writePoints('p', starts);
    level << "itemspam:[i:" << itemPoints.size() << "]\n";
    writePoints('i', itemPoints);
    return dir.write("flat.opt", level.str());
}

ItemMatch::ItemMatch(const std::vector<Point>& starts, const std::vector<Point>& itemPoints)
    : clock(testClock) {
    testsupport::ensureGlContext();
    const std::string level = writeFlatLevel(dir, starts, itemPoints);
    std::vector<const char*> rovers(starts.size(), "data/rover_buggy.opt");
    settings.setWindowSize(800, 600);
    match = new Game();
    match->setup(static_cast<int>(starts.size()), level.c_str(), rovers.data(), settings);
    match->setFrameClock(&clock);
    clock.reset();
}

ItemMatch::~ItemMatch() { delete match; }

Item* ItemMatch::add(ItemKind kind, Point at) {
    Item* item = createItem(kind, *match);
    match->adoptItem(item);
    match->addItem(item);
    item->place(at.x, at.y, at.z);
    item->setSpawnPoint(at.x, at.y, at.z);
    return item;
}

Item* ItemMatch::give(ItemKind kind, int i) {
    Item* item = createItem(kind, *match);
    match->adoptItem(item);
    item->setSpawnPoint(0, 12, 1);  // its successor appears out of the way
    item->releaseBody();
    rover(i).takeItem(item);
    return item;
}

void ItemMatch::step(int count) { run(count, 5); }

void ItemMatch::run(int frames, int frameMs) {
    for (int f = 0; f < frames; ++f) {
        clockNow += frameMs;
        clock.tick();
        match->update();
    }
}

bool ItemMatch::listed(const Item* item) const {
    for (int i = 0; i < match->getItemCount(); ++i) {
        if (match->getItem(i) == item) return true;
    }
    return false;
}

void ItemMatch::putRover(int i, Point chassis) {
    Rover& r = rover(i);
    r.positionBodies(chassis.x, chassis.y, chassis.z);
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
