// The option reader on a shipped level file: reading the file, and the lookups a level
// load makes (grid keys, then three keys per start position and item point).
#include "config/OptionFile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char kLevel[] = "data/level_crater.opt";

std::vector<std::string> levelKeys() {
    std::vector<std::string> keys = {"size",        "hightfactor",    "tiles in x", "tiles in y",
                                     "terrainfile", "maxplayercount", "itemspam"};
    for (const char* kind : {"p", "i"}) {
        for (int i = 0; i < (kind[0] == 'p' ? 4 : 10); ++i) {
            for (const char* axis : {"x", "y", "z"}) keys.push_back(kind + std::to_string(i) + axis);
        }
    }
    return keys;
}

void BM_OptionFileReadLevel(benchmark::State& state) {
    for (auto _ : state) {
        OptionFile level(kLevel);
        benchmark::DoNotOptimize(level.getEntryCount());
    }
}
BENCHMARK(BM_OptionFileReadLevel)->Unit(benchmark::kMicrosecond);

void BM_OptionFileReadLevelAndFindAll(benchmark::State& state) {
    const std::vector<std::string> keys = levelKeys();
    for (auto _ : state) {
        OptionFile level(kLevel);
        double sum = 0;
        for (const std::string& key : keys) {
            level.find(key.c_str());
            sum += level.getFloat();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(BM_OptionFileReadLevelAndFindAll)->Unit(benchmark::kMicrosecond);

}  // namespace
