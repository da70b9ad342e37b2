// The collision field against the drawn surface, and bodies in a real ODE world.
#include "DrawnSurface.h"
#include "TerrainTestSupport.h"
#include "game/Physics.h"

#include <random>

namespace {

class TerrainCollisionTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        ensurePhysicsInitialised();
        space = dHashSpaceCreate(nullptr);
    }
    void TearDown() override {
        terrain.reset();
        if (space) dSpaceDestroy(space);
    }

    void build(const std::string& level) {
        terrain = load(level);
        terrain->createCollision(space);
        ASSERT_NE(terrain->getGeom(), nullptr);
    }

    // A 15 x 15 tile map of random heights, so every cell is a bent quad.
    std::string bumpyLevel(unsigned seed) {
        std::mt19937 random(seed);
        std::vector<float> h(16 * 16);
        for (float& v : h) v = float(random() % 9) * 0.5f;
        testsupport::LevelSpec layout;
        layout.size = 30;
        layout.hightfactor = 0.4f;
        layout.tilesX = layout.tilesY = 15;
        return testsupport::writeLevel(dir, "level.opt", layout, "height.txt",
                                       [&](int c, int r) { return h[size_t(r * 16 + c)]; });
    }

    // Compares collision and drawn heights at many points of the drawn area.
    void expectCollisionOnDrawing(int samples) {
        const auto triangles = drawnTriangles(*terrain);
        const int tiles = terrain->getTilesX();
        ASSERT_EQ(triangles.size(), size_t(2 * tiles * tiles)) << "only the joining triangles face down";
        const float size = terrain->getSize();
        const float d = size / float(tiles + 1);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> along(0.001f, 0.999f);
        for (int i = 0; i < samples; ++i) {
            const float x = -size / 2 + along(random) * (size - d);
            const float y = size / 2 - along(random) * (size - d);
            const auto drawn = drawnHeight(triangles, x, y);
            const auto touched = collisionHeight(*terrain, x, y);
            ASSERT_TRUE(drawn.has_value()) << x << ", " << y;
            ASSERT_TRUE(touched.has_value()) << x << ", " << y;
            ASSERT_NEAR(*touched, *drawn, 2e-3f) << "at world " << x << ", " << y;
        }
    }

    dSpaceID space = nullptr;
    std::unique_ptr<Terrain> terrain;
};

// Random heights make every cell a bent quad: a field split along the other diagonal, a
// turned axis or a node off by one cannot match the drawing.
TEST_F(TerrainCollisionTest, CollisionSurfaceLiesOnTheDrawnSurface) {
    build(bumpyLevel(3));
    expectCollisionOnDrawing(2000);
}

TEST_F(TerrainCollisionTest, ShippedMapsCollideWhereTheyAreDrawn) {
    for (const char* level : {"data/level_crater.opt", "data/level_dunes.opt", "data/level_mesa.opt"}) {
        SCOPED_TRACE(level);
        terrain.reset();
        std::string output;
        terrain = load(level, &output);
        EXPECT_EQ(output, "");
        terrain->createCollision(space);
        ASSERT_NE(terrain->getGeom(), nullptr);
        expectCollisionOnDrawing(500);
    }
}

// Ground marks stand on drawnHeightAt: it must find the very triangle drawn under a point
// (a cell split along the other diagonal is off by up to half a cell's bend), and off the
// map it holds the edge's height.
TEST_F(TerrainCollisionTest, DrawnHeightLookUpFollowsTheDrawnTriangles) {
    std::mt19937 random(5);
    terrain = load(bumpyLevel(5));
    const auto triangles = drawnTriangles(*terrain);
    const float size = terrain->getSize();
    const float d = size / 16;
    std::uniform_real_distribution<float> along(0.001f, 0.999f);
    for (int i = 0; i < 2000; ++i) {
        const float x = -size / 2 + along(random) * (size - d);
        const float y = size / 2 - along(random) * (size - d);
        const auto drawn = drawnHeight(triangles, x, y);
        ASSERT_TRUE(drawn.has_value()) << x << ", " << y;
        ASSERT_NEAR(terrain->drawnHeightAt(x, y), *drawn, 2e-3f) << "at world " << x << ", " << y;
    }
    struct OffMap {
        float x, y, edgeX, edgeY;
    } off[] = {
        {-size, 3, -size / 2, 3},                    // west
        {size, 3, size / 2 - d, 3},                  // east: the last drawn column
        {2, size, 2, size / 2},                      // north
        {2, -size, 2, -size / 2 + d},                // south: the last drawn row
        {size, -size, size / 2 - d, -size / 2 + d},  // south-east corner
    };
    for (const OffMap& o : off)
        EXPECT_FLOAT_EQ(terrain->drawnHeightAt(o.x, o.y), terrain->drawnHeightAt(o.edgeX, o.edgeY))
            << o.x << ", " << o.y;
}

// The strip along the east edge rises to the west column, the one along the south edge to
// the north row: node N is node 0.
TEST_F(TerrainCollisionTest, TheUndrawnEdgeStripsWrapToTheOppositeEdge) {
    testsupport::LevelSpec layout;
    layout.size = 8;
    layout.hightfactor = 1;
    build(testsupport::writeLevel(dir, "level.opt", layout, "height.txt",
                                  [](int c, int r) { return float(c == 0) * 2 + float(r == 0) * 1; }));
    const float d = 2;
    struct Case {
        float x, y, height;
    } cases[] = {
        {4 - 0.001f, 1, 2},       // east edge, beside row 1 (west column height 2)
        {4 - 0.001f, 3.999f, 3},  // north-east corner: node (0, 0) = 2 + 1
        {-1, -4 + 0.001f, 1},     // south edge below column 1 (north row height 1)
        {4 - d / 2, 1, 1},        // middle of the east strip: halfway from 0 to 2
    };
    for (const Case& c : cases) {
        const auto h = collisionHeight(*terrain, c.x, c.y);
        ASSERT_TRUE(h.has_value()) << c.x << ", " << c.y;
        EXPECT_NEAR(*h, c.height, 2e-3f) << c.x << ", " << c.y;
    }
}

struct DropCase {
    const char* where;
    float x, y;
    bool rests;
};

// A real match-like world: gravity -1.5 along z, CFM 0.001, contacts from dCollide.
class DropTest : public TerrainCollisionTest {
protected:
    void SetUp() override {
        TerrainCollisionTest::SetUp();
        world = dWorldCreate();
        dWorldSetGravity(world, 0, 0, -1.5);
        dWorldSetContactMaxCorrectingVel(world, 50);
        dWorldSetCFM(world, 0.001);
        contacts = dJointGroupCreate(0);
    }
    void TearDown() override {
        dJointGroupDestroy(contacts);
        TerrainCollisionTest::TearDown();
        dWorldDestroy(world);
    }

    // Drops a sphere of radius 0.5 from 3 units above the ground and returns its lowest
    // point after 20 simulated seconds.
    float drop(float x, float y) {
        dBodyID body = dBodyCreate(world);
        dMass mass;
        dMassSetSphereTotal(&mass, 1, 0.5);
        dBodySetMass(body, &mass);
        dBodySetPosition(body, x, y, 1 + 3);
        dGeomID ball = dCreateSphere(nullptr, 0.5);
        dGeomSetBody(ball, body);
        for (int step = 0; step < 1000; ++step) {
            dContactGeom found[8];
            const int n = dCollide(ball, terrain->getGeom(), 8, found, sizeof(dContactGeom));
            for (int i = 0; i < n; ++i) {
                dContact contact{};
                contact.surface.mode = 0;
                contact.surface.mu = dInfinity;
                contact.geom = found[i];
                dJointAttach(dJointCreateContact(world, contacts, &contact), body, nullptr);
            }
            dWorldQuickStep(world, 0.02);
            dJointGroupEmpty(contacts);
        }
        const float lowest = float(dBodyGetPosition(body)[2]) - 0.5f;
        dGeomDestroy(ball);
        dBodyDestroy(body);
        return lowest;
    }

    dWorldID world = nullptr;
    dJointGroupID contacts = nullptr;
};

TEST_F(DropTest, BodiesRestOnTheGroundInsideTheSquareAndFallOutside) {
    testsupport::LevelSpec layout;  // size 8, hightfactor 0.5, 3 x 3 tiles: d = 2
    build(testsupport::writeLevel(dir, "level.opt", layout, "height.txt", [](int, int) { return 2.0f; }));
    const DropCase cases[] = {
        {"centre", 0, 0, true},
        {"cell under row 0, column 0", -4 + 1, 4 - 1, true},
        {"east strip (not drawn)", 4 - 0.6f, 0, true},
        {"beyond the east edge", 4 + 1, 0, false},
        {"beyond the west edge", -4 - 1, 0, false},
        {"beyond the south edge", 0, -4 - 1, false},
    };
    for (const DropCase& c : cases) {
        const float lowest = drop(c.x, c.y);
        if (c.rests)
            EXPECT_NEAR(lowest, 2 * 0.5f, 0.01f) << c.where;
        else
            EXPECT_LT(lowest, -10) << c.where;
    }
}

}  // namespace
