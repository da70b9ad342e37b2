// Loading the buggy's model (data/buggy.ms3d): the mesh alone, read where its texture is
// not found (no GL), and, under an X display, the whole load with its BMP texture made.
#include "GlWindow.h"
#include "MicroSupport.h"

#include "assets/Ms3dModel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_Ms3dLoadMesh(benchmark::State& state) {
    const std::string copy = microbench::scratchFolder() + "/buggy.ms3d";
    std::filesystem::copy_file("data/buggy.ms3d", copy, std::filesystem::copy_options::overwrite_existing);
    microbench::inScratchQuietly([&] {
        Ms3dModel model;
        for (auto _ : state) {
            if (!model.load("buggy.ms3d")) state.SkipWithError("buggy.ms3d not readable");
            benchmark::DoNotOptimize(model.getTriangleCount());
        }
        state.counters["triangles"] = model.getTriangleCount();
    });
}
BENCHMARK(BM_Ms3dLoadMesh)->Unit(benchmark::kMicrosecond);

void BM_Ms3dLoadWithTexture(benchmark::State& state) {
    if (!microbench::ensureGl()) {
        state.SkipWithError("no X display");
        return;
    }
    Ms3dModel model;
    for (auto _ : state) {
        if (!model.load("data/buggy.ms3d")) state.SkipWithError("buggy.ms3d not readable");
        benchmark::DoNotOptimize(model.getMaterial(0).texture);
    }
}
BENCHMARK(BM_Ms3dLoadWithTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
