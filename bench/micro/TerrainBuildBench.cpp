// Loading and building a map of 64 x 64 nodes: level file, height file, heights, normals,
// texture, display list and the collision height field.
#include "GlWindow.h"

#include "game/Physics.h"
#include "gfx/RenderSettings.h"
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LoadAndBuildMap64(benchmark::State& state) {
    if (!microbench::ensureGl()) {
        state.SkipWithError("no X display");
        return;
    }
    ensurePhysicsInitialised();
    RenderSettings settings;
    settings.setShaders(false);
    for (auto _ : state) {
        dSpaceID space = dHashSpaceCreate(nullptr);
        {
            Terrain terrain("data/level_crater.opt", settings);
            terrain.createCollision(space);
            benchmark::DoNotOptimize(terrain.getGeom());
            glFinish();
        }
        dSpaceDestroy(space);
    }
}
BENCHMARK(BM_LoadAndBuildMap64)->Unit(benchmark::kMillisecond);

}  // namespace
