#include "assets/TgaImage.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kMaxPacketPixels = 128;

uint16_t littleEndian16(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// Bytes left between the current position and the end of the file.
uint64_t bytesLeft(std::ifstream& in) {
    std::streampos here = in.tellg();
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    in.seekg(here);
    if (here < 0 || end < here) return 0;
    return static_cast<uint64_t>(end - here);
}

// The fewest bytes that can hold `pixelCount` pixels: every pixel for an uncompressed
// image, one header and one pixel per 128 pixels for a run-length encoded one.
uint64_t leastPixelBytes(uint64_t pixelCount, uint32_t pixelSize, bool compressed) {
    if (!compressed) return pixelCount * pixelSize;
    uint64_t packets = (pixelCount + kMaxPacketPixels - 1) / kMaxPacketPixels;
    return packets * (1 + pixelSize);
}

// One pixel repeated `count` times; the common sizes get a fixed-size copy the compiler
// can unroll.
template <uint32_t size>
void repeatPixel(unsigned char* at, uint64_t count) {
    for (uint64_t i = 1; i < count; ++i) std::memcpy(at + i * size, at, size);
}

void repeatPixel(unsigned char* at, uint64_t count, uint32_t pixelSize) {
    switch (pixelSize) {
        case 4: repeatPixel<4>(at, count); break;
        case 3: repeatPixel<3>(at, count); break;
        case 2: repeatPixel<2>(at, count); break;
        default: repeatPixel<1>(at, count); break;
    }
}

}  // namespace

TgaImage::TgaImage()
    : pixels(nullptr), bitsPerPixel(0), alphaBits(0), height(0), width(0), layout(NotLoaded), loaded(false),
      shortRead(false) {}

TgaImage::~TgaImage() { clear(); }

void TgaImage::clear() {
    std::free(pixels);
    pixels = nullptr;
    bitsPerPixel = alphaBits = height = width = 0;
    layout = NotLoaded;
    loaded = false;
}

bool TgaImage::load(const std::string& path) {
    if (loaded) clear();
    loaded = false;
    shortRead = false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;

    uint8_t idLength = 0;
    bool compressed = false;
    if (!readHeader(in, idLength, compressed)) {
        clear();
        return false;
    }
    in.seekg(idLength, std::ios::cur);
    if (!readPixels(in, compressed) || shortRead) {
        clear();
        return false;
    }
    loaded = true;
    if ((layout == Rgb || layout == Rgba) && (bitsPerPixel == 24 || bitsPerPixel == 32)) {
        swapRedAndBlue();
    }
    return true;
}

bool TgaImage::readHeader(std::ifstream& in, uint8_t& idLength, bool& compressed) {
    unsigned char header[18];
    if (!readExactly(in, header, sizeof header)) return false;
    idLength = header[0];
    if (header[1] == 1) return false;
    bool trueColour = false;
    switch (header[2]) {
        case 2: trueColour = true; break;
        case 3: layout = Greyscale; break;
        case 10:
            trueColour = true;
            compressed = true;
            break;
        case 11:
            layout = Greyscale;
            compressed = true;
            break;
        default: return false;
    }
    width = littleEndian16(header + 12);
    height = littleEndian16(header + 14);
    bitsPerPixel = header[16];
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        return false;
    }
    alphaBits = header[17] & 0x0F;
    if (alphaBits != 0 && alphaBits != 8) return false;
    if (trueColour) layout = bitsPerPixel == 32 ? Rgba : Rgb;
    return true;
}

// A file too short for its pixels is refused before the buffer is made, so a bad header
// cannot ask for gigabytes; an allocation that still fails refuses the file as well.
bool TgaImage::readPixels(std::ifstream& in, bool compressed) {
    const uint32_t pixelSize = bitsPerPixel / 8;
    const uint64_t pixelCount = uint64_t{width} * height;
    const uint64_t size = pixelCount * pixelSize;
    if (size == 0) return true;
    if (bytesLeft(in) < leastPixelBytes(pixelCount, pixelSize, compressed)) return false;
    pixels = static_cast<unsigned char*>(std::malloc(size));
    if (!pixels) return false;
    if (!compressed) return readExactly(in, pixels, size);
    return readRunLength(in);
}

// Packets run on across rows. A packet that reaches past the last pixel is cut there. The
// rest of the file is read in one go and taken apart in memory: a read per packet cost more
// than the decoding.
bool TgaImage::readRunLength(std::ifstream& in) {
    const uint32_t pixelSize = bitsPerPixel / 8;
    const uint64_t pixelCount = uint64_t{width} * height;
    std::vector<unsigned char> packed;
    try {
        packed.resize(static_cast<size_t>(bytesLeft(in)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!readExactly(in, packed.data(), packed.size())) return false;
    const unsigned char* next = packed.data();
    const unsigned char* const end = next + packed.size();
    uint64_t counter = 0;
    while (counter < pixelCount) {
        if (next == end) break;
        const unsigned char packet = *next++;
        uint64_t n = (packet & 0x7F) + 1u;
        if (n > pixelCount - counter) n = pixelCount - counter;
        unsigned char* at = pixels + counter * pixelSize;
        const uint64_t bytes = (packet & 0x80) ? pixelSize : n * pixelSize;
        if (static_cast<uint64_t>(end - next) < bytes) break;
        std::memcpy(at, next, bytes);
        next += bytes;
        if (packet & 0x80) repeatPixel(at, n, pixelSize);
        counter += n;
    }
    if (counter < pixelCount) shortRead = true;
    return !shortRead;
}

bool TgaImage::readExactly(std::ifstream& in, void* into, size_t count) {
    if (!in.is_open()) return false;
    in.read(static_cast<char*>(into), static_cast<std::streamsize>(count));
    if (static_cast<size_t>(in.gcount()) != count) shortRead = true;
    return !shortRead;
}

void TgaImage::swapRedAndBlue() {
    const uint32_t pixelSize = bitsPerPixel / 8;
    const uint64_t size = uint64_t{width} * height * pixelSize;
    for (uint64_t i = 0; i < size; i += pixelSize) {
        unsigned char first = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = first;
    }
}
