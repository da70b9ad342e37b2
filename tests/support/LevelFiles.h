// Level files and height files for tests, written the way the shipped maps are: the level is
// an option file (size, grid, height file name, start and item points), the height file five
// header lines (the vertex count in line 3) and one "c[column row height] n[normal]" line per
// grid vertex. Every test that needs a map of its own writes it through these.
#pragma once

#include "support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A start or item point as the level file gives it: column, row and height in grid units.
struct GridPoint {
    float x, y, z;
};

struct LevelSpec {
    float size = 8;
    float hightfactor = 0.5f;
    int tilesX = 3;
    int tilesY = 3;
    std::string terrainfile;  // writeLevel fills it when empty
    std::vector<GridPoint> starts;
    std::vector<GridPoint> items;
};

using HeightFunction = std::function<float(int column, int row)>;

inline float flatGround(int, int) { return 0; }

// The height file for a grid of tilesX x tilesY tiles, every vertex with the given normal text.
std::string heightText(int tilesX, int tilesY, const HeightFunction& height = flatGround,
                       const std::string& normal = "0 0 1");

std::string levelText(const LevelSpec& level);

// Writes the level as `levelName` in the folder, and the height file as `heightName` when
// the level names none; returns the level's path.
std::string writeLevel(const TempDir& dir, const std::string& levelName, LevelSpec level, const std::string& heightName,
                       const HeightFunction& height = flatGround);

}  // namespace testsupport
