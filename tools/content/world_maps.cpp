// The arenas: each is a square grid of 64 x 64 height nodes (63 tiles a side, the power of
// two the collision height field needs) and a level file with its start and item points.
//
// Heights are designed in world units on the grid's own frame: px runs east and py north,
// both centred on the middle of the grid; row 0 is the north edge. What matters for play:
// - the low gravity turns every bump into a jump, so driving slopes stay below ~20 degrees,
//   and the only steep faces are deliberate (a crater wall, mesa cliffs, the border);
// - the collision field ends at the map's edge, so every arena is closed by a border that
//   a rover cannot drive up: it stalls on the border's ramp and rolls back (a curved rim or
//   a plain wall is no good: the unbounded tyre grip drives a rover up either, over the edge
//   or onto its roof);
// - the chase cameras look from the south, high up: nothing tall may stand south of the
//   play area, and the sides stay under ~52 units so the far plane still reaches the north.
#include "content.h"
#include "world_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr int kNodes = 64;              // per side
constexpr float kHeightFactor = 0.25f;  // world units per height-file unit, every arena
constexpr int kBorderTiles = 6;         // over which the relief fades out
// The border: a straight ramp steeper than any rover can drive up (it stalls, pitched no
// more than the ramp, and rolls back) and not so steep that a rover on it sideways tips,
// closed by a wall on the outermost nodes.
constexpr float kRampTiles = 4;
constexpr float kRampDegrees = 50;
constexpr float kBorderHeight = 6.0f;  // world height of the border's top
constexpr float kItemLift = 1.0f;      // items are dropped from this high above ground
// Indexed level keys put the character '0' + i into the key, so index 10 would need a ':'
// inside a key, which the option format cannot hold: ten points at most.
constexpr size_t kItemCount = 10;
constexpr float kPi = 3.14159265f;

struct GridPoint {
    float col;
    float row;
};

struct Arena {
    const char* name;  // file stem: data/level_<name>.opt, data/<name>_height.txt
    const char* title;
    const char* character;
    float size;
    std::vector<float> height;  // world units, node (c, r) at r * kNodes + c
    std::vector<GridPoint> starts;
    std::vector<GridPoint> items;

    float spacing() const { return size / kNodes; }
    float px(int c) const { return (static_cast<float>(c) - 31.5f) * spacing(); }
    float py(int r) const { return (31.5f - static_cast<float>(r)) * spacing(); }
    float& at(int c, int r) { return height[static_cast<size_t>(r) * kNodes + c]; }
    float at(int c, int r) const { return height[static_cast<size_t>(r) * kNodes + c]; }
    GridPoint node(float x, float y) const {
        return {std::round(x / spacing() + 31.5f), std::round(31.5f - y / spacing())};
    }
};

float smoothstep(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

int edgeDistance(int c, int r) { return std::min(std::min(c, kNodes - 1 - c), std::min(r, kNodes - 1 - r)); }

// ---------------------------------------------------------------------------------------
// Shape helpers

// Smooth random relief: a lattice of random values, blended with smoothstep weights.
class ValueNoise {
public:
    ValueNoise(Rng& rng, int cells) : cells(cells), values((cells + 1) * (cells + 1)) {
        for (float& v : values) v = rng.range(-1.0f, 1.0f);
    }
    // u, v in [0, 1]
    float at(float u, float v) const {
        float x = std::clamp(u, 0.0f, 1.0f) * cells;
        float y = std::clamp(v, 0.0f, 1.0f) * cells;
        int i = std::min(static_cast<int>(x), cells - 1);
        int j = std::min(static_cast<int>(y), cells - 1);
        float fx = smoothstep(0.0f, 1.0f, x - i);
        float fy = smoothstep(0.0f, 1.0f, y - j);
        float a = mix(value(i, j), value(i + 1, j), fx);
        float b = mix(value(i, j + 1), value(i + 1, j + 1), fx);
        return mix(a, b, fy);
    }

private:
    float value(int i, int j) const { return values[static_cast<size_t>(j) * (cells + 1) + i]; }
    int cells;
    std::vector<float> values;
};

void addNoise(Arena& a, Rng& rng, int cells, float amplitude) {
    ValueNoise noise(rng, cells);
    for (int r = 0; r < kNodes; ++r)
        for (int c = 0; c < kNodes; ++c) a.at(c, r) += amplitude * noise.at(c / (kNodes - 1.0f), r / (kNodes - 1.0f));
}

// Levels the ground around a start point so a rover lands square and can drive off freely.
void flattenAround(Arena& a, GridPoint p, float inner, float outer) {
    const float target = a.at(static_cast<int>(p.col), static_cast<int>(p.row));
    for (int r = 0; r < kNodes; ++r) {
        for (int c = 0; c < kNodes; ++c) {
            float dist = std::hypot(c - p.col, r - p.row) * a.spacing();
            a.at(c, r) = mix(a.at(c, r), target, 1.0f - smoothstep(inner, outer, dist));
        }
    }
}

// The border: the relief fades out towards the edge and the ramp rises to the same
// height all round, so the undrawn wrap-around strip of the field (east and south) is level.
void addBorder(Arena& a) {
    for (int r = 0; r < kNodes; ++r) {
        for (int c = 0; c < kNodes; ++c) {
            float e = static_cast<float>(edgeDistance(c, r));
            float keep = smoothstep(0.0f, static_cast<float>(kBorderTiles), e);
            float ramp = std::max(0.0f, kRampTiles + 1 - e) * a.spacing() * std::tan(kRampDegrees * kPi / 180.0f);
            float rim = e < 1 ? kBorderHeight : std::min(ramp, kBorderHeight);
            a.at(c, r) = a.at(c, r) * keep + rim;
        }
    }
}

// Sets every node to height(x, y) of its world position.
template <typename Height>
void shapeGround(Arena& a, Height height) {
    for (int r = 0; r < kNodes; ++r)
        for (int c = 0; c < kNodes; ++c) a.at(c, r) = height(a.px(c), a.py(r));
}

// Height values as the file will hold them, so that start and item heights match exactly.
void quantise(Arena& a) {
    for (float& h : a.height) h = std::round(h / kHeightFactor * 1000.0f) / 1000.0f * kHeightFactor;
}

// Steepest gradient (rise per run, world units) of the cells around a node.
float nodeGradient(const Arena& a, int c, int r) {
    float worst = 0.0f;
    for (int cr = std::max(r - 1, 0); cr <= std::min(r, kNodes - 2); ++cr) {
        for (int cc = std::max(c - 1, 0); cc <= std::min(c, kNodes - 2); ++cc) {
            float gx = (a.at(cc + 1, cr) + a.at(cc + 1, cr + 1) - a.at(cc, cr) - a.at(cc, cr + 1));
            float gy = (a.at(cc, cr + 1) + a.at(cc + 1, cr + 1) - a.at(cc, cr) - a.at(cc + 1, cr));
            worst = std::max(worst, std::hypot(gx, gy) / (2.0f * a.spacing()));
        }
    }
    return worst;
}

float distance(const Arena& a, GridPoint p, GridPoint q) {
    return std::hypot(p.col - q.col, p.row - q.row) * a.spacing();
}

float nearestDistance(const Arena& a, GridPoint p) {
    float best = 1e9f;
    for (const GridPoint& q : a.starts) best = std::min(best, distance(a, p, q));
    for (const GridPoint& q : a.items) best = std::min(best, distance(a, p, q));
    return best;
}

bool goodItemGround(const Arena& a, GridPoint p) {
    int c = static_cast<int>(p.col);
    int r = static_cast<int>(p.row);
    return edgeDistance(c, r) >= kBorderTiles + 2 && nodeGradient(a, c, r) < std::tan(15.0f * kPi / 180.0f);
}

// Fills the item points up to count with well-spread points on gentle ground: of a handful
// of random candidates, the one farthest from everything placed so far.
void scatterItems(Arena& a, Rng& rng, size_t count) {
    while (a.items.size() < count) {
        GridPoint best{0, 0};
        float bestDistance = -1.0f;
        for (int tries = 0; tries < 400 && bestDistance < 0.0f; ++tries) {
            for (int k = 0; k < 30; ++k) {
                GridPoint p{static_cast<float>(rng.next() % kNodes), static_cast<float>(rng.next() % kNodes)};
                if (!goodItemGround(a, p)) continue;
                float d = nearestDistance(a, p);
                if (d > 4.5f && d > bestDistance) {
                    best = p;
                    bestDistance = d;
                }
            }
        }
        if (bestDistance < 0.0f) return;  // no room left; the level check reports the count
        a.items.push_back(best);
    }
}

void newArena(Arena& a, const char* name, const char* title, const char* character, float size) {
    a.name = name;
    a.title = title;
    a.character = character;
    a.size = size;
    a.height.assign(static_cast<size_t>(kNodes) * kNodes, 0.0f);
}

// ---------------------------------------------------------------------------------------
// Dunes: long ridges across a prevailing wind, open ground everywhere.

float duneWave(float phase) { return std::sin(phase) + 0.3f * std::sin(2.0f * phase + 0.6f); }

void shapeDunes(Arena& a, Rng& rng) {
    struct Wave {
        float kx, ky, phase, amplitude;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 5; ++i) {  // one main ridge system, weaker ones across it
        float angle = (25.0f + 14.0f * rng.gauss()) * kPi / 180.0f;
        float wavelength = rng.range(12.0f, 22.0f);
        float k = 2.0f * kPi / wavelength;
        waves.push_back({k * std::cos(angle), k * std::sin(angle), rng.range(0.0f, 2.0f * kPi),
                         wavelength * (i == 0 ? 1.0f : rng.range(0.2f, 0.4f))});
    }
    shapeGround(a, [&](float x, float y) {
        float h = 0.0f;
        for (const Wave& w : waves) h += w.amplitude * duneWave(w.kx * x + w.ky * y + w.phase);
        return h;
    });
    addNoise(a, rng, 6, 2.5f);
    // Scale the field to the wanted steepness of its play area.
    float steepest = 0.0f;
    for (int r = kBorderTiles; r < kNodes - kBorderTiles; ++r)
        for (int c = kBorderTiles; c < kNodes - kBorderTiles; ++c) steepest = std::max(steepest, nodeGradient(a, c, r));
    const float scale = std::tan(19.0f * kPi / 180.0f) / steepest;
    for (float& h : a.height) h *= scale;
}

void buildDunes(Arena& a) {
    newArena(a, "dunes", "Dunes", "rolling dunes from edge to edge: no cover, long jumps over the crests", 48.0f);
    Rng rng(0xD0E5);
    shapeDunes(a, rng);
    a.starts = {a.node(-13.0f, -9.0f), a.node(13.0f, 9.0f), a.node(-13.0f, 9.0f), a.node(13.0f, -9.0f)};
    for (const GridPoint& p : a.starts) flattenAround(a, p, 1.5f, 6.5f);
    addBorder(a);
    quantise(a);
    a.items = {a.node(0.0f, 0.0f)};
    scatterItems(a, rng, kItemCount);
}

// ---------------------------------------------------------------------------------------
// Crater: a bowl with a steep rim; three breaches lead in, the rim's outer flank can be
// climbed and jumped from. Balls roll down to the middle, where a small peak stands.

constexpr float kGateAngles[3] = {0.0f, 2.0944f, 4.1888f};  // east, north-west, south-west

float craterProfile(float r) {
    const float floorLevel = -1.2f, crest = 1.3f;
    float h = floorLevel + 0.8f * (1.0f - smoothstep(0.0f, 3.5f, r));  // central peak
    h = mix(h, crest, smoothstep(6.5f, 11.5f, r));                     // inner wall
    return mix(h, 0.0f, smoothstep(11.5f, 17.5f, r));                  // outer flank
}

float gateProfile(float r) {
    float h = -1.2f + 0.8f * (1.0f - smoothstep(0.0f, 3.5f, r));
    return mix(h, 0.0f, smoothstep(5.5f, 14.0f, r));  // gentle ramp
}

float gateWeight(float angle) {
    float nearest = kPi;
    for (float g : kGateAngles) {
        float d = std::fabs(std::remainder(angle - g, 2.0f * kPi));
        nearest = std::min(nearest, d);
    }
    return 1.0f - smoothstep(0.16f, 0.36f, nearest);
}

void buildCrater(Arena& a) {
    newArena(a, "crater", "Crater", "a bowl behind a steep rim with three breaches; the fight drifts to the middle",
             52.0f);
    Rng rng(0xC4A7E4);
    shapeGround(a, [](float x, float y) {
        float radius = std::hypot(x, y);
        float w = gateWeight(std::atan2(y, x)) * (1.0f - smoothstep(15.0f, 18.0f, radius));
        return mix(craterProfile(radius), gateProfile(radius), w);
    });
    addNoise(a, rng, 8, 0.18f);
    a.starts = {a.node(-17.0f, -17.0f), a.node(17.0f, 17.0f), a.node(-17.0f, 17.0f), a.node(17.0f, -17.0f)};
    for (const GridPoint& p : a.starts) flattenAround(a, p, 2.0f, 4.5f);
    addBorder(a);
    quantise(a);
    // The peak, the floor around it, the three breaches, then the plain.
    a.items = {a.node(0.0f, 0.0f), a.node(4.5f, 3.0f), a.node(-4.5f, 3.0f), a.node(0.0f, -5.0f)};
    for (float g : kGateAngles) a.items.push_back(a.node(12.5f * std::cos(g), 12.5f * std::sin(g)));
    scatterItems(a, rng, kItemCount);
}

// ---------------------------------------------------------------------------------------
// Mesa: a flat-topped table in the middle with cliffs all round, three ramps up and a
// butte beyond it; the table is the place to hold, the plain the way round. Cliffs and the
// ramps' sides stay near 60 degrees: a rover that drives into a sheerer face climbs it on
// its front wheels and goes over backwards, and one that slips off a ramp's side rolls.

struct Ramp {
    float bottomX, bottomY, topX, topY, width;
};

constexpr float kMesaHeight = 2.6f;
constexpr Ramp kRamps[3] = {
    {-16.0f, 2.0f, -6.0f, 2.0f, 3.0f},  // from the west
    {16.0f, 3.0f, 6.0f, 3.0f, 3.0f},    // from the east
    {0.0f, -12.5f, 0.0f, -2.5f, 3.2f},  // from the south
};

float roundedBox(float x, float y, float halfX, float halfY, float corner) {
    float qx = std::fabs(x) - (halfX - corner);
    float qy = std::fabs(y) - (halfY - corner);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - corner;
}

float rampHeight(const Ramp& ramp, float x, float y) {
    float dx = ramp.topX - ramp.bottomX, dy = ramp.topY - ramp.bottomY;
    float length = std::hypot(dx, dy);
    float ux = dx / length, uy = dy / length;
    float along = ((x - ramp.bottomX) * ux + (y - ramp.bottomY) * uy) / length;
    float across = std::fabs(-(x - ramp.bottomX) * uy + (y - ramp.bottomY) * ux);
    if (along < 0.0f || along > 1.3f) return 0.0f;
    float shoulder = 1.0f - smoothstep(ramp.width * 0.5f, ramp.width * 0.5f + 2.2f, across);
    return kMesaHeight * std::min(along, 1.0f) * shoulder;
}

float butte(float x, float y, float cx, float cy, float radius, float height) {
    return height * (1.0f - smoothstep(0.0f, radius, std::hypot(x - cx, y - cy)));
}

void buildMesa(Arena& a) {
    newArena(a, "mesa", "Mesa", "a table mountain with cliffs and three ramps in the middle of a plain", 44.0f);
    Rng rng(0x3E5A);
    shapeGround(a, [](float x, float y) {
        float table = kMesaHeight * (1.0f - smoothstep(-1.1f, 1.2f, roundedBox(x, y - 2.5f, 7.5f, 6.0f, 2.5f)));
        float h = table - 0.25f * (1.0f - smoothstep(0.0f, 3.0f, std::hypot(x, y - 3.0f)));  // a dip on top
        for (const Ramp& ramp : kRamps) h = std::max(h, rampHeight(ramp, x, y));
        h += butte(x, y, 0.0f, 15.0f, 4.0f, 1.1f) + butte(x, y, -9.0f, -9.5f, 3.5f, 0.8f) +
             butte(x, y, 10.0f, -8.5f, 3.0f, 0.6f);
        return h;
    });
    addNoise(a, rng, 7, 0.2f);
    a.starts = {a.node(-14.0f, -13.0f), a.node(14.0f, 14.0f), a.node(-14.0f, 14.0f), a.node(14.0f, -13.0f)};
    for (const GridPoint& p : a.starts) flattenAround(a, p, 2.0f, 4.0f);
    addBorder(a);
    quantise(a);
    // The table top, the butte, then the plain.
    a.items = {a.node(0.0f, 3.0f), a.node(-3.5f, 6.0f), a.node(4.0f, 0.0f), a.node(0.0f, 15.0f)};
    scatterItems(a, rng, kItemCount);
}

// ---------------------------------------------------------------------------------------
// Files

std::string number(const char* format, float v) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<double>(v));
    std::string s(text);
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.000"
    return s;
}

float fileHeight(const Arena& a, int c, int r) { return a.at(c, r) / kHeightFactor; }

std::string vertexLine(const Arena& a, int c, int r) {
    auto z = [&](int cc, int rr) {
        return fileHeight(a, std::clamp(cc, 0, kNodes - 1), std::clamp(rr, 0, kNodes - 1));
    };
    // Normal of the surface in file units (x column, y row, z height).
    float nx = -(z(c + 1, r) - z(c - 1, r)) * 0.5f;
    float ny = -(z(c, r + 1) - z(c, r - 1)) * 0.5f;
    float length = std::sqrt(nx * nx + ny * ny + 1.0f);
    return "c[" + std::to_string(c) + " " + std::to_string(r) + " " + number("%.3f", z(c, r)) + "] n[" +
           number("%.4f", nx / length) + " " + number("%.4f", ny / length) + " " + number("%.4f", 1.0f / length) +
           "]\n";
}

std::string heightFileText(const Arena& a) {
    std::string text = std::string("Rover Rumble height map: ") + a.title + "\n";
    text += "64 x 64 vertices, row 0 (north) first, each row from column 0 (west)\n";
    text += "vertices " + std::to_string(kNodes * kNodes) + "\n";
    text += "c[column row height] n[normal]; heights in file units, see the level's hightfactor\n";
    text += "\n";
    for (int r = 0; r < kNodes; ++r)
        for (int c = 0; c < kNodes; ++c) text += vertexLine(a, c, r);
    return text;
}

std::string floatEntry(const std::string& key, const char* format, float v) {
    return key + ":[f:" + number(format, v) + "]\n";
}

std::string pointEntries(const Arena& a, char kind, int index, GridPoint p, float lift) {
    std::string prefix(1, kind);
    prefix += static_cast<char>('0' + index);
    float z = fileHeight(a, static_cast<int>(p.col), static_cast<int>(p.row)) + lift / kHeightFactor;
    return floatEntry(prefix + "x", "%.0f", p.col) + floatEntry(prefix + "y", "%.0f", p.row) +
           floatEntry(prefix + "z", "%.3f", z);
}

std::string levelFileText(const Arena& a) {
    std::string text = std::string("Rover Rumble level: ") + a.title + "\n";
    text += std::string(a.character) + "\n";
    text += "// points are grid coordinates: column (west to east), row (north to south), height\n";
    text += floatEntry("size", "%.0f", a.size);
    text += floatEntry("hightfactor", "%.2f", kHeightFactor);
    text += "tiles in x:[i:" + std::to_string(kNodes - 1) + "]\n";
    text += "tiles in y:[i:" + std::to_string(kNodes - 1) + "]\n";
    text += std::string("terrainfile:[s:data/") + a.name + "_height.txt]\n";
    text += "// start points on the ground; the rovers are set down onto them\n";
    text += "maxplayercount:[i:" + std::to_string(a.starts.size()) + "]\n";
    for (size_t i = 0; i < a.starts.size(); ++i) text += pointEntries(a, 'p', static_cast<int>(i), a.starts[i], 0.0f);
    text += "// item points one unit above the ground; the items drop onto it\n";
    text += "itemspam:[i:" + std::to_string(a.items.size()) + "]\n";
    for (size_t i = 0; i < a.items.size(); ++i)
        text += pointEntries(a, 'i', static_cast<int>(i), a.items[i], kItemLift);
    return text;
}

const char* const kLevelFiles[] = {"data/level_dunes.opt", "data/level_crater.opt", "data/level_mesa.opt"};

}  // namespace

const char* const* arenaLevelFiles(int* count) {
    *count = static_cast<int>(sizeof kLevelFiles / sizeof kLevelFiles[0]);
    return kLevelFiles;
}

bool writeArenas(const std::string& dir) {
    Arena arenas[3];
    buildDunes(arenas[0]);
    buildCrater(arenas[1]);
    buildMesa(arenas[2]);
    bool ok = true;
    for (const Arena& a : arenas) {
        ok = writeFile(dir + "/level_" + a.name + ".opt", levelFileText(a)) && ok;
        ok = writeFile(dir + "/" + a.name + "_height.txt", heightFileText(a)) && ok;
    }
    return ok;
}

}  // namespace content
