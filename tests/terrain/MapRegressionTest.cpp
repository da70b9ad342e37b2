// Maps the fuzzer found faults with, kept in tests/terrain/regressions/: a level file and,
// after a line "%%height%%", its height file, written as level.opt and height.txt into a
// folder of their own that is also the working folder, as the fuzzer ran them. There the
// sand texture is not found, so the terrain makes no GL object. Each row gives a console
// fragment the map must produce, whether it ends with ground and a collision field, and
// whether a match may use it. The ground under every start and item point is then probed,
// as the fuzzer did.
#include "game/Physics.h"
#include "gfx/RenderSettings.h"
#include "support/KeptInputs.h"
#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char kFolder[] = "tests/terrain/regressions/";
const char kSeparator[] = "\n%%height%%\n";

struct MapRegression {
    const char* file;
    const char* printed;  // a fragment of the console output
    bool ground;
    bool field;
    bool usable;
    const char* fault;  // what the map did before the fix
};

const MapRegression kRegressions[] = {
    {"level-without-size.map", "Level \"level.opt\": size 0 is out of range (1 to 10000)", true, false, false,
     "no size key (it stood in the header lines): the physics library aborted on a field of width 0"},
    {"tiles-at-largest-int.map", "cannot be opened; the map has no ground", false, false, false,
     "a tile count read as the largest int: adding the closing grid line overflowed"},
    {"terrain-heightfield-assert.map",
     "Height file \"height.txt\": vertex 3 has height inf, inf with hightfactor 52, beyond 10000", true, false, false,
     "a height of 5.5e103 read as infinity went into the collision field: the physics library aborted "
     "(\"(nMinX < nMaxX) && (nMinZ < nMaxZ)\" in dCollideHeightfield) at the first ground probe"},
};

void probeGround(const Terrain& terrain) {
    float z = 0;
    for (int i = 0; i < terrain.getMaxPlayerCount(); ++i)
        terrain.groundHeightAt(terrain.getStartPositions()[i].x, terrain.getStartPositions()[i].y, z);
    for (int i = 0; i < terrain.getItemSpawnCount(); ++i)
        terrain.groundHeightAt(terrain.getItemSpawnPoints()[i].x, terrain.getItemSpawnPoints()[i].y, z);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MapRegressionTest : public ::testing::TestWithParam<MapRegression> {};

TEST_P(MapRegressionTest, MapIsRefusedOrUsedAsKept) {
    const MapRegression& r = GetParam();
    const std::string input = readAll(std::string(kFolder) + r.file);
    ASSERT_FALSE(input.empty()) << r.file;
    const size_t split = input.find(kSeparator);
    testsupport::TempDir dir;
    dir.write("level.opt", input.substr(0, split));
    dir.write("height.txt", split == std::string::npos ? "" : input.substr(split + sizeof kSeparator - 1));

    ensurePhysicsInitialised();
    RenderSettings settings;
    settings.setShaders(false);
    dSpaceID space = dHashSpaceCreate(nullptr);
    {
        testsupport::ScopedWorkingDir inside(dir.path());
        ::testing::internal::CaptureStdout();
        Terrain terrain("level.opt", settings);
        terrain.createCollision(space);
        std::fflush(stdout);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(r.printed), std::string::npos) << r.file << " printed:\n" << printed;
        EXPECT_EQ(terrain.hasGround(), r.ground) << r.fault;
        EXPECT_EQ(terrain.getGeom() != nullptr, r.field) << r.fault;
        EXPECT_EQ(terrain.isUsable(), r.usable) << r.fault;
        probeGround(terrain);
    }
    dSpaceDestroy(space);
}

INSTANTIATE_TEST_SUITE_P(Kept, MapRegressionTest, ::testing::ValuesIn(kRegressions),
                         testsupport::keptInputName<MapRegression>);

TEST(MapRegressionFolder, EveryKeptMapHasARow) { testsupport::expectEveryKeptFileHasARow(kFolder, kRegressions); }

}  // namespace
