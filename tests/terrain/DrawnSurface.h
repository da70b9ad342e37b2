// The surface a terrain really draws: its mesh is sent through GL feedback under an
// orthographic top view, the triangles that survive back-face culling are turned back into
// world coordinates, and heights are interpolated on them.
#pragma once

#include "terrain/Terrain.h"

#include <optional>
#include <vector>

struct DrawnTriangle {
    Vec3 corner[3];
};

std::vector<DrawnTriangle> drawnTriangles(Terrain& terrain, bool throughDisplayList = false);

// Height of the drawn surface above world (x, y), if a triangle covers that point.
std::optional<float> drawnHeight(const std::vector<DrawnTriangle>& triangles, float x, float y);

// Height of the terrain's collision field under world (x, y): a ray from high above.
std::optional<float> collisionHeight(const Terrain& terrain, float x, float y);
