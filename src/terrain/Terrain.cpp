// A map's life: the level file names the grid, the height file and the positions; `build`
// derives the collision heights and the drawing's normals; the terrain releases its GL
// objects and its height field itself (the match's space does not clean up the terrain's
// space, see TerrainCollision.cpp).
//
// Indexed level keys put the one character '0' + i in place of the '?': index 10 asks for
// "p:x", which no option line can hold (a key ends at its first ':'), so from the eleventh
// position on the reader reports the key missing and the previous value is read again.
#include "terrain/Terrain.h"

#include "config/OptionFile.h"
#include "game/Game.h"
#include "gfx/RenderSettings.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// More positions than any level could name with one-character indices; beyond this a
// count is taken for a typing error rather than a reason to reserve gigabytes.
constexpr int kMaxPositions = 1024;

int readCount(OptionFile& level, const char* key, const std::string& levelName) {
    level.find(key);
    const int count = level.getInt();
    if (count >= 0 && count <= kMaxPositions) return count;
    std::printf("Level \"%s\": %s %d is out of range (0 to %d); none are used\n", levelName.c_str(), key, count,
                kMaxPositions);
    return 0;
}

}  // namespace

Terrain::Terrain(const char* levelFile, Game& match)
    : game(&match), renderSettings(match.getRenderSettings()), inMatch(1), useDisplayList(1) {
    loadLevel(levelFile);
    build();
    createCollision(match.getSpace());
}

Terrain::Terrain(const char* levelFile, RenderSettings& settings)
    : renderSettings(&settings), inMatch(0), useDisplayList(1) {
    loadLevel(levelFile);
    build();
}

Terrain::~Terrain() {
    if (geom) dGeomDestroy(geom);
    if (heightfieldData) dGeomHeightfieldDataDestroy(heightfieldData);
    releaseGl();
}

void Terrain::loadLevel(const char* levelFile) {
    levelName = levelFile ? levelFile : "";
    OptionFile level(levelFile);
    level.setReportMissing(true);

    level.find("size");
    size = static_cast<float>(level.getFloat());
    checkSize();
    level.find("hightfactor");
    heightFactor = static_cast<float>(level.getFloat());
    checkHeightFactor();
    level.find("tiles in x");
    tilesX = level.getInt();
    level.find("tiles in y");
    tilesY = level.getInt();
    level.find("terrainfile");
    loadHeightFile(level.getString());

    readStartPositions(level);
    readItemSpawnPoints(level);
}

void Terrain::readStartPositions(OptionFile& level) {
    maxPlayerCount = readCount(level, "maxplayercount", levelName);
    startPositions.resize(static_cast<size_t>(maxPlayerCount));
    for (int i = 0; i < maxPlayerCount; ++i) startPositions[static_cast<size_t>(i)] = readGridPoint(level, 'p', i);
}

void Terrain::readItemSpawnPoints(OptionFile& level) {
    itemSpawnCount = readCount(level, "itemspam", levelName);
    itemSpawnPoints.resize(static_cast<size_t>(itemSpawnCount));
    for (int i = 0; i < itemSpawnCount; ++i) itemSpawnPoints[static_cast<size_t>(i)] = readGridPoint(level, 'i', i);
}

// Reads the keys kind?x, kind?y, kind?z and converts the grid point to world at once.
Vec3 Terrain::readGridPoint(OptionFile& level, char kind, int index) {
    char key[4] = {kind, static_cast<char>('0' + index), 'x', '\0'};
    float grid[3];
    for (int axis = 0; axis < 3; ++axis) {
        key[2] = static_cast<char>('x' + axis);
        level.find(key);
        grid[axis] = static_cast<float>(level.getFloat());
    }
    // In float: a file may give the largest int as its tile count.
    const float w = static_cast<float>(tilesX) + 1;
    const float r = static_cast<float>(tilesY) + 1;
    const Vec3 world{grid[0] * size / w - size / 2, size / 2 - grid[1] * size / r, grid[2] * heightFactor};
    checkPoint(world, kind, index);
    return world;
}

// --- What the physics can take ------------------------------------------------------------

void Terrain::refuse(const char* format, ...) {
    char line[2048];
    va_list values;
    va_start(values, format);
    std::vsnprintf(line, sizeof line, format, values);
    va_end(values);
    numberFaults.push_back(line);
    numbersFit = false;
}

bool Terrain::sizeFits() const { return size >= kSmallestSize && size <= kLargestSize; }  // false for NaN

void Terrain::checkSize() {
    if (sizeFits()) return;
    refuse("Level \"%s\": size %g is out of range (%g to %g); the map cannot be used\n", levelName.c_str(),
           static_cast<double>(size), static_cast<double>(kSmallestSize), static_cast<double>(kLargestSize));
}

void Terrain::checkHeightFactor() {
    if (std::isfinite(heightFactor)) return;
    refuse("Level \"%s\": hightfactor %g is not a number; the map cannot be used\n", levelName.c_str(),
           static_cast<double>(heightFactor));
}

// A point of a map whose size is already refused means nothing; it is not reported again.
void Terrain::checkPoint(const Vec3& p, char kind, int index) {
    if (!sizeFits() || !std::isfinite(heightFactor)) return;
    const float reach = kPointReach * size;
    if (std::fabs(p.x) <= reach && std::fabs(p.y) <= reach && std::fabs(p.z) <= kLargestHeight) return;
    const char digit = static_cast<char>('0' + index);
    refuse(
        "Level \"%s\": %s %d (%c%cx, %c%cy, %c%cz) lies at (%g, %g, %g), beyond %g across or %g up or down; "
        "the map cannot be used\n",
        levelName.c_str(), kind == 'p' ? "start position" : "item point", index, kind, digit, kind, digit, kind, digit,
        static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z), static_cast<double>(reach),
        static_cast<double>(kLargestHeight));
}

Vec3 Terrain::normalize(Vec3 v) {
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    if (s <= 0) return Vec3{1, 0, 0};
    const float inverse = 1 / std::sqrt(s);
    return Vec3{v.x * inverse, v.y * inverse, v.z * inverse};
}

bool Terrain::shadersOn() const { return renderSettings && renderSettings->useShaders(); }

size_t Terrain::gridVertexCount() const {
    if (tilesX < 1 || tilesY < 1) return 0;
    return (static_cast<size_t>(tilesX) + 1) * (static_cast<size_t>(tilesY) + 1);
}

bool Terrain::gridFitsCollision() const {
    const long long n = static_cast<long long>(tilesX) + 1;
    return tilesX >= 1 && tilesX == tilesY && (n & (n - 1)) == 0;
}

namespace {

// The loader leaves both shaders attached; they go with the program.
void deleteProgram(GLhandleARB program) {
    if (!program || !glDeleteObjectARB) return;
    GLhandleARB attached[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedObjectsARB(program, 2, &count, attached);
    glDeleteObjectARB(program);
    for (GLsizei i = 0; i < count; ++i) glDeleteObjectARB(attached[i]);
}

}  // namespace

void Terrain::releaseGl() {
    if (displayList) glDeleteLists(displayList, 1);
    if (edgeList) glDeleteLists(edgeList, 1);
    if (blockLists) glDeleteLists(blockLists, static_cast<GLsizei>(blocks.size()));
    if (sandTexture) glDeleteTextures(1, &sandTexture);
    deleteProgram(shaderProgram);
    deleteProgram(unlitProgram);
    deleteProgram(oneLightProgram);
    displayList = 0;
    edgeList = 0;
    blockLists = 0;
    sandTexture = 0;
    shaderProgram = 0;
    unlitProgram = 0;
    oneLightProgram = 0;
    lampLocation = -1;
}
