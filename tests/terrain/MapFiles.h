// Small maps for terrain tests: a level file and its height file written into a temporary
// folder, with the heights given by a function of column and row.
#pragma once

#include "support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

namespace mapfiles {

struct GridPoint {
    float x, y, z;
};

struct Level {
    float size = 8;
    float hightfactor = 0.5f;
    int tilesX = 3;
    int tilesY = 3;
    std::string terrainfile;  // filled by write() when empty
    std::vector<GridPoint> starts;
    std::vector<GridPoint> items;
};

using HeightFunction = std::function<float(int column, int row)>;

// The height file text: five header lines (count in line 3), then one vertex line per grid
// vertex with the given normal text, each line ending in a line break.
std::string heightText(int tilesX, int tilesY, const HeightFunction& height,
                       const std::string& normal = "0 0 1");

std::string levelText(const Level& level);

// Writes the height file (when the level names none) and the level; returns the level path.
std::string write(const testsupport::TempDir& dir, Level level, const HeightFunction& height);

}  // namespace mapfiles
