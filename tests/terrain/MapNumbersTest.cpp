// Numbers of a map that the physics library cannot take: the map is not usable, and when
// its collision field is asked for, each is said with its file and key and no field is made
// (a match refuses the map). Reading says nothing of them: the menu's preview stays quiet.
// Odd numbers that the physics can take leave the map as it was.
#include "TerrainTestSupport.h"

#include "game/Physics.h"
#include "support/Console.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Level = testsupport::LevelSpec;

// One change to the default spec (size 8, hightfactor 0.5, 3 x 3 tiles), with the message it must
// produce.
struct NumbersCase {
    const char* name;
    std::function<void(Level&)> change;
    float height;         // every vertex's height in the height file
    const char* printed;  // after `Level "<level>": ` or `Height file "<height file>": `
    // Picks the message's prefix: the height file's path or the level's.
    bool inHeightFile;
};

const float kInfinity = std::numeric_limits<float>::infinity();

// Each case puts one number outside what the physics takes; for example, height 30000 times
// hightfactor 0.5 gives 15000, which is beyond 10000.
const NumbersCase kRefused[] = {
    {"size 0", [](Level& l) { l.size = 0; }, 0, "size 0 is out of range (1 to 10000)", false},
    {"size below 1", [](Level& l) { l.size = 0.5f; }, 0, "size 0.5 is out of range (1 to 10000)", false},
    {"size too large", [](Level& l) { l.size = 20000; }, 0, "size 20000 is out of range (1 to 10000)", false},
    {"size infinite", [](Level& l) { l.size = kInfinity; }, 0, "size inf is out of range", false},
    {"size not a number", [](Level& l) { l.size = std::nanf(""); }, 0, "size nan is out of range", false},
    {"height factor infinite", [](Level& l) { l.hightfactor = kInfinity; }, 0, "hightfactor inf is not a number",
     false},
    {"height infinite", [](Level&) {}, kInfinity, "vertex 0 has height inf, inf with hightfactor 0.5, beyond 10000",
     true},
    {"height too high", [](Level&) {}, 30000, "vertex 0 has height 30000, 15000 with hightfactor 0.5, beyond 10000",
     true},
    {"height factor times height", [](Level& l) { l.hightfactor = 1e5f; }, 1,
     "vertex 0 has height 1, 100000 with hightfactor 100000", true},
    {"start far east",
     [](Level& l) {
         // Start 1 maps to x = 40 * 8 / 4 - 4 = 76 and y = 4 - 1 * 2 = 2.
         l.starts = {{1, 1, 0}, {40, 1, 0}};
     },
     0, "start position 1 (p1x, p1y, p1z) lies at (76, 2, 0), beyond 12 across or 10000 up or down", false},
    {"item too high",
     [](Level& l) {
         // z = 30000 * 0.5 = 15000, while x = 1 * 2 - 4 = -2 and y = 2 stay on the map.
         l.items = {{1, 1, 30000}};
     },
     0, "item point 0 (i0x, i0y, i0z) lies at (-2, 2, 15000)", false},
    {"start not a number",
     [](Level& l) {
         // A NaN in p0x passes through the mapping and is printed as nan.
         l.starts = {{std::nanf(""), 1, 0}};
     },
     0, "start position 0 (p0x, p0y, p0z) lies at (nan, 2, 0)", false},
};

TEST_F(TerrainTest, NumbersThePhysicsCannotTakeAreSaidAndMakeTheMapUnusable) {
    ensurePhysicsInitialised();
    for (const NumbersCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        Level layout;
        c.change(layout);
        const std::string level =
            testsupport::writeLevel(dir, "level.opt", layout, "height.txt", [&](int, int) { return c.height; });
        std::string read;
        auto terrain = load(level, &read);
        // Loading alone must not say that the map cannot be used, yet isUsable already reports it.
        EXPECT_EQ(read.find("cannot be used"), std::string::npos) << read;
        EXPECT_FALSE(terrain->isUsable());
        dSpaceID space = dHashSpaceCreate(nullptr);
        // Only createCollision prints the reason. It then makes no field, so getGeom stays null
        // and ground probes return false.
        const std::string output = testsupport::printedBy([&] { terrain->createCollision(space); });
        const std::string file = c.inHeightFile ? "Height file \"" + dir.file("height.txt") : "Level \"" + level;
        EXPECT_NE(output.find(file + "\": " + c.printed), std::string::npos) << output;
        EXPECT_NE(output.find("; the map cannot be used\n"), std::string::npos) << output;
        EXPECT_EQ(terrain->getGeom(), nullptr);
        float z = 0;
        EXPECT_FALSE(terrain->groundHeightAt(0, 0, z));
        dSpaceDestroy(space);
    }
}

// Values at the limits are all accepted: size 1 and 10000, and height 20000, which gives 20000 *
// 0.5 = 10000.
const NumbersCase kKept[] = {
    {"smallest size", [](Level& l) { l.size = 1; }, 0, nullptr, false},
    {"largest size", [](Level& l) { l.size = 10000; }, 0, nullptr, false},
    {"negative height factor", [](Level& l) { l.hightfactor = -2; }, 3, nullptr, false},
    {"highest ground", [](Level&) {}, 20000, nullptr, false},
    {"points off the map but within reach",
     [](Level& l) {
         // Start (8, 8) maps to (12, -12) and start (-4, -4) to (-12, 12), exactly 12 across; the
         // item's z is -20000 * 0.5 = -10000.
         l.starts = {{-4, -4, 0}, {8, 8, 0}};
         l.items = {{2, 2, -20000}};
     },
     0, nullptr, false},
};

TEST_F(TerrainTest, OddNumbersThePhysicsCanTakeLeaveTheMapUsable) {
    ensurePhysicsInitialised();
    for (const NumbersCase& c : kKept) {
        SCOPED_TRACE(c.name);
        Level layout;
        c.change(layout);
        std::string output;
        auto terrain =
            load(testsupport::writeLevel(dir, "level.opt", layout, "height.txt", [&](int, int) { return c.height; }),
                 &output);
        EXPECT_TRUE(terrain->isUsable());
        dSpaceID space = dHashSpaceCreate(nullptr);
        output += testsupport::printedBy([&] { terrain->createCollision(space); });
        // The output gathers both loading and collision building, so neither may print anything
        // for these maps.
        EXPECT_EQ(output, "");
        EXPECT_NE(terrain->getGeom(), nullptr);
        float z = 0;
        EXPECT_TRUE(terrain->groundHeightAt(0, 0, z));
        // The ground is flat, so the probe at the centre gives height times hightfactor, for
        // example 3 * -2 = -6 for the negative factor.
        EXPECT_FLOAT_EQ(z, c.height * layout.hightfactor);
        dSpaceDestroy(space);
    }
}

}  // namespace
