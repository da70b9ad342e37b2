// The match relies on ODE's hash space to report a rover-terrain pair with the rover's
// (small) sub-space first: rovers handle only pairs in which they come first.
#include "TerrainTestSupport.h"
#include "game/Physics.h"

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<dGeomID, dGeomID>>;

void record(void* data, dGeomID o1, dGeomID o2) { static_cast<Pairs*>(data)->emplace_back(o1, o2); }

// A rover's space as the rovers make it: a simple space with its chassis box.
dSpaceID roverSizedSpace(dSpaceID parent, float x, float y, float z) {
    dSpaceID space = dSimpleSpaceCreate(parent);
    dGeomID box = dCreateBox(space, 1.5, 1, 0.5);
    dGeomSetPosition(box, x, y, z);
    return space;
}

TEST_F(TerrainTest, TheHashSpaceReportsARoverSizedSpaceBeforeTheTerrain) {
    ensurePhysicsInitialised();
    const float half = 26;  // crater: size 52
    const float points[][2] = {{0, 0}, {-half + 1, half - 1}, {half - 1, -half + 1}, {half - 0.5f, 0}, {-10, 17}};
    for (bool roverFirst : {true, false}) {
        for (const auto& p : points) {
            SCOPED_TRACE(::testing::Message()
                         << (roverFirst ? "rover made first" : "terrain made first") << " at " << p[0] << ", " << p[1]);
            dSpaceID match = dHashSpaceCreate(nullptr);
            dSpaceID rover = roverFirst ? roverSizedSpace(match, p[0], p[1], 0) : nullptr;
            auto terrain = load("data/level_crater.opt");
            terrain->createCollision(match);
            float ground = 0;
            ASSERT_TRUE(terrain->groundHeightAt(p[0], p[1], ground));
            if (!rover)
                rover = roverSizedSpace(match, p[0], p[1], ground);
            else
                dGeomSetPosition(dSpaceGetGeom(rover, 0), p[0], p[1], ground);
            Pairs pairs;
            dSpaceCollide(match, &pairs, record);
            ASSERT_EQ(pairs.size(), 1u);
            EXPECT_EQ(pairs[0].first, reinterpret_cast<dGeomID>(rover));
            EXPECT_EQ(pairs[0].second, reinterpret_cast<dGeomID>(terrain->getSpace()));
            terrain.reset();
            dSpaceDestroy(match);
        }
    }
}

}  // namespace
