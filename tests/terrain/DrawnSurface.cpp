/*
 * Recovers what terrain drawing really produces. capturedTriangles renders draw in GL feedback
 * mode under an orthographic top view with back-face culling, restores both matrices, and rebuilds
 * each returned polygon as world-space triangles. The other helpers size the view for the mesh or
 * edge, interpolate heights on the triangles, or cast an ODE ray at the same point.
 */
#include "DrawnSurface.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kViewport = 4096;
constexpr float kDepth = 100;  // the heights tested stay well inside +-100

Vec3 toWorld(const GLfloat* window, float half) {
    // Inverts the viewport and glOrtho: window x 3072 of 4096 with half 5 gives (0.75 * 2 - 1) * 5
    // = 2.5, and depths 0 to 1 map to z +100 to -100.
    return Vec3{(window[0] / kViewport * 2 - 1) * half, (window[1] / kViewport * 2 - 1) * half,
                (1 - 2 * window[2]) * kDepth};
}

}  // namespace

std::vector<DrawnTriangle> drawnTriangles(Terrain& terrain, bool throughDisplayList) {
    // Room for two triangles per vertex at 11 floats each (token, count, three x-y-z corners),
    // plus 64 spare.
    const size_t cells = size_t(terrain.getTilesX() + 1) * size_t(terrain.getTilesY() + 1);
    return capturedTriangles(terrain.getSize() / 2 + 1, cells * 2 * 11 + 64, [&] {
        if (throughDisplayList)
            glCallList(terrain.getDisplayList());
        else
            terrain.emitMesh();
    });
}

std::vector<DrawnTriangle> drawnEdgeTriangles(Terrain& terrain, float half) {
    const size_t edge = 2 * size_t(terrain.getTilesX() + terrain.getTilesY() + 2);
    return capturedTriangles(half, (edge * 4 + 4096) * 2 * 11, [&] { terrain.emitEdge(); });
}

std::vector<DrawnTriangle> capturedTriangles(float half, size_t room, const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(room);
    glViewport(0, 0, GLsizei(kViewport), GLsizei(kViewport));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -kDepth, kDepth);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Feedback returns primitives after culling, so only triangles counter-clockwise seen from
    // above are kept.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // This is the count of floats written. It is negative when the buffer overflowed, and then the
    // loop below yields nothing.
    const GLint used = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    std::vector<DrawnTriangle> triangles;
    for (GLint i = 0; i + 1 < used;) {
        if (GLint(buffer[size_t(i)]) != GL_POLYGON_TOKEN) break;
        const GLint n = GLint(buffer[size_t(i) + 1]);
        // A polygon of more corners (a quad the driver kept whole) is taken as a fan.
        for (GLint k = 1; k + 1 < n; ++k) {
            DrawnTriangle t;
            const GLint corners[3] = {0, k, k + 1};
            for (int c = 0; c < 3; ++c) t.corner[c] = toWorld(&buffer[size_t(i + 2 + 3 * corners[c])], half);
            triangles.push_back(t);
        }
        i += 2 + 3 * n;
    }
    return triangles;
}

std::optional<float> drawnHeight(const std::vector<DrawnTriangle>& triangles, float x, float y) {
    for (const DrawnTriangle& t : triangles) {
        const Vec3 &a = t.corner[0], &b = t.corner[1], &c = t.corner[2];
        const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        // Triangles with no area seen from above, such as vertical ones, cannot cover a point.
        if (std::fabs(det) < 1e-9f) continue;
        const float l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
        const float l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
        const float l3 = 1 - l1 - l2;
        const float eps = 1e-5f;
        // The small tolerance lets points on a shared edge count, and the first covering triangle
        // gives the height.
        if (l1 < -eps || l2 < -eps || l3 < -eps) continue;
        return l1 * a.z + l2 * b.z + l3 * c.z;
    }
    return std::nullopt;
}

std::optional<float> collisionHeight(const Terrain& terrain, float x, float y) {
    dGeomID ray = dCreateRay(nullptr, 1000);
    dGeomRaySet(ray, x, y, 500, 0, 0, -1);
    dContactGeom contact[8];
    const int n = terrain.getGeom() ? dCollide(ray, terrain.getGeom(), 8, contact, sizeof(dContactGeom)) : 0;
    dGeomDestroy(ray);
    if (n == 0) return std::nullopt;
    dReal top = contact[0].pos[2];
    // The highest of up to eight contacts is the ray's ground height.
    for (int i = 1; i < n; ++i) top = std::max(top, contact[i].pos[2]);
    return float(top);
}
