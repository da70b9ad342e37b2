// What a match view shows beyond the map: a skirt that drops from every edge vertex to a low
// plain, and the plain itself, flat and sanded, out past the camera's far plane. It is the
// terrain's own material and pass (so the same light and shader fall on it), in a display
// list of its own next to the map's, and it has no collision: a rover that leaves the map
// still falls. Drawn only in a match; the menu's preview turns the map alone.
//
// Everything is emitted in height-file units under the mesh's own transformation, so the
// shader sees the heights and normals it expects. That transformation mirrors y, so a face
// that is counter-clockwise seen from above in the world is clockwise in file units.
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// --- The ground beyond the edge ------------------------------------------------------------

// The plain lies this far (world units) below the lowest edge vertex, so the map's border
// always shows as a step; it reaches this far out, past the far plane of any view.
constexpr float kPlainDrop = 1.5f;
constexpr float kPlainReach = 60.0f;
// The plain's grid: one vertex at most this far (world) from the next. It is coarse: flat
// ground needs no more, rovers never stand on it, and every vertex goes through the shader
// in every view. The skirt reaches this far (world) below the plain, so no seam
// opens where they meet, and the plain's side pieces overlap its north and south pieces by
// this much (file units) for the same reason.
constexpr float kPlainStep = 30.0f;
constexpr float kSkirtOverlap = 0.2f;
constexpr float kPlainOverlap = 0.5f;

// --------------------------------------------------------------------------------------------

// File units go in as (x, height, y), as for the mesh.
void emitPoint(float x, float y, float z, float nx, float ny, float nz, float s, float t) {
    glNormal3f(nx, nz, ny);
    glTexCoord2f(s, t);
    glVertex3f(x, z, y);
}

}  // namespace

void Terrain::emitEdge() {
    if (!groundUsable || heightFactor == 0) return;
    const size_t w = static_cast<size_t>(tilesX) + 1;
    const size_t rows = static_cast<size_t>(tilesY) + 1;
    const size_t lastRowStart = (rows - 1) * w;
    // The edge ring: north row, east column, south row, west column, each with the outward
    // direction in file units (y grows southward).
    struct Side {
        size_t first, stride;
        float outX, outY;
    } sides[] = {{0, 1, 0, -1}, {w - 1, w, 1, 0}, {lastRowStart, 1, 0, 1}, {0, w, -1, 0}};
    const size_t lengths[] = {w, rows, w, rows};

    float lowest = vertices[0].z * heightFactor;
    for (int s = 0; s < 4; ++s)
        for (size_t i = 0; i < lengths[s]; ++i)
            lowest = std::min(lowest, vertices[sides[s].first + i * sides[s].stride].z * heightFactor);
    const float plainZ = (lowest - kPlainDrop) / heightFactor;
    const float skirtFoot = (lowest - kPlainDrop - kSkirtOverlap) / heightFactor;
    const float cellX = size / static_cast<float>(w);
    const float cellY = size / static_cast<float>(rows);

    glPushMatrix();
    glTranslatef(-size / 2, size / 2, 0);
    glScalef(cellX, cellY, heightFactor);
    glRotatef(90, 1, 0, 0);

    // The skirt: one quad strip per side, from each edge vertex straight down, walked so that
    // seen from outside it runs left to right (its faces turn outward).
    for (const Side& side : sides) {
        const size_t n = side.stride == 1 ? w : rows;
        const bool reverse = side.outX - side.outY > 0;
        glBegin(GL_QUAD_STRIP);
        for (size_t j = 0; j < n; ++j) {
            const size_t i = reverse ? n - 1 - j : j;
            const Vec3& v = vertices[side.first + i * side.stride];
            const float along = (side.stride == 1 ? v.x : v.y) / 10;
            const float top = v.z * heightFactor / (10 * std::min(cellX, cellY));
            const float foot = skirtFoot * heightFactor / (10 * std::min(cellX, cellY));
            emitPoint(v.x, v.y, v.z, side.outX, side.outY, 0, along, top);
            emitPoint(v.x, v.y, skirtFoot, side.outX, side.outY, 0, along, foot);
        }
        glEnd();
    }

    // The plain: a ring of four rectangles around the map, from its edge outward, the north
    // and south ones wide enough to take the corners. Nothing of it lies under the map: a
    // hollow next to the edge may reach below the plain.
    const float x0 = vertices[0].x, y0 = vertices[0].y;
    const float x1 = vertices[lastRowStart + w - 1].x, y1 = vertices[lastRowStart + w - 1].y;
    const float reachX = kPlainReach / cellX, reachY = kPlainReach / cellY;
    const float o = kPlainOverlap;
    struct Rect {
        float xa, xb, ya, yb;
    } rects[] = {{x0 - reachX, x1 + reachX, y0 - reachY, y0},
                 {x0 - reachX, x1 + reachX, y1, y1 + reachY},
                 {x0 - reachX, x0, y0 - o, y1 + o},
                 {x1, x1 + reachX, y0 - o, y1 + o}};
    for (const Rect& r : rects) {
        const int nx = std::max(1, static_cast<int>(std::ceil((r.xb - r.xa) * cellX / kPlainStep)));
        const int ny = std::max(1, static_cast<int>(std::ceil((r.yb - r.ya) * cellY / kPlainStep)));
        for (int j = 0; j < ny; ++j) {
            const float ya = r.ya + (r.yb - r.ya) * static_cast<float>(j) / static_cast<float>(ny);
            const float yb = r.ya + (r.yb - r.ya) * static_cast<float>(j + 1) / static_cast<float>(ny);
            // Clockwise in file units (x east, y south) is counter-clockwise from above.
            glBegin(GL_QUAD_STRIP);
            for (int i = 0; i <= nx; ++i) {
                const float x = r.xa + (r.xb - r.xa) * static_cast<float>(i) / static_cast<float>(nx);
                emitPoint(x, ya, plainZ, 0, 0, 1, x / 10, ya / 10);
                emitPoint(x, yb, plainZ, 0, 0, 1, x / 10, yb / 10);
            }
            glEnd();
        }
    }
    glPopMatrix();
}
