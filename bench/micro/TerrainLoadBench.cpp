// The map's CPU work on the shipped crater (64 x 64 nodes): reading level and height file,
// and the normals. The terrain is made once where the sand texture is not found, so no GL
// object exists; the GL part and the collision field are measured with them in
// BM_LoadAndBuildMap64 (TerrainBuildBench.cpp).
#include "MicroSupport.h"

#include "gfx/RenderSettings.h"
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char kLevel[] = "data/level_crater.opt";

std::unique_ptr<Terrain> groundOnlyTerrain(RenderSettings& settings) {
    std::unique_ptr<Terrain> terrain;
    microbench::inScratchQuietly([&] { terrain = std::make_unique<Terrain>("no-level.opt", settings); });
    return terrain;
}

void BM_TerrainLoadLevel64(benchmark::State& state) {
    RenderSettings settings;
    settings.setShaders(false);
    auto terrain = groundOnlyTerrain(settings);
    for (auto _ : state) {
        terrain->loadLevel(kLevel);
        benchmark::DoNotOptimize(terrain->getVertices().data());
    }
    if (terrain->getVertices().size() != 64 * 64) state.SkipWithError("crater map not read whole");
}
BENCHMARK(BM_TerrainLoadLevel64)->Unit(benchmark::kMillisecond);

void BM_TerrainComputeNormals64(benchmark::State& state) {
    RenderSettings settings;
    settings.setShaders(false);
    auto terrain = groundOnlyTerrain(settings);
    terrain->loadLevel(kLevel);
    for (auto _ : state) {
        terrain->computeNormals();
        benchmark::DoNotOptimize(terrain->getNormals().data());
    }
}
BENCHMARK(BM_TerrainComputeNormals64)->Unit(benchmark::kMicrosecond);

}  // namespace
