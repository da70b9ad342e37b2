// The level file: keys and their order, counts, indexed keys and the world mapping.
#include "TerrainTestSupport.h"

namespace {

using testsupport::GridPoint;

// Every vertex gets height 0, so the ground adds nothing and a mapped point's z is its grid z
// times hightfactor alone.
float flat(int, int) { return 0; }

TEST_F(TerrainTest, KeysAreReadInOrderAndTheHeightFileRightAfterTerrainfile) {
    // The file has two lines and no keys. Each key is asked for and not found, and the result is
    // still a terrain with zero counts and no ground.
    const std::string level = dir.write("empty.opt", "only\nthe header\n");
    std::string output;
    auto terrain = load(level, &output);
    // The missing-key message with the key left as %s; the lambda below fills it in for each key.
    const std::string missing = "Option \"%s\" not found in \"" + level + "\".\n";
    auto line = [&](const char* key) {
        char text[512];
        std::snprintf(text, sizeof text, missing.c_str(), key);
        return std::string(text);
    };
    // The height file is opened right after terrainfile is read and before maxplayercount, so its
    // message falls between the two; with terrainfile missing, its name is empty.
    EXPECT_EQ(output, line("size") + line("hightfactor") + line("tiles in x") + line("tiles in y") +
                          line("terrainfile") + "Height file \"\" cannot be opened; the map has no ground\n" +
                          line("maxplayercount") + line("itemspam"));
    EXPECT_EQ(terrain->getMaxPlayerCount(), 0);
    EXPECT_EQ(terrain->getItemSpawnCount(), 0);
    EXPECT_FALSE(terrain->hasGround());
}

TEST_F(TerrainTest, ZeroCountsReadNoIndexedKeys) {
    testsupport::LevelSpec layout;
    std::string output;
    // The default spec has no starts or items, so both counts are written as 0, and the empty
    // output shows that no indexed key is asked for.
    auto terrain = load(testsupport::writeLevel(dir, "level.opt", layout, "height.txt", flat), &output);
    EXPECT_EQ(output, "");
    EXPECT_EQ(terrain->getMaxPlayerCount(), 0);
    EXPECT_EQ(terrain->getItemSpawnCount(), 0);
    EXPECT_TRUE(terrain->hasGround());
}

// One mapping check: the tile counts, a point as written in the level file, and the world point it
// must become.
struct MappingCase {
    int tilesX, tilesY;
    GridPoint grid;
    Vec3 world;
};

// size 8, hightfactor 0.5: a column or row is 8 / W or 8 / R world units.
const MappingCase kMappings[] = {
    {3, 3, {0, 0, 2}, {-4, 4, 1}},  // north-west corner
    {3, 3, {4, 4, 0}, {4, -4, 0}},  // (W, R): south-east corner of the field
    {3, 3, {1, 2, 3}, {-2, 0, 1.5f}}, {3, 3, {2, 1, -1}, {0, 2, -0.5f}},
    {3, 7, {0, 8, 0}, {-4, -4, 0}},  // rows divide by R, not W
    {7, 3, {8, 0, 0}, {4, 4, 0}},
};

// W and R are the tile counts plus one. With 3 x 3 tiles, grid (1, 2, 3) gives x = 1 * 8 / 4 - 4 =
// -2, y = 4 - 2 * 8 / 4 = 0 and z = 3 * 0.5 = 1.5.
TEST_F(TerrainTest, StartAndItemPointsAreConvertedToWorld) {
    for (const MappingCase& c : kMappings) {
        testsupport::LevelSpec layout;
        layout.tilesX = c.tilesX;
        layout.tilesY = c.tilesY;
        // The decoy first start makes the checked one index 1, so a reader that took every start
        // from p0 would fail.
        layout.starts = {{9, 9, 9}, c.grid};
        layout.items = {c.grid};
        auto terrain = load(testsupport::writeLevel(dir, "level.opt", layout, "height.txt", flat));
        ASSERT_EQ(terrain->getMaxPlayerCount(), 2);
        ASSERT_EQ(terrain->getItemSpawnCount(), 1);
        // Start and item points go through the same mapping, so both must land on the same world
        // point.
        for (const Vec3& p : {terrain->getStartPositions()[1], terrain->getItemSpawnPoints()[0]}) {
            SCOPED_TRACE(::testing::Message()
                         << c.tilesX << "x" << c.tilesY << " grid " << c.grid.x << "," << c.grid.y);
            EXPECT_FLOAT_EQ(p.x, c.world.x);
            EXPECT_FLOAT_EQ(p.y, c.world.y);
            EXPECT_FLOAT_EQ(p.z, c.world.z);
        }
    }
}

// Index 10 asks for "p:x", which no line can hold (a key ends at its first ':'): the reader
// reports it missing and the value selected before, p9z, is read for x, y and z.
TEST_F(TerrainTest, EleventhStartPositionAsksForPColonXAndRereadsP9z) {
    testsupport::LevelSpec layout;
    for (int i = 0; i < 10; ++i) layout.starts.push_back({float(i), float(i) + 0.5f, float(i) + 0.25f});
    std::string text = testsupport::levelText(layout);
    // 21 is the length of the default count line. The added p:x, p:y and p:z lines are the closest
    // a file can come to the eleventh keys, yet they still do not match.
    text.replace(text.find("maxplayercount:[i:10]"), 21, "maxplayercount:[i:11]\np:x:[f:3]\np:y:[f:3]\np:z:[f:3]");
    layout.terrainfile = dir.write("h.txt", testsupport::heightText(3, 3, flat));
    text.replace(text.find("terrainfile:[s:]"), 16, "terrainfile:[s:" + layout.terrainfile + "]");
    const std::string level = dir.write("eleven.opt", text);
    std::string output;
    auto terrain = load(level, &output);
    ASSERT_EQ(terrain->getMaxPlayerCount(), 11);
    EXPECT_EQ(output, "Option \"p:x\" not found in \"" + level + "\".\nOption \"p:y\" not found in \"" + level +
                          "\".\nOption \"p:z\" not found in \"" + level + "\".\n");
    // The tenth start's z as written, 9 + 0.25. With 3 x 3 tiles a column is 8 / 4 = 2 units, so x
    // = 9.25 * 2 - 4 = 14.5.
    const float p9z = 9.25f;
    const Vec3 eleventh = terrain->getStartPositions()[10];
    EXPECT_FLOAT_EQ(eleventh.x, p9z * 8 / 4 - 4);
    EXPECT_FLOAT_EQ(eleventh.y, 4 - p9z * 8 / 4);
    EXPECT_FLOAT_EQ(eleventh.z, p9z * 0.5f);
    // Start 9 reads its own p9x: 9 * 2 - 4 = 14.
    EXPECT_FLOAT_EQ(terrain->getStartPositions()[9].x, 9 * 8.0f / 4 - 4);
}

TEST_F(TerrainTest, ACountOutOfRangeGivesNoPositions) {
    testsupport::LevelSpec layout;
    std::string text = testsupport::levelText(layout);
    // A negative count and one of two billion are both refused. The count becomes 0 instead of
    // sizing the lists, and the reason is printed.
    text.replace(text.find("maxplayercount:[i:0]"), 20, "maxplayercount:[i:-3]");
    text.replace(text.find("itemspam:[i:0]"), 14, "itemspam:[i:2000000000]");
    const std::string level = dir.write("counts.opt", text);
    std::string output;
    auto terrain = load(level, &output);
    EXPECT_EQ(terrain->getMaxPlayerCount(), 0);
    EXPECT_EQ(terrain->getItemSpawnCount(), 0);
    EXPECT_NE(output.find("maxplayercount -3 is out of range"), std::string::npos) << output;
    EXPECT_NE(output.find("itemspam 2000000000 is out of range"), std::string::npos) << output;
}

}  // namespace
