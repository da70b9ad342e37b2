// The height file and what `build` derives from it. The file lists the grid's vertices as
// text, one per line from line 6 on: "c[column row height] n[normal]". The normals in the
// file never count: `computeNormals` replaces them. `heights` is the grid turned into the
// collision field's node order, where node (nX, nZ) is element N * nZ + nX and grid row i,
// column j is node (N - i, j), node N being node 0.
#include "terrain/Terrain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every line, line break included, fits in 399 characters.
constexpr int kLineBuffer = 400;

Vec3 minus(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 plus(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 cross(Vec3 u, Vec3 v) { return Vec3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}; }

// Three numbers right after the first '[' behind the first `mark` on the line.
bool readGroup(const char* line, char mark, Vec3& out) {
    const char* at = std::strchr(line, mark);
    if (!at) return false;
    at = std::strchr(at, '[');
    if (!at) return false;
    const char* cursor = at + 1;
    float values[3];
    for (float& value : values) {
        char* end = nullptr;
        value = std::strtof(cursor, &end);
        if (end == cursor) return false;
        cursor = end;
    }
    out = Vec3{values[0], values[1], values[2]};
    return true;
}

bool isBlank(const char* line) {
    for (; *line; ++line)
        if (*line != ' ' && *line != '\t' && *line != '\r' && *line != '\n') return false;
    return true;
}

// Line 3: the count stands after the first space.
long readVertexCount(const char* line) {
    const char* space = std::strchr(line, ' ');
    if (!space) return -1;
    char* end = nullptr;
    const long count = std::strtol(space + 1, &end, 10);
    return end == space + 1 ? -1 : count;
}

}  // namespace

void Terrain::loadHeightFile(const char* heightFile) {
    heightFileName = heightFile ? heightFile : "";
    heightFileFailed = true;
    vertices.clear();
    normals.clear();
    FILE* file = heightFile ? std::fopen(heightFile, "r") : nullptr;
    if (!file) {
        std::printf("Height file \"%s\" cannot be opened; the map has no ground\n", heightFileName.c_str());
        return;
    }
    char line[kLineBuffer];
    long count = -1;
    for (int number = 1; number <= 5 && std::fgets(line, kLineBuffer, file); ++number)
        if (number == 3) count = readVertexCount(line);
    if (count <= 0) {
        std::printf("Height file \"%s\": line 3 holds no vertex count; the map has no ground\n",
                    heightFileName.c_str());
    } else {
        heightFileFailed = !readVertexLines(file, heightFile, static_cast<size_t>(count));
    }
    std::fclose(file);
}

// Reads up to `count` vertex lines; the arrays hold what the file really has, so a count
// far beyond the file's length costs nothing. A malformed line voids the whole file.
bool Terrain::readVertexLines(FILE* file, const char* heightFile, size_t count) {
    char line[kLineBuffer];
    for (int number = 6; vertices.size() < count && std::fgets(line, kLineBuffer, file); ++number) {
        if (isBlank(line)) continue;
        Vec3 position;
        Vec3 normal;
        if (!readGroup(line, 'c', position) || !readGroup(line, 'n', normal)) {
            std::printf(
                "Height file \"%s\": line %d is not a vertex line \"c[x y z] n[x y z]\"; the map has no ground\n",
                heightFile, number);
            vertices.clear();
            normals.clear();
            return false;
        }
        vertices.push_back(position);
        normals.push_back(normal);
    }
    return true;
}

void Terrain::build() {
    groundUsable = checkGround();
    if (groundUsable) {
        if (gridFitsCollision()) {
            checkHeights();
            fillHeights();
        }
        computeNormals();
    }
    makeDrawing();
}

// The grid needs cells, and the height file one vertex per node, each at its own column
// and row (the drawing takes the position from the file, the collision the index).
bool Terrain::checkGround() const {
    if (heightFileFailed) return false;
    const size_t needed = gridVertexCount();
    if (needed == 0) {
        std::printf("Level \"%s\": a grid of %d x %d tiles has no cells; the map has no ground\n", levelName.c_str(),
                    tilesX, tilesY);
        return false;
    }
    if (vertices.size() < needed) {
        std::printf(
            "Height file \"%s\" holds %zu vertices, the %d x %d tiles of \"%s\" need %zu; the map has no ground\n",
            heightFileName.c_str(), vertices.size(), tilesX, tilesY, levelName.c_str(), needed);
        return false;
    }
    const size_t w = static_cast<size_t>(tilesX) + 1;
    for (size_t k = 0; k < needed; ++k) {
        const Vec3& v = vertices[k];
        if (std::fabs(v.x - static_cast<float>(k % w)) > 1e-3f || std::fabs(v.y - static_cast<float>(k / w)) > 1e-3f) {
            std::printf(
                "Height file \"%s\": vertex %zu stands at column %g row %g, not at column %zu row %zu; the map has no "
                "ground\n",
                heightFileName.c_str(), k, static_cast<double>(v.x), static_cast<double>(v.y), k % w, k / w);
            return false;
        }
    }
    return true;
}

// The heights the collision field gets; one line for the first that is out of range.
void Terrain::checkHeights() {
    if (!std::isfinite(heightFactor)) return;  // reported with its key
    const size_t count = gridVertexCount();
    for (size_t k = 0; k < count; ++k) {
        const float height = vertices[k].z * heightFactor;
        if (std::fabs(height) <= kLargestHeight) continue;  // false for NaN
        refuse(
            "Height file \"%s\": vertex %zu has height %g, %g with hightfactor %g, beyond %g up or down; "
            "the map cannot be used\n",
            heightFileName.c_str(), k, static_cast<double>(vertices[k].z), static_cast<double>(height),
            static_cast<double>(heightFactor), static_cast<double>(kLargestHeight));
        return;
    }
}

void Terrain::fillHeights() {
    const int n = tilesX + 1;
    heights.assign(static_cast<size_t>(n) * static_cast<size_t>(tilesY + 1), 0.0f);
    for (int i = 0; i <= tilesY; ++i)
        for (int j = 0; j <= tilesX; ++j)
            heights[static_cast<size_t>(n * j + (n - i) % n)] =
                vertices[static_cast<size_t>(i * n + j)].z * heightFactor;
}

// Walks the storage order without regard to row ends, so the last vertex of a row takes
// the first of the next as its right neighbour. Each step also writes the normal of the
// vertex below; the last row keeps those values.
void Terrain::computeNormals() {
    const size_t w = static_cast<size_t>(tilesX) + 1;
    const size_t count = gridVertexCount();
    if (count == 0 || vertices.size() < count) return;
    const size_t r = count / w;
    for (size_t k = 0; k < w * (r - 1); ++k) {
        Vec3 n = normalize(cross(minus(vertices[k + 1], vertices[k]), minus(vertices[k + w], vertices[k])));
        if (k > w) n = normalize(plus(n, normals[k - w]));
        normals[k] = n;
        const Vec3 c = minus(vertices[k + w - 1], vertices[k + w]);
        const Vec3 d = minus(vertices[k], vertices[k + w]);
        normals[k + w] = normalize(cross(c, d));
    }
}
