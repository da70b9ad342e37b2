// The ground as the computer driver sees it: the height of the collision surface anywhere
// on the map, read from the terrain's own heights with the same cells and the same split of
// each cell into two triangles as the physics library's height field, so the driver looks
// at the surface its wheels touch. A few multiplications per look-up, no allocation, no
// collision query.
//
// A map without collision (no usable ground) has nothing to stand on: every point is off
// it.
#pragma once

#include <vector>

class Terrain;

class GroundMap {
public:
    explicit GroundMap(const Terrain& terrain);

    bool hasGround() const { return nodes > 0; }
    float getHalfSize() const { return halfSize; }
    float getLowest() const { return lowest; }
    // Inside the map, keeping the margin from every edge.
    bool isOnMap(float x, float y, float margin) const;
    // Height of the surface under (x, y); points off the map take the nearest edge's.
    float heightAt(float x, float y) const;

    // The field's nodes: N a side, node (column, row) at world
    // (column * spacing - half, half - row * spacing).
    int getNodes() const { return nodes; }
    float getSpacing() const { return spacing; }
    float sample(int column, int row) const;

private:
    int nodes = 0;      // N: samples per side of the field, the last one wrapping
    float spacing = 1;  // size / N
    float halfSize = 0;
    float lowest = 0;
    std::vector<float> samples;  // (N + 1) x (N + 1), row z (south) by column x (east)
};
