// Fuzzes the map readers: one input holds a level file and, after a line "%%height%%", the
// height file, written as level.opt and height.txt (the seeds name "height.txt" as their
// terrain file). The terrain is built as for the menu's preview, then given its collision
// field and asked for ground heights at every start and item point (the physics library
// aborts on numbers it cannot take); the mesh is walked as for drawing. No GL context is
// needed: without data/sand.bmp in the working folder no texture or display list is made,
// and GL 1.1 calls without a current context go to the GL dispatcher's no-op entries.
#include "FuzzFiles.h"

#include "game/Physics.h"
#include "gfx/RenderSettings.h"
#include "terrain/Terrain.h"

#include <cstdlib>
#include <cstring>

namespace {

const char kSeparator[] = "\n%%height%%\n";

void checkGround(const Terrain& terrain) {
    if (!terrain.hasGround()) return;
    const size_t nodes = (size_t(terrain.getTilesX()) + 1) * (size_t(terrain.getTilesY()) + 1);
    if (terrain.getVertices().size() < nodes || terrain.getNormals().size() != terrain.getVertices().size()) {
        std::abort();
    }
}

void probeGround(const Terrain& terrain) {
    float z = 0;
    for (int i = 0; i < terrain.getMaxPlayerCount(); ++i) {
        const Vec3& p = terrain.getStartPositions()[i];
        terrain.groundHeightAt(p.x, p.y, z);
    }
    for (int i = 0; i < terrain.getItemSpawnCount(); ++i) {
        const Vec3& p = terrain.getItemSpawnPoints()[i];
        terrain.groundHeightAt(p.x, p.y, z);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzfiles::enterPrivateFolder(argc, argv);
    ensurePhysicsInitialised();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = static_cast<const uint8_t*>(memmem(data, size, kSeparator, sizeof kSeparator - 1));
    const size_t levelSize = split ? size_t(split - data) : size;
    const size_t heightStart = split ? levelSize + sizeof kSeparator - 1 : size;
    fuzzfiles::write("height.txt", data + heightStart, size - heightStart);
    const std::string level = fuzzfiles::write("level.opt", data, levelSize);

    RenderSettings settings;
    settings.setShaders(false);
    dSpaceID space = dHashSpaceCreate(nullptr);
    {
        Terrain terrain(level.c_str(), settings);
        checkGround(terrain);
        terrain.emitMesh();
        terrain.createCollision(space);
        if (!terrain.isUsable() && terrain.getGeom()) std::abort();  // its numbers must not reach the physics
        probeGround(terrain);
    }
    dSpaceDestroy(space);  // the terrain's own space goes with it
    return 0;
}
