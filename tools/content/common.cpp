/*
 * Shared support for the content tools: a small seeded random generator, image writers and a
 * registry of named part writers. Rng advances a PCG-style 64-bit state and turns each 32-bit
 * output into uniform, ranged or Gaussian floats. writeTga, writeBmp and writePng each encode an
 * Image into an in-memory byte vector and pass it to writeBytes, which does the only file output.
 * registerPart stores writers in a name-keyed map, and runParts calls every stored writer in name
 * order with the same output directory.
 */
#include "content.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace content {

// Shifting the seed and setting the low bit keeps the increment odd, which the generator's step
// needs for its full period; stepping before and after adding the seed spreads it through the
// state.
Rng::Rng(uint64_t seed) : state(0), inc((seed << 1u) | 1u) {
    next();
    state += seed * 0x9E3779B97F4A7C15ull;
    next();
}

uint32_t Rng::next() {
    uint64_t old = state;
    state = old * 6364136223846793005ull + inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// The top 24 bits scaled by 2^-24: values from 0 up to 16777215 / 16777216, never 1.
float Rng::uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// Box–Muller with only the cosine output, two uniforms per value; clamping `u1` to 1e-7 avoids
// log(0) and caps the magnitude near sqrt(-2 ln 1e-7), about 5.68.
float Rng::gauss() {
    float u1 = uniform();
    float u2 = uniform();
    if (u1 < 1e-7f) u1 = 1e-7f;
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

Image::Image(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

// Empty data skips fwrite; fclose is checked because buffered write errors can show up there, and
// either failure prints one message and returns false.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

bool writeFile(const std::string& path, const std::string& text) {
    return writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

namespace {

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool samePixel(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

void putBgra(std::vector<uint8_t>& out, const Rgba& p) {
    out.push_back(p.b);
    out.push_back(p.g);
    out.push_back(p.r);
    out.push_back(p.a);
}

}  // namespace

// Pixels go out in stored order; the descriptor byte 8 gives 8 alpha bits with the origin bit
// clear, so the first stored row is the bottom row.
bool writeTga(const std::string& path, const Image& image, bool rle) {
    std::vector<uint8_t> out;
    out.push_back(0);             // no image ID
    out.push_back(0);             // no colour map
    out.push_back(rle ? 10 : 2);  // true colour, raw or run-length encoded
    for (int i = 0; i < 5; ++i) out.push_back(0);
    put16(out, 0);  // x origin
    put16(out, 0);  // y origin
    put16(out, static_cast<unsigned>(image.width));
    put16(out, static_cast<unsigned>(image.height));
    out.push_back(32);
    out.push_back(8);  // 8 alpha bits, lower-left origin
    const size_t count = image.pixels.size();
    if (!rle) {
        for (const Rgba& p : image.pixels) putBgra(out, p);
        return writeBytes(path, out);
    }
    size_t i = 0;
    // Runs of 2 to 128 equal pixels become run packets; raw packets stop before any pixel that
    // starts an equal pair, so A A A B C C becomes run 3 of A, raw 1 of B and run 2 of C.
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && samePixel(image.pixels[i + run], image.pixels[i])) ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            putBgra(out, image.pixels[i]);
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < count && raw < 128 &&
               !(i + raw + 1 < count && samePixel(image.pixels[i + raw], image.pixels[i + raw + 1]))) {
            ++raw;
        }
        out.push_back(static_cast<uint8_t>(raw - 1));
        for (size_t k = 0; k < raw; ++k) putBgra(out, image.pixels[i + k]);
        i += raw;
    }
    return writeBytes(path, out);
}

bool writeBmp(const std::string& path, const Image& image) {
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16.
    const uint32_t rowBytes = static_cast<uint32_t>((image.width * 3 + 3) & ~3);
    const uint32_t dataSize = rowBytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + dataSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, static_cast<uint32_t>(image.width));
    put32(out, static_cast<uint32_t>(image.height));  // positive: bottom row first
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, dataSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (uint32_t pad = static_cast<uint32_t>(image.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return writeBytes(path, out);
}

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool writePng(const std::string& path, const Image& image) {
    std::vector<uint8_t> rgba;
    rgba.reserve(image.pixels.size() * 4);
    // PNG stores the top row first, so rows are taken in reverse to match the bottom-up order of
    // the TGA and BMP writers.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::vector<uint8_t> out;
    if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, rgba.data(), image.width * 4)) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return writeBytes(path, out);
}

namespace {
// A function-local static map exists before its first use, so registerPart can be called from
// other files' static initialisers in any order.
std::map<std::string, PartWriter>& parts() {
    static std::map<std::string, PartWriter> all;
    return all;
}
}  // namespace

// A name already present replaces its writer, so the returned map size does not grow for
// duplicates.
int registerPart(const char* name, PartWriter writer) {
    parts()[name] = writer;
    return static_cast<int>(parts().size());
}

// Parts run in the map's name order; a failure is reported and the rest still run, and false comes
// back if any failed.
bool runParts(const std::string& outDir) {
    bool ok = true;
    for (const auto& part : parts()) {
        if (!part.second(outDir)) {
            std::fprintf(stderr, "content part %s failed\n", part.first.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace content
