// One update of a match at one physics step per frame: an empty match (the crater map, no
// players, no items) and a full one (two rovers and the crater's ten items). The counter
// "allocs/update" counts every malloc during the update (ODE's own included).
#include "BenchSupport.h"

#include "app/FrameClock.h"
#include "game/Game.h"
#include "gfx/RenderSettings.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace {

std::atomic<long> allocations{0};

int32_t stillClock() { return 0; }  // frame time 0: one step per update

const char* emptyCraterLevel() {
    static const std::string path = [] {
        const std::string file = "/tmp/rover-rumble-bench-empty.opt";
        FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("empty crater\nno players, no items\nsize:[f:52]\nhightfactor:[f:0.25]\ntiles in x:[i:63]\n"
                   "tiles in y:[i:63]\nterrainfile:[s:data/crater_height.txt]\nmaxplayercount:[i:0]\nitemspam:[i:0]\n",
                   f);
        std::fclose(f);
        return file;
    }();
    return path.c_str();
}

void runUpdates(benchmark::State& state, int players, const char* level) {
    if (!bench::ensureGl()) {
        state.SkipWithError("no X display");
        return;
    }
    RenderSettings settings;
    settings.setShaders(false);
    FrameClock clock(&stillClock);
    const char* const rovers[2] = {"data/rover_buggy.opt", "data/rover_scout.opt"};
    Game game;
    game.setup(players, level, rovers, settings);
    game.setFrameClock(&clock);
    for (int i = 0; i < 100; ++i) game.update();  // settle, let ODE size its step memory
    const long before = allocations.load();
    for (auto _ : state) game.update();
    state.counters["allocs/update"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_EmptyMatchUpdate(benchmark::State& state) { runUpdates(state, 0, emptyCraterLevel()); }
void BM_TwoRoverMatchUpdate(benchmark::State& state) { runUpdates(state, 2, "data/level_crater.opt"); }

BENCHMARK(BM_EmptyMatchUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoRoverMatchUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

extern "C" void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
