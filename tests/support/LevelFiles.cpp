/*
 * Builds the text of level and height files. Floats print with %.6g, points become keyed x, y and
 * z entries, and heightText writes one vertex line per grid vertex. writeLevel writes the height
 * file first when the spec names none, so the level can name it.
 */
#include "support/LevelFiles.h"

#include <cstdio>

namespace testsupport {

namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

void addPoints(std::string& text, char kind, const std::vector<GridPoint>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        // Keys are the kind letter and '0' + i, so the third start point gives p2x, p2y and p2z.
        const std::string key = std::string(1, kind) + static_cast<char>('0' + i);
        text += key + "x:[f:" + number(points[i].x) + "]\n";
        text += key + "y:[f:" + number(points[i].y) + "]\n";
        text += key + "z:[f:" + number(points[i].z) + "]\n";
    }
}

}  // namespace

std::string heightText(int tilesX, int tilesY, const HeightFunction& height, const std::string& normal) {
    const int count = (tilesX + 1) * (tilesY + 1);
    std::string text = "test height map\nrow 0 first\nvertices " + std::to_string(count) + "\nc[x y z] n[n]\n\n";
    // Rows are outer and columns inner: on a 3 x 3 grid, vertex k is column k % 4, row k / 4.
    for (int row = 0; row <= tilesY; ++row)
        for (int column = 0; column <= tilesX; ++column)
            text += "c[" + std::to_string(column) + " " + std::to_string(row) + " " + number(height(column, row)) +
                    "] n[" + normal + "]\n";
    return text;
}

std::string levelText(const LevelSpec& level) {
    std::string text = "test level\nsecond header line\n";
    text += "size:[f:" + number(level.size) + "]\n";
    text += "hightfactor:[f:" + number(level.hightfactor) + "]\n";
    text += "tiles in x:[i:" + std::to_string(level.tilesX) + "]\n";
    text += "tiles in y:[i:" + std::to_string(level.tilesY) + "]\n";
    text += "terrainfile:[s:" + level.terrainfile + "]\n";
    text += "maxplayercount:[i:" + std::to_string(level.starts.size()) + "]\n";
    addPoints(text, 'p', level.starts);
    text += "itemspam:[i:" + std::to_string(level.items.size()) + "]\n";
    addPoints(text, 'i', level.items);
    return text;
}

std::string writeLevel(const TempDir& dir, const std::string& levelName, LevelSpec level, const std::string& heightName,
                       const HeightFunction& height) {
    // level is a copy, so filling terrainfile leaves the caller's spec alone; it gets the full
    // path that TempDir::write returns.
    if (level.terrainfile.empty())
        level.terrainfile = dir.write(heightName, heightText(level.tilesX, level.tilesY, height));
    return dir.write(levelName, levelText(level));
}

}  // namespace testsupport
