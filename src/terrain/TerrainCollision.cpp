// The ground rovers and items stand on: ODE's general height field in a simple space of
// the terrain's own inside the match's space (that space is how the others recognise
// terrain contacts).
//
// The field has N x N nodes spaced size / N, spans the square [-size/2, size/2]^2, has no
// surface outside it, and node N is node 0 again, so the strip of cells along the east and
// the south edge (which the drawing leaves out) rises to the west column and the north row.
// ODE's own wrap would make the field endless, so the field gets N + 1 samples a side with
// the wrapped ones written out.
//
// ODE splits each cell along the diagonal from sample (x + 1, z) to (x, z + 1); the drawn
// strip splits it from south-west to north-east. Field x therefore runs east and field z
// south (sample (x, z) is grid column x, row z), which makes both diagonals the same, so
// the surface the rovers touch is exactly the surface that is drawn.
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// How far below its lowest sample the field still pushes things back up.
constexpr dReal kFieldThickness = 10;

}  // namespace

void Terrain::createCollision(dSpaceID matchSpace) {
    space = dSimpleSpaceCreate(matchSpace);
    dSpaceSetCleanup(space, 0);
    if (!numbersFit) {  // the physics library would abort on them
        for (const std::string& fault : numberFaults) std::printf("%s", fault.c_str());
        return;
    }
    if (!groundUsable) return;
    if (!gridFitsCollision()) {
        std::printf(
            "Level \"%s\": tiles in x (%d) and tiles in y (%d) must be equal and one less than a power of two; "
            "the map has no ground to stand on\n",
            levelName.c_str(), tilesX, tilesY);
        return;
    }
    fillFieldSamples();
    const int samples = tilesX + 2;
    const auto [lowest, highest] = std::minmax_element(fieldSamples.begin(), fieldSamples.end());
    heightfieldData = dGeomHeightfieldDataCreate();
    dGeomHeightfieldDataBuildSingle(heightfieldData, fieldSamples.data(), 0, size, size, samples, samples, 1, 0,
                                    kFieldThickness, 0);
    dGeomHeightfieldDataSetBounds(heightfieldData, *lowest, *highest);
    geom = dCreateHeightfield(space, heightfieldData, 1);

    // Field x is world x, field z world -y, field y (the height) world z.
    dMatrix3 rotation = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0};
    dGeomSetRotation(geom, rotation);
    dGeomSetPosition(geom, 0, 0, 0);
}

// Sample (x, z) lies at world (x d - size/2, size/2 - z d), under node (N - z, x) of
// `heights`, wrapped.
void Terrain::fillFieldSamples() {
    const size_t n = static_cast<size_t>(tilesX) + 1;
    fieldSamples.assign((n + 1) * (n + 1), 0.0f);
    for (size_t z = 0; z <= n; ++z)
        for (size_t x = 0; x <= n; ++x) fieldSamples[z * (n + 1) + x] = heights[n * (x % n) + (n - z % n) % n];
}

bool Terrain::groundHeightAt(float x, float y, float& z) const {
    if (!geom) return false;
    const dReal top = fieldSamples.empty() ? 0 : *std::max_element(fieldSamples.begin(), fieldSamples.end());
    dGeomID ray = dCreateRay(nullptr, top + kFieldThickness + 2);
    dGeomRaySet(ray, x, y, top + 1, 0, 0, -1);
    dContactGeom contact;
    const int found = dCollide(ray, geom, 1, &contact, sizeof contact);
    dGeomDestroy(ray);
    if (found) z = static_cast<float>(contact.pos[2]);
    return found > 0;
}
