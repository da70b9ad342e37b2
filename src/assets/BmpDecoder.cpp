#include "assets/BmpDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Static, so no other user of the header in the program can clash with these symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>

namespace {

uint32_t le32(const unsigned char* b) {
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint16_t le16(const unsigned char* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

long fileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(file);
    std::rewind(file);
    return size;
}

// True when the file holds every pixel byte its headers promise for an uncompressed
// image. The decoder would fill missing bytes with black, and a forged header could make
// it allocate and fill gigabytes from a file of a few bytes.
bool pixelsPresent(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char head[34] = {};
    long size = fileSize(file);
    size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got < 26 || head[0] != 'B' || head[1] != 'M') return false;
    uint32_t offset = le32(head + 10);
    uint32_t infoSize = le32(head + 14);
    int64_t width, height;
    uint32_t bits, compression = 0;
    if (infoSize == 12) {
        width = le16(head + 18);
        height = le16(head + 20);
        bits = le16(head + 24);
    } else {
        if (got < 34) return false;
        width = static_cast<int32_t>(le32(head + 18));
        height = static_cast<int32_t>(le32(head + 22));
        bits = le16(head + 28);
        compression = le32(head + 30);
    }
    if (width <= 0 || height == 0) return false;
    // The depths the decoder knows. With any other, 0 above all, the size check below
    // would pass a few bytes for a picture of any size.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression == 1 || compression == 2) return true;  // run-length: the decoder refuses it
    if (height < 0) height = -height;
    // Compared by division: rows of a forged header times its height overflow 64 bits.
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const int64_t pixelBytes = int64_t{size} - int64_t{offset};
    return size >= 0 && pixelBytes >= 0 && rowBytes <= pixelBytes / height;
}

// The decoder hands rows top first; BMP order is bottom first.
bool flipRows(unsigned char* data, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 3;
    unsigned char* swap = static_cast<unsigned char*>(std::malloc(row));
    if (!swap) return false;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(swap, data + top * row, row);
        std::memcpy(data + top * row, data + bottom * row, row);
        std::memcpy(data + bottom * row, swap, row);
    }
    std::free(swap);
    return true;
}

}  // namespace

BmpImage* decodeBmp(const char* path) {
    if (!path || !pixelsPresent(path)) return nullptr;
    int width = 0, height = 0, channels = 0;
    unsigned char* rgb = stbi_load(path, &width, &height, &channels, 3);
    if (!rgb) return nullptr;
    BmpImage* image = static_cast<BmpImage*>(std::malloc(sizeof(BmpImage)));
    if (!image || !flipRows(rgb, width, height)) {
        std::free(image);
        stbi_image_free(rgb);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->data = rgb;
    return image;
}

void freeBmpImage(BmpImage* image) {
    if (!image) return;
    std::free(image->data);
    std::free(image);
}
