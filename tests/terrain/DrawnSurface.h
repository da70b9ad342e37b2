// The surface a terrain really draws: its mesh is sent through GL feedback under an
// orthographic top view, the triangles that survive back-face culling are turned back into
// world coordinates, and heights are interpolated on them.
#pragma once

#include "terrain/Terrain.h"

#include <functional>
#include <optional>
#include <vector>

struct DrawnTriangle {
    Vec3 corner[3];
};

std::vector<DrawnTriangle> drawnTriangles(Terrain& terrain, bool throughDisplayList = false);
// The ground beyond the map's edge, seen from above over a square of +-half world units.
std::vector<DrawnTriangle> drawnEdgeTriangles(Terrain& terrain, float half);
// Whatever `draw` sends, seen from above over +-half; `room` floats of feedback.
std::vector<DrawnTriangle> capturedTriangles(float half, size_t room, const std::function<void()>& draw);

// Height of the drawn surface above world (x, y), if a triangle covers that point.
std::optional<float> drawnHeight(const std::vector<DrawnTriangle>& triangles, float x, float y);

// Height of the terrain's collision field under world (x, y): a ray from high above.
std::optional<float> collisionHeight(const Terrain& terrain, float x, float y);
