// The ground under a point, cell by cell as the collision field has it (see
// TerrainCollision.cpp): field column x runs east from -size/2, field row z runs south from
// +size/2, and each cell is split along the diagonal from (x + 1, z) to (x, z + 1).
#include "ai/GroundMap.h"

#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>

GroundMap::GroundMap(const Terrain& terrain) {
    const std::vector<float>& heights = terrain.getHeights();
    const int n = terrain.getTilesX() + 1;
    if (!terrain.getGeom() || heights.empty() || n < 2 ||
        heights.size() < static_cast<size_t>(n) * static_cast<size_t>(n))
        return;
    nodes = n;
    spacing = terrain.getSize() / static_cast<float>(n);
    halfSize = terrain.getSize() / 2;
    const size_t side = static_cast<size_t>(n) + 1;
    samples.assign(side * side, 0.0f);
    const size_t un = static_cast<size_t>(n);
    for (size_t z = 0; z < side; ++z)
        for (size_t x = 0; x < side; ++x) samples[z * side + x] = heights[un * (x % un) + (un - z % un) % un];
    lowest = *std::min_element(samples.begin(), samples.end());
}

bool GroundMap::isOnMap(float x, float y, float margin) const {
    if (nodes == 0) return false;
    const float limit = halfSize - margin;
    return std::fabs(x) < limit && std::fabs(y) < limit;
}

float GroundMap::sample(int column, int row) const {
    return samples[static_cast<size_t>(row) * static_cast<size_t>(nodes + 1) + static_cast<size_t>(column)];
}

float GroundMap::heightAt(float x, float y) const {
    if (nodes == 0) return lowest;
    const float fx = std::clamp((x + halfSize) / spacing, 0.0f, static_cast<float>(nodes));
    const float fz = std::clamp((halfSize - y) / spacing, 0.0f, static_cast<float>(nodes));
    const int cx = std::min(static_cast<int>(fx), nodes - 1);
    const int cz = std::min(static_cast<int>(fz), nodes - 1);
    const float u = fx - static_cast<float>(cx);
    const float v = fz - static_cast<float>(cz);
    const float h10 = sample(cx + 1, cz);
    const float h01 = sample(cx, cz + 1);
    if (u + v <= 1) {
        const float h00 = sample(cx, cz);
        return h00 + u * (h10 - h00) + v * (h01 - h00);
    }
    const float h11 = sample(cx + 1, cz + 1);
    return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
}
