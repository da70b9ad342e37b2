// Box tests on the eight corners: a plane that has all corners on its far side has the
// whole box there (the box is convex and the matrices affine or projective). The reach test
// uses the sphere round the box's corners in eye space, which holds the box whatever the
// modelview does to it.
#include "gfx/DrawCulling.h"

#include <GL/glew.h>

#include <cmath>

namespace {

void corner(const CullBox& box, int i, float out[3]) {
    out[0] = i & 1 ? box.high[0] : box.low[0];
    out[1] = i & 2 ? box.high[1] : box.low[1];
    out[2] = i & 4 ? box.high[2] : box.low[2];
}

// Column-major 4 x 4 times (x, y, z, 1).
void transform(const float m[16], const float p[3], float out[4]) {
    for (int row = 0; row < 4; ++row) out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
}

void eyeCorners(const CullBox& box, const float modelview[16], float eye[8][4]) {
    for (int i = 0; i < 8; ++i) {
        float p[3];
        corner(box, i, p);
        transform(modelview, p, eye[i]);
    }
}

}  // namespace

bool outsideView(const CullBox& box, const float modelview[16], const float projection[16]) {
    float eye[8][4];
    eyeCorners(box, modelview, eye);
    // Per plane of the clip volume (-w <= x, y, z <= w): how many corners lie beyond it.
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    for (const float* e : eye) {
        float clip[4];
        const float point[3] = {e[0] / e[3], e[1] / e[3], e[2] / e[3]};
        transform(projection, point, clip);
        for (int axis = 0; axis < 3; ++axis) {
            beyond[2 * axis] += clip[axis] < -clip[3];
            beyond[2 * axis + 1] += clip[axis] > clip[3];
        }
    }
    for (int count : beyond)
        if (count == 8) return true;
    return false;
}

bool outsideCurrentView(const CullBox& box) {
    float modelview[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    return outsideView(box, modelview, projection);
}

bool beyondHeadlight(const CullBox& box, const float modelview[16], const float position[4], const float direction[3],
                     float reach) {
    if (position[3] == 0) return true;
    float eye[8][4];
    eyeCorners(box, modelview, eye);
    bool allBehind = true;
    float centre[3] = {0, 0, 0};
    for (const float* e : eye) {
        const float along = (e[0] - position[0]) * direction[0] + (e[1] - position[1]) * direction[1] +
                            (e[2] - position[2]) * direction[2];
        allBehind = allBehind && along <= 0;
        for (int a = 0; a < 3; ++a) centre[a] += e[a] / 8;
    }
    if (allBehind) return true;
    float radius = 0;
    for (const float* e : eye) {
        const float d = std::hypot(e[0] - centre[0], e[1] - centre[1], e[2] - centre[2]);
        radius = d > radius ? d : radius;
    }
    const float toLight = std::hypot(centre[0] - position[0], centre[1] - position[1], centre[2] - position[2]);
    return toLight - radius >= reach;
}
