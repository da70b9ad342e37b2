// The height file, the collision heights and the normals; broken maps.
#include "TerrainTestSupport.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "game/Physics.h"
#include "support/Console.h"

namespace {

// Every vertex is 2 high, so lines read c[column row 2] n[0 0 1]; the broken-file cases find and
// edit lines by that text.
float flat(int, int) { return 2; }
// Heights lie between -1.5 and 2.5; for example, column 1 row 0 gives 7 % 5 - 1.5 = 0.5.
float bumpy(int column, int row) { return float((column * 7 + row * 3) % 5) - 1.5f; }

// Writes the height text unchanged as height.txt, broken or not, and a level of that grid with no
// start or item points that names it.
std::string levelFor(const testsupport::TempDir& dir, const std::string& heightText, int tilesX = 3, int tilesY = 3) {
    testsupport::LevelSpec layout;
    layout.tilesX = tilesX;
    layout.tilesY = tilesY;
    layout.terrainfile = dir.write("height.txt", heightText);
    return dir.write("level.opt", testsupport::levelText(layout));
}

const char kHeader[] = "title\ncomment\nvertices 4\ncomment\n\n";

TEST_F(TerrainTest, VertexLinesAreReadWhateverStandsAroundTheGroups) {
    const std::string text = std::string(kHeader) +
                             "c[0 0 1] n[0 0 1]\n"
                             "  c [1 0 -2.5e0]   n [9 -9 9]\n"
                             "c[2 0 +0.75]zz n[0.1 0.2 0.3] trailing words\n"
                             "c[0 1 4] n[1 1 1]\n"
                             "c[9 9 9] n[0 0 1]\n";  // beyond the count: never read
    auto terrain = load(levelFor(dir, text, 3, 3));
    const auto& v = terrain->getVertices();
    ASSERT_EQ(v.size(), 4u);
    const float expected[4][3] = {{0, 0, 1}, {1, 0, -2.5f}, {2, 0, 0.75f}, {0, 1, 4}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].y, expected[k][1]) << k;
        EXPECT_FLOAT_EQ(v[k].z, expected[k][2]) << k;
    }
}

TEST_F(TerrainTest, ATrailingLineBreakAddsNoVertex) {
    struct Case {
        const char* ending;
        size_t count;
    } cases[] = {{"", 16}, {"\n", 16}, {"\n\n", 16}};
    for (const Case& c : cases) {
        std::string text = testsupport::heightText(3, 3, flat);
        text.pop_back();  // the last vertex line without its line break
        // The count is raised to 99, so the file's end rather than the count stops reading.
        text = std::regex_replace(text, std::regex("vertices 16"), "vertices 99") + c.ending;
        auto terrain = load(levelFor(dir, text));
        EXPECT_EQ(terrain->getVertices().size(), c.count) << "ending \"" << c.ending << "\"";
        EXPECT_TRUE(terrain->hasGround());
    }
}

TEST_F(TerrainTest, HeightsFollowTheFieldNodeOrder) {
    // W = 4: row i, column j goes to element 4 j + (4 - i) % 4.
    auto terrain =
        load(levelFor(dir, testsupport::heightText(3, 3, [](int c, int r) { return float(1 + c + 4 * r); })));
    const auto& heights = terrain->getHeights();
    ASSERT_EQ(heights.size(), 16u);
    // Row 0, column 2 goes to element 4 * 2 + 4 % 4 = 8; its height 1 + 2 = 3 is taken times the
    // level's hightfactor 0.5.
    EXPECT_FLOAT_EQ(heights[8], (1 + 2) * 0.5f);      // row 0, column 2
    // Row 3, column 0 goes to element 0 + (4 - 3) % 4 = 1, with height 13 times 0.5.
    EXPECT_FLOAT_EQ(heights[1], (1 + 4 * 3) * 0.5f);  // row 3, column 0
    std::vector<float> sorted = heights;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the 16 heights must run from 0.5 to 8 in steps of 0.5, so no element is skipped or
    // written twice.
    for (size_t e = 0; e < 16; ++e) EXPECT_FLOAT_EQ(sorted[e], (1 + float(e)) * 0.5f);  // each written once
}

TEST_F(TerrainTest, FileNormalsNeverCount) {
    // The same bumpy grid is loaded with two different n[...] texts, and the loaded normals must
    // match exactly.
    std::vector<Vec3> normals[2];
    const char* fileNormals[] = {"0 0 1", "7 -2 0.5"};
    for (int i = 0; i < 2; ++i) {
        auto terrain = load(levelFor(dir, testsupport::heightText(3, 3, bumpy, fileNormals[i])));
        normals[i] = terrain->getNormals();
    }
    ASSERT_EQ(normals[0].size(), 16u);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_FLOAT_EQ(normals[0][k].x, normals[1][k].x) << k;
        EXPECT_FLOAT_EQ(normals[0][k].y, normals[1][k].y) << k;
        EXPECT_FLOAT_EQ(normals[0][k].z, normals[1][k].z) << k;
    }
}

// On a flat grid the neighbour differences wrap across row ends at the last column of
// every row but the last, and at the first vertex of the last row: those point down.
TEST_F(TerrainTest, FlatGridNormals) {
    struct Case {
        int tilesX, tilesY;
        std::vector<size_t> down;
    } cases[] = {{3, 3, {3, 7, 11, 12}}, {3, 2, {3, 7, 8}}, {1, 1, {1, 2}}, {4, 1, {4, 5}}};
    for (const Case& c : cases) {
        auto terrain = load(levelFor(dir, testsupport::heightText(c.tilesX, c.tilesY, flat), c.tilesX, c.tilesY));
        const auto& normals = terrain->getNormals();
        for (size_t k = 0; k < normals.size(); ++k) {
            const bool down = std::count(c.down.begin(), c.down.end(), k) > 0;
            SCOPED_TRACE(::testing::Message() << c.tilesX << "x" << c.tilesY << " vertex " << k);
            EXPECT_FLOAT_EQ(normals[k].x, 0);
            EXPECT_FLOAT_EQ(normals[k].y, 0);
            EXPECT_FLOAT_EQ(normals[k].z, down ? -1 : 1);
        }
    }
}

TEST_F(TerrainTest, SlopeNormalsBlendWithTheRowAbove) {
    // Heights rise by one per column: a = (1, 0, 1), b = (0, 1, 0), a x b = (-1, 0, 1).
    auto terrain = load(levelFor(dir, testsupport::heightText(3, 3, [](int c, int) { return float(c); })));
    const auto& n = terrain->getNormals();
    const float s = 1 / std::sqrt(2.0f);
    for (size_t k : {0u, 1u, 5u, 9u}) {  // 5 and 9 blend two equal normals
        EXPECT_NEAR(n[k].x, -s, 1e-6) << k;
        EXPECT_NEAR(n[k].z, s, 1e-6) << k;
    }
}

TEST_F(TerrainTest, Normalize) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}}, {{3, 0, 4}, {0.6f, 0, 0.8f}}, {{0, 0, -2}, {0, 0, -1}}, {{0, 5, 0}, {0, 1, 0}}};
    for (const Case& c : cases) {
        const Vec3 n = Terrain::normalize(c.in);
        EXPECT_FLOAT_EQ(n.x, c.out.x);
        EXPECT_FLOAT_EQ(n.y, c.out.y);
        EXPECT_FLOAT_EQ(n.z, c.out.z);
    }
}

// A map without usable ground is reported with the file's name, drawn as nothing, has no
// collision and still makes a terrain the match can use.
TEST_F(TerrainTest, BrokenHeightFilesLeaveTheMapWithoutGround) {
    std::string full = testsupport::heightText(3, 3, flat);
    std::string wrongPlace = full;
    // Vertex 1's line c[1 0 2] (8 characters) gets column 2, which the message reports as out of
    // place.
    wrongPlace.replace(wrongPlace.find("c[1 0 2]"), 8, "c[2 0 2]");
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        const char* message;
    } cases[] = {
        {"missing", "", "cannot be opened"},
        {"no count", "a\nb\nvertices\nd\ne\n" + full.substr(full.find("c[")), "line 3 holds no vertex count"},
        {"short", full.substr(0, full.find("c[2 3 2]")), "holds 14 vertices, the 3 x 3 tiles of"},
        {"no bracket", std::regex_replace(full, std::regex("c\\[3 2 2\\] n\\[0 0 1\\]"), "c 3 2 2 n 0 0 1"),
         "line 17 is not a vertex line"},
        {"no normal", std::regex_replace(full, std::regex("c\\[0 1 2\\] n\\[0 0 1\\]"), "c[0 1 2]"),
         "line 10 is not a vertex line"},
        {"not a number", std::regex_replace(full, std::regex("c\\[0 1 2\\]"), "c[0 one 2]"),
         "line 10 is not a vertex line"},
        {"wrong place", wrongPlace, "vertex 1 stands at column 2 row 0"},
        {"empty", "", nullptr},
    };
    ensurePhysicsInitialised();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // missing and empty both have empty text; the message tells them apart. missing names
        // none.txt and never writes it, while empty writes a file of no bytes.
        const std::string path =
            c.text.empty() && c.message ? dir.file("none.txt") : dir.write(std::string(c.name) + ".txt", c.text);
        testsupport::LevelSpec layout;
        layout.terrainfile = path;
        std::string output;
        auto terrain = load(dir.write("level.opt", testsupport::levelText(layout)), &output);
        EXPECT_NE(output.find("\"" + path + "\""), std::string::npos) << output;
        if (c.message) {
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
        }
        EXPECT_FALSE(terrain->hasGround());
        // Even without ground, createCollision must leave no geom yet give the terrain a space,
        // and draw must run both with the display list and without.
        dSpaceID space = dHashSpaceCreate(nullptr);
        terrain->createCollision(space);
        EXPECT_EQ(terrain->getGeom(), nullptr);
        EXPECT_NE(terrain->getSpace(), nullptr);
        terrain->draw();
        terrain->setUseDisplayList(0);
        terrain->draw();
        dSpaceDestroy(space);
    }
}

TEST_F(TerrainTest, AGridTheFieldCannotCarryIsDrawnButHasNoCollision) {
    struct Case {
        int tilesX, tilesY;
    } cases[] = {{3, 2}, {4, 4}, {2, 3}};
    ensurePhysicsInitialised();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tilesX << "x" << c.tilesY);
        const std::string level = levelFor(dir, testsupport::heightText(c.tilesX, c.tilesY, flat), c.tilesX, c.tilesY);
        auto terrain = load(level);
        EXPECT_TRUE(terrain->hasGround());
        EXPECT_FALSE(terrain->gridFitsCollision());
        dSpaceID space = dHashSpaceCreate(nullptr);
        // Only createCollision is captured, so the message naming the level and its tiles in x
        // must come from there, not from loading.
        const std::string output = testsupport::printedBy([&] { terrain->createCollision(space); });
        EXPECT_NE(output.find("Level \"" + level + "\": tiles in x"), std::string::npos) << output;
        EXPECT_EQ(terrain->getGeom(), nullptr);
        dSpaceDestroy(space);
    }
}

}  // namespace
