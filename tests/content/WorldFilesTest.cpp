// The shipped world files: configuration, the players' keys, the arenas and the terrain
// shader, read the way the game reads them. Arenas are checked against what the collision
// height field and the chase camera need (square power-of-two grids, points inside the
// grid, the far plane reaching the north edge) and against what makes them playable
// (starts apart on level ground, every item point reachable over climbable slopes).
#include "config/OptionFile.h"
#include "gfx/RenderSettings.h"
#include "support/Console.h"
#include "support/GlContext.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const float kPi = 3.14159265f;

// Reads a file by key with missing-key messages on and fails the test on any message.
struct CheckedOptions {
    explicit CheckedOptions(const std::string& path) : file(path.c_str()), path(path) { file.setReportMissing(true); }
    bool find(const char* key) {
        bool found = false;
        std::string said = testsupport::printedBy([&] { found = file.find(key); });
        EXPECT_EQ(said, "") << path;
        EXPECT_TRUE(found) << key << " in " << path;
        return found;
    }
    int integer(const char* key) { return find(key) ? file.getInt() : -999999; }
    float real(const char* key) { return find(key) ? static_cast<float>(file.getFloat()) : -1e9f; }
    std::string text(const char* key) { return find(key) ? file.getString() : std::string(); }
    OptionFile file;
    std::string path;
};

std::vector<std::string> listValues(const char* path) {
    OptionFile list(path);
    std::vector<std::string> values;
    for (bool more = list.first(); more; more = list.next()) values.push_back(list.getString());
    return values;
}

TEST(WorldFiles, DisplayAndDetail) {
    CheckedOptions display("data/display.opt");
    EXPECT_EQ(display.integer("gamemode"), 0);
    EXPECT_EQ(display.text("gamemodestring"), "1024x768:32@60");
    EXPECT_EQ(display.integer("windowsize x"), 1024);
    EXPECT_EQ(display.integer("windowsize y"), 768);
    EXPECT_GE(display.integer("windowposition x"), 0);
    EXPECT_GE(display.integer("windowposition y"), 0);

    CheckedOptions detail("data/detail.opt");
    for (const char* key : {"shaders", "wheeldust", "explosiondust", "realtime"}) {
        EXPECT_EQ(detail.integer(key), 1) << key;
    }
}

TEST(WorldFiles, ListsOfMapsAndRovers) {
    std::vector<std::string> maps = listValues("data/maps.opt");
    EXPECT_GE(maps.size(), 3u);
    for (const std::string& level : maps) {
        FILE* f = std::fopen(level.c_str(), "r");
        EXPECT_NE(f, nullptr) << level;
        if (f) std::fclose(f);
    }
    EXPECT_EQ(listValues("data/rovers.opt"),
              (std::vector<std::string>{"data/rover_buggy.opt", "data/rover_scout.opt", "data/rover_crawler.opt"}));
}

// ---------------------------------------------------------------------------------------
// Controls

struct Key {
    bool special;
    int code;
    bool operator<(const Key& o) const { return special != o.special ? special < o.special : code < o.code; }
};

Key keyAtCursor(const OptionFile& f) {
    return f.isInt() ? Key{true, f.getInt()} : Key{false, static_cast<unsigned char>(f.getChar())};
}

TEST(WorldFiles, ControlsGiveEveryPlayerSevenKeysOfItsOwn) {
    const std::set<Key> globalKeys = {{false, 27},  {false, '+'}, {false, '-'}, {false, 'b'},
                                      {false, 'v'}, {true, 3},    {true, 7},    {true, 9}};
    // Shift and Ctrl change the characters other players' keys deliver.
    const std::set<Key> modifiers = {{true, 112}, {true, 113}, {true, 114}, {true, 115}};
    const char* menuKeys[7] = {nullptr, nullptr, "left", "right", nullptr, "action", nullptr};
    std::set<Key> taken;
    for (int player = 0; player < 4; ++player) {
        std::string path = "data/controls" + std::to_string(player) + ".opt";
        OptionFile f(path.c_str());
        ASSERT_EQ(f.getEntryCount(), 7) << path;
        int position = 0;
        for (bool more = f.first(); more; more = f.next(), ++position) {
            if (menuKeys[position]) {
                EXPECT_STREQ(f.getKey(), menuKeys[position]) << path;
            }
            Key key = keyAtCursor(f);
            if (key.special) {
                EXPECT_TRUE((key.code >= 100 && key.code <= 108) || key.code == 116 || key.code == 117)
                    << path << " special " << key.code;
            } else {
                EXPECT_TRUE(key.code >= 32 && key.code < 127 && !std::isupper(key.code))
                    << path << " char " << key.code;
            }
            EXPECT_EQ(globalKeys.count(key), 0u) << path << " uses a global key at " << position;
            EXPECT_EQ(modifiers.count(key), 0u) << path << " uses Shift or Ctrl at " << position;
            EXPECT_TRUE(taken.insert(key).second) << path << " shares a key at " << position;
        }
    }
    // The first two players sit on the blocks the menu screens name: arrows and W A S D.
    OptionFile first("data/controls0.opt");
    ASSERT_TRUE(first.first());
    EXPECT_TRUE(first.isInt());
    EXPECT_EQ(first.getInt(), 101);  // up arrow drives forward
    OptionFile second("data/controls1.opt");
    ASSERT_TRUE(second.first());
    EXPECT_EQ(second.getChar(), 'w');
}

// ---------------------------------------------------------------------------------------
// Arenas

struct Vertex {
    float x, y, z;
};

struct Level {
    std::string path;
    float size = 0, heightFactor = 0;
    int tilesX = 0, tilesY = 0;
    std::vector<Vertex> vertices;       // the height file's vertices as the game's terrain read them
    std::vector<Vertex> starts, items;  // grid coordinates as written
    int promisedVertices = -1;          // the height file's "vertices N" line
    int vertexLines = 0;                // its lines that hold a vertex
    int nodes() const { return tilesX + 1; }
    float spacing() const { return size / nodes(); }
    float ground(int c, int r) const { return vertices[static_cast<size_t>(r) * nodes() + c].z * heightFactor; }
};

std::vector<Vertex> readPoints(CheckedOptions& f, char kind, int n) {
    std::vector<Vertex> points;
    for (int i = 0; i < n; ++i) {
        std::string key = std::string(1, kind) + static_cast<char>('0' + i);
        points.push_back({f.real((key + "x").c_str()), f.real((key + "y").c_str()), f.real((key + "z").c_str())});
    }
    return points;
}

// The game's reader takes up to the count on a height file's "vertices N" line and checks
// what it got against the level's tiles, so a count that promises more than the file holds
// passes it; that promise is checked here. The format's description line starts "c[column".
void countVertexLines(const std::string& heightFile, Level& level) {
    std::ifstream in(heightFile);
    ASSERT_TRUE(in) << heightFile;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("vertices ", 0) == 0) level.promisedVertices = std::atoi(line.c_str() + 9);
        const bool vertex = line.size() > 2 && line.compare(0, 2, "c[") == 0 &&
                            (std::isdigit(static_cast<unsigned char>(line[2])) || line[2] == '-');
        if (vertex) ++level.vertexLines;
    }
}

Level readLevel(const std::string& path) {
    Level level;
    level.path = path;
    CheckedOptions f(path);
    level.size = f.real("size");
    level.heightFactor = f.real("hightfactor");
    level.tilesX = f.integer("tiles in x");
    level.tilesY = f.integer("tiles in y");
    countVertexLines(f.text("terrainfile"), level);
    level.starts = readPoints(f, 'p', f.integer("maxplayercount"));
    level.items = readPoints(f, 'i', f.integer("itemspam"));
    // The heights through the game's own reader: the menu's preview of the map, which says
    // on the console what is wrong with a height file.
    if (!testsupport::ensureGlContext()) {
        ADD_FAILURE() << "reading a map needs an X display (scripts/test.sh starts Xvfb)";
        return level;
    }
    RenderSettings settings;
    settings.setShaders(false);
    std::unique_ptr<Terrain> terrain;
    EXPECT_EQ(testsupport::printedBy([&] { terrain = std::make_unique<Terrain>(path.c_str(), settings); }), "") << path;
    for (const Vec3& v : terrain->getVertices()) level.vertices.push_back({v.x, v.y, v.z});
    return level;
}

float slopeDegrees(float rise, float run) { return std::atan(std::fabs(rise) / run) * 180.0f / kPi; }

// Steepest of the cells around a node, in degrees.
float slopeAt(const Level& l, int c, int r) {
    float worst = 0;
    for (int cr = std::max(r - 1, 0); cr <= std::min(r, l.nodes() - 2); ++cr) {
        for (int cc = std::max(c - 1, 0); cc <= std::min(c, l.nodes() - 2); ++cc) {
            float gx = l.ground(cc + 1, cr) + l.ground(cc + 1, cr + 1) - l.ground(cc, cr) - l.ground(cc, cr + 1);
            float gy = l.ground(cc, cr + 1) + l.ground(cc + 1, cr + 1) - l.ground(cc, cr) - l.ground(cc + 1, cr);
            worst = std::max(worst, slopeDegrees(std::hypot(gx, gy), 2 * l.spacing()));
        }
    }
    return worst;
}

// Nodes a rover reaches from (c, r) moving between neighbours no steeper than maxDegrees.
std::vector<bool> reachable(const Level& l, int c, int r, float maxDegrees) {
    const int n = l.nodes();
    std::vector<bool> seen(static_cast<size_t>(n) * n, false);
    std::queue<std::pair<int, int>> open;
    seen[static_cast<size_t>(r) * n + c] = true;
    open.push({c, r});
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty()) {
        auto [x, y] = open.front();
        open.pop();
        for (const auto& s : steps) {
            int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= n || ny >= n || seen[static_cast<size_t>(ny) * n + nx]) continue;
            if (slopeDegrees(l.ground(nx, ny) - l.ground(x, y), l.spacing()) > maxDegrees) continue;
            seen[static_cast<size_t>(ny) * n + nx] = true;
            open.push({nx, ny});
        }
    }
    return seen;
}

bool insideGrid(const Level& l, const Vertex& p) { return p.x >= 0 && p.y >= 0 && p.x <= l.tilesX && p.y <= l.tilesY; }

int nodeOf(float v) { return static_cast<int>(std::lround(v)); }

class Arena : public testing::TestWithParam<std::string> {};

TEST_P(Arena, GridFitsTheHeightField) {
    Level l = readLevel(GetParam());
    EXPECT_EQ(l.tilesX, l.tilesY);
    EXPECT_EQ(l.nodes() & (l.nodes() - 1), 0) << "nodes per side not a power of two";
    ASSERT_GE(static_cast<int>(l.vertices.size()), l.nodes() * (l.tilesY + 1));
    for (int k = 0; k < l.nodes() * (l.tilesY + 1); ++k) {
        ASSERT_EQ(l.vertices[k].x, static_cast<float>(k % l.nodes())) << "vertex " << k;
        ASSERT_EQ(l.vertices[k].y, static_cast<float>(k / l.nodes())) << "vertex " << k;
    }
    EXPECT_GT(l.heightFactor, 0.0f);
    EXPECT_EQ(l.promisedVertices, l.nodes() * (l.tilesY + 1)) << "the height file's vertex count";
    EXPECT_EQ(l.vertexLines, l.promisedVertices) << "vertex lines against the count the file promises";
}

TEST_P(Arena, ChaseCameraSeesTheWholeArena) {
    Level l = readLevel(GetParam());
    EXPECT_LT(l.size, 60.0f);
    // Camera 10 units inside the south edge at height 22; the far plane is 50 away.
    float lowest = 1e9f;
    for (int c = 0; c < l.nodes(); ++c) lowest = std::min(lowest, l.ground(c, 0));
    float reach = std::hypot(l.size - 10.0f, 22.0f - lowest);
    EXPECT_LT(reach, 50.0f) << "north edge beyond the far plane";
}

TEST_P(Arena, StartsApartOnLevelGround) {
    Level l = readLevel(GetParam());
    ASSERT_GE(l.starts.size(), 2u);
    if (l.size >= 40.0f) {
        EXPECT_EQ(l.starts.size(), 4u);
    }
    for (size_t i = 0; i < l.starts.size(); ++i) {
        const Vertex& p = l.starts[i];
        ASSERT_TRUE(insideGrid(l, p)) << "start " << i;
        int c = nodeOf(p.x), r = nodeOf(p.y);
        EXPECT_NEAR(p.z * l.heightFactor, l.ground(c, r), 0.01f) << "start " << i << " not on the ground";
        EXPECT_LT(slopeAt(l, c, r), 8.0f) << "start " << i;
        for (size_t j = 0; j < i; ++j) {
            float apart = std::hypot(p.x - l.starts[j].x, p.y - l.starts[j].y) * l.spacing();
            EXPECT_GT(apart, 15.0f) << "starts " << j << " and " << i;
        }
    }
}

TEST_P(Arena, ItemsLieOnReachableGround) {
    Level l = readLevel(GetParam());
    EXPECT_GE(l.items.size(), 8u);
    EXPECT_LE(l.items.size(), 16u);
    ASSERT_FALSE(l.starts.empty());
    // A rover climbs up to 25 degrees; everything must be reachable from every start.
    std::vector<bool> fromFirst = reachable(l, nodeOf(l.starts[0].x), nodeOf(l.starts[0].y), 25.0f);
    auto reached = [&](const Vertex& p) {
        return fromFirst[static_cast<size_t>(nodeOf(p.y)) * l.nodes() + nodeOf(p.x)];
    };
    for (size_t i = 0; i < l.starts.size(); ++i) {
        EXPECT_TRUE(reached(l.starts[i])) << "start " << i;
    }
    for (size_t i = 0; i < l.items.size(); ++i) {
        const Vertex& p = l.items[i];
        ASSERT_TRUE(insideGrid(l, p)) << "item " << i;
        float above = p.z * l.heightFactor - l.ground(nodeOf(p.x), nodeOf(p.y));
        EXPECT_GE(above, 0.0f) << "item " << i << " under the ground";
        EXPECT_LE(above, 2.0f) << "item " << i << " too high above the ground";
        EXPECT_LT(slopeAt(l, nodeOf(p.x), nodeOf(p.y)), 20.0f) << "item " << i;
        EXPECT_TRUE(reached(p)) << "item " << i << " unreachable";
    }
}

TEST_P(Arena, BorderIsLevelAllRound) {
    // The field wraps its east and south strips onto the west column and north row; a border
    // of one height keeps that strip level instead of a ramp off the map.
    Level l = readLevel(GetParam());
    const int last = l.tilesX;
    for (int k = 0; k <= last; ++k) {
        EXPECT_EQ(l.ground(0, k), l.ground(last, k)) << "row " << k;
        EXPECT_EQ(l.ground(k, 0), l.ground(k, last)) << "column " << k;
    }
    for (const Vertex& p : l.starts) {
        EXPECT_GT(l.ground(0, 0) - l.ground(nodeOf(p.x), nodeOf(p.y)), 2.0f) << "no raised border";
    }
}

std::vector<std::string> levelFiles() {
    std::vector<std::string> maps = listValues("data/maps.opt");
    return maps.empty() ? std::vector<std::string>{"data/missing_level.opt"} : maps;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Arena, testing::ValuesIn(levelFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.find_last_of('/') + 1);
                             name = name.substr(0, name.find('.'));
                             std::replace_if(
                                 name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

// ---------------------------------------------------------------------------------------
// Terrain shader

GLhandleARB compile(GLenum kind, const std::string& source, std::string& log) {
    GLhandleARB shader = glCreateShaderObjectARB(kind);
    const GLcharARB* text = source.c_str();
    glShaderSourceARB(shader, 1, &text, nullptr);
    glCompileShaderARB(shader);
    GLint ok = 0, length = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
    glGetObjectParameterivARB(shader, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length > 0) {
        std::string buffer(static_cast<size_t>(length), '\0');
        glGetInfoLogARB(shader, length, nullptr, &buffer[0]);
        log += buffer;
    }
    return ok ? shader : 0;
}

TEST(WorldFiles, TerrainShaderTextsArriveWhole) {
    OptionFile f("data/terrain.shader");
    for (const char* key : {"vertex shader", "fragment shader"}) {
        ASSERT_TRUE(f.find(key)) << key;
        std::string text = f.getString();
        EXPECT_EQ(text.rfind("#version 110\n", 0), 0u) << key;
        EXPECT_NE(text.find("void main()"), std::string::npos) << key;
        // A line ending in a closing bracket would have cut the text short of its last brace.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "}\n") << key;
    }
}

TEST(WorldFiles, TerrainShaderCompilesAndLinks) {
    REQUIRE_GL();
    ASSERT_TRUE(GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader);
    OptionFile f("data/terrain.shader");
    ASSERT_TRUE(f.find("vertex shader"));
    std::string vertexText = f.getString();
    ASSERT_TRUE(f.find("fragment shader"));
    std::string fragmentText = f.getString();
    std::string log;
    GLhandleARB vertex = compile(GL_VERTEX_SHADER_ARB, vertexText, log);
    GLhandleARB fragment = compile(GL_FRAGMENT_SHADER_ARB, fragmentText, log);
    ASSERT_NE(vertex, 0u) << log;
    ASSERT_NE(fragment, 0u) << log;
    GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, vertex);
    glAttachObjectARB(program, fragment);
    glLinkProgramARB(program);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    EXPECT_EQ(linked, 1);
    glDeleteObjectARB(program);
    glDeleteObjectARB(vertex);
    glDeleteObjectARB(fragment);
}

}  // namespace
