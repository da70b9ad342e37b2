// Decoding a 1024 x 1024 32-bit TGA: the shipped title picture (run-length encoded, as
// every shipped TGA), the same pixels stored raw, and noise run-length encoded (raw packets
// only, the decoder's slowest case). The derived files are written once into the scratch
// folder; each iteration reads the file from the page cache and decodes it.
#include "MicroSupport.h"

#include "assets/TgaImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1024;

using Bytes = std::vector<unsigned char>;

Bytes header(int type) {
    Bytes h(18, 0);
    h[2] = static_cast<unsigned char>(type);
    h[12] = h[14] = kSide & 0xFF;
    h[13] = h[15] = kSide >> 8;
    h[16] = 32;
    h[17] = 8;
    return h;
}

std::string writeFile(const std::string& name, const Bytes& bytes) {
    const std::string path = microbench::scratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// The title's pixels back in file order (B, G, R, A) without compression.
const std::string& rawTitle() {
    static const std::string path = [] {
        TgaImage title;
        if (!title.load("data/title.tga")) return std::string();
        Bytes file = header(2);
        const unsigned char* p = title.getData();
        for (size_t i = 0; i < size_t{kSide} * kSide * 4; i += 4)
            file.insert(file.end(), {p[i + 2], p[i + 1], p[i], p[i + 3]});
        return writeFile("title_raw.tga", file);
    }();
    return path;
}

const std::string& noiseRle() {
    static const std::string path = [] {
        Bytes file = header(10);
        std::mt19937 random(1);
        for (int packet = 0; packet < kSide * kSide / 128; ++packet) {
            file.push_back(127);
            for (int i = 0; i < 128 * 4; ++i) file.push_back(static_cast<unsigned char>(random()));
        }
        return writeFile("noise_rle.tga", file);
    }();
    return path;
}

void decode(benchmark::State& state, const std::string& path) {
    TgaImage image;
    if (path.empty() || !image.load(path) || image.getWidth() != kSide || image.getHeight() != kSide) {
        state.SkipWithError("test image not readable");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.load(path));
        benchmark::DoNotOptimize(image.getData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_TgaDecode1024Raw(benchmark::State& state) { decode(state, rawTitle()); }
void BM_TgaDecode1024Rle(benchmark::State& state) { decode(state, "data/title.tga"); }
void BM_TgaDecode1024RleNoise(benchmark::State& state) { decode(state, noiseRle()); }

BENCHMARK(BM_TgaDecode1024Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaDecode1024Rle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaDecode1024RleNoise)->Unit(benchmark::kMillisecond);

}  // namespace
