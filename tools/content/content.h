// The content generator: every file under data/ is written from code and fixed seeds, so
// running the generator again gives the same bytes. Each part of the content has its own
// writer; main() calls them in turn with the output folder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace content {

// Small deterministic generator (PCG32). Never seeded from time: every file has its own seed.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint32_t next();
    float uniform();                  // [0, 1)
    float range(float lo, float hi);  // [lo, hi)
    float gauss();                    // mean 0, deviation 1
private:
    uint64_t state;
    uint64_t inc;
};

struct Rgba {
    uint8_t r, g, b, a;
};

// An RGBA picture, row 0 at the bottom (the order the game's texture loader uploads).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    Image() = default;
    Image(int w, int h, Rgba fill = {0, 0, 0, 0});
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writing files; each returns false (after printing why) when the file cannot be written.
bool writeFile(const std::string& path, const std::string& bytes);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// 32-bit true-colour TGA with 8 alpha bits and lower-left origin; rle picks image type 10.
bool writeTga(const std::string& path, const Image& image, bool rle);
// 32-bit RGBA PNG (top row first, as PNG stores it).
bool writePng(const std::string& path, const Image& image);
// 24-bit uncompressed BMP (alpha dropped), bottom row first as BMP stores it.
bool writeBmp(const std::string& path, const Image& image);

// True when every result is: for writers that must all run, in order, even after one of them
// failed (the elements of a braced list are evaluated left to right).
inline bool allWritten(std::initializer_list<bool> results) {
    for (bool written : results)
        if (!written) return false;
    return true;
}

// The parts of data/ (images, audio, world, ...) live in their own source files and enter
// themselves here with CONTENT_PART; main() runs them in the order of their names.
// outDir ends without a slash. A part returns false when a file could not be written.
using PartWriter = bool (*)(const std::string& outDir);
int registerPart(const char* name, PartWriter writer);
bool runParts(const std::string& outDir);

#define CONTENT_PART(name, writer) \
    static const int contentPartRegistered_##writer = ::content::registerPart(name, writer)

}  // namespace content
