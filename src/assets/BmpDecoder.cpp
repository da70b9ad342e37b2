// BMP decoding: our own code only reads the headers and guards; two maintained libraries
// decode the pixels, each the kinds it gets right (checked against ImageMagick on files
// other programs wrote):
// - indexed images (1, 4 and 8 bits: palettes, OS/2 headers, RLE4 and RLE8) go to SDL2's
//   loader, which refuses a pixel outside the palette. stb_image reads OS/2 palettes
//   short, leaves entries past the palette uninitialised and knows no run-length coding.
// - direct-colour images (16, 24 and 32 bits, bit fields included) go to stb_image,
//   behind a plain 40-byte header rebuilt from the file's own. That header spares stb
//   its own header faults: V3 masks read from the wrong place, a colour table in front of
//   the pixels refused. SDL refuses bit-field layouts it has no pixel format for (a field
//   across a byte boundary, X4R4G4B4) and widens 5-bit fields unlike other decoders.
// Neither library is handed a file whose pixels are not there or whose picture is huge:
// a forged header of a few bytes must not make either allocate gigabytes.
#include "assets/BmpDecoder.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Static, so no other user of the header in the program can clash with these symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>

namespace {

using Bytes = std::vector<unsigned char>;

// The most pixels a picture may have: 8192 x 8192, 192 MB of RGB.
constexpr int64_t kMaxPixels = int64_t{1} << 26;
// Run-length data may promise at most this many pixels per byte. A run packet is two bytes
// for at most 255 pixels, so a real file stays below 128; a forged one can skip whole rows
// with a few bytes.
constexpr int64_t kMaxPixelsPerRleByte = 256;
// Where the bit-field masks lie in every header that has them: right after the first 40
// bytes of the info header.
constexpr size_t kMaskOffset = 14 + 40;

enum Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

struct Header {
    uint32_t offset = 0;    // of the pixels, from the start of the file
    uint32_t infoSize = 0;  // 12: OS/2 core; 40, 52, 56, 108, 124: Windows; 16 to 64: OS/2 2.x
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top first
    uint32_t planes = 0;
    uint32_t bits = 0;
    uint32_t compression = Rgb;
    uint32_t masks[3] = {0, 0, 0};
};

uint32_t le32(const unsigned char* b) {
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint16_t le16(const unsigned char* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

void put32(unsigned char* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Windows' header sizes; OS/2 2.x headers are 16 to 64 bytes and mean other things by
// compression 3 and 4 (Huffman, 24-bit RLE), which nobody here decodes.
bool windowsInfoSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

bool readHeader(const Bytes& head, Header& h) {
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M') return false;
    h.offset = le32(&head[10]);
    h.infoSize = le32(&head[14]);
    if (h.infoSize == 12) {
        h.width = le16(&head[18]);
        h.height = le16(&head[20]);
        h.planes = le16(&head[22]);
        h.bits = le16(&head[24]);
        return true;
    }
    if (h.infoSize < 16 || (h.infoSize > 64 && !windowsInfoSize(h.infoSize))) return false;
    if (head.size() < 14 + size_t{h.infoSize}) return false;
    h.width = static_cast<int32_t>(le32(&head[18]));
    h.height = static_cast<int32_t>(le32(&head[22]));
    h.planes = le16(&head[26]);
    h.bits = le16(&head[28]);
    if (h.infoSize >= 20) h.compression = le32(&head[30]);
    if (h.compression == BitFields) {
        if (!windowsInfoSize(h.infoSize) || head.size() < kMaskOffset + 12) return false;
        for (int i = 0; i < 3; ++i) h.masks[i] = le32(&head[kMaskOffset + 4 * i]);
    }
    return true;
}

bool knownLayout(const Header& h) {
    switch (h.compression) {
        case Rgb: return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
        case Rle8: return h.bits == 8 && h.height > 0;  // run-length rows are always bottom first
        case Rle4: return h.bits == 4 && h.height > 0;
        case BitFields: return h.bits == 16 || h.bits == 32;
        default: return false;  // JPEG, PNG, alpha bit fields, CMYK
    }
}

// Where the pixels may start at the earliest: after the headers and masks.
uint32_t headerEnd(const Header& h) {
    const uint32_t end = 14 + h.infoSize;
    return h.compression == BitFields && h.infoSize == 40 ? end + 12 : end;
}

// How many bytes of the file the decoders can use; 0 when the file cannot hold the
// picture its header promises, or the picture is too big.
int64_t usableBytes(const Header& h, int64_t fileSize) {
    if (h.width <= 0 || h.height == 0 || h.planes != 1 || !knownLayout(h)) return 0;
    const int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.offset < headerEnd(h) || h.offset > fileSize || h.width > kMaxPixels / rows) return 0;
    const int64_t data = fileSize - h.offset;
    const int64_t pixels = h.width * rows;
    int64_t usable = 0;
    if (h.compression == Rle8 || h.compression == Rle4) {
        // Writers spend up to two bytes a pixel (a run packet each), a padding pixel and an
        // end-of-line a row; twice that is all a stream may use.
        if (pixels <= data * kMaxPixelsPerRleByte) usable = std::min(fileSize, h.offset + 4 * pixels + 16 * rows + 16);
    } else {
        const int64_t rowBytes = (h.width * h.bits + 31) / 32 * 4;
        if (rowBytes <= data / rows) usable = h.offset + rowBytes * rows;
    }
    return usable <= INT32_MAX ? usable : 0;  // both libraries count bytes in int
}

// The file's bytes that the decoders need, its header checked first; empty on refusal.
Bytes readFile(const char* path, Header& header) {
    Bytes bytes;
    FILE* file = std::fopen(path, "rb");
    if (!file) return bytes;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    bytes.resize(14 + 124 + 12);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    const int64_t usable = size < 0 || !readHeader(bytes, header) ? 0 : usableBytes(header, size);
    bool whole = false;
    if (usable > 0) {
        std::rewind(file);
        bytes.resize(static_cast<size_t>(usable));
        whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    if (!whole) bytes.clear();
    std::fclose(file);
    return bytes;
}

BmpImage* newImage(int width, int height, unsigned char* data) {
    BmpImage* image = static_cast<BmpImage*>(std::malloc(sizeof(BmpImage)));
    if (!image) {
        std::free(data);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->data = data;
    return image;
}

// SDL hands rows top first; ours go bottom first.
BmpImage* decodeIndexed(const Bytes& file) {
    SDL_Surface* indexed = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!indexed) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(indexed, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(indexed);
    if (!rgb) return nullptr;
    const size_t row = static_cast<size_t>(rgb->w) * 3;
    unsigned char* data = static_cast<unsigned char*>(std::malloc(row * rgb->h));
    BmpImage* image = nullptr;
    if (data) {
        const unsigned char* pixels = static_cast<const unsigned char*>(rgb->pixels);
        for (int y = 0; y < rgb->h; ++y)
            std::memcpy(data + row * (rgb->h - 1 - y), pixels + size_t(rgb->pitch) * y, row);
        image = newImage(rgb->w, rgb->h, data);
    }
    SDL_FreeSurface(rgb);
    return image;
}

// stb gets a BITMAPINFOHEADER with the file's size, depth, compression and masks, then the
// pixel rows as they are. Its height is the file's negated: stb then hands the rows in the
// opposite of their file order, which is bottom first either way.
BmpImage* decodeDirect(const Bytes& file, const Header& h) {
    const size_t headerSize = h.compression == BitFields ? kMaskOffset + 12 : kMaskOffset;
    const size_t pixelBytes = file.size() - h.offset;
    Bytes plain(headerSize + pixelBytes, 0);
    plain[0] = 'B';
    plain[1] = 'M';
    put32(&plain[10], static_cast<uint32_t>(headerSize));
    put32(&plain[14], 40);
    put32(&plain[18], static_cast<uint32_t>(h.width));
    put32(&plain[22], static_cast<uint32_t>(-h.height));
    plain[26] = 1;
    plain[28] = static_cast<unsigned char>(h.bits);
    put32(&plain[30], h.compression);
    if (h.compression == BitFields) {
        for (int i = 0; i < 3; ++i) put32(&plain[kMaskOffset + 4 * i], h.masks[i]);
    }
    std::memcpy(plain.data() + headerSize, file.data() + h.offset, pixelBytes);
    int width = 0, height = 0, channels = 0;
    unsigned char* rgb =
        stbi_load_from_memory(plain.data(), static_cast<int>(plain.size()), &width, &height, &channels, 3);
    return rgb ? newImage(width, height, rgb) : nullptr;
}

}  // namespace

BmpImage* decodeBmp(const char* path) {
    if (!path) return nullptr;
    Header header;
    const Bytes file = readFile(path, header);
    if (file.empty()) return nullptr;
    return header.bits <= 8 ? decodeIndexed(file) : decodeDirect(file, header);
}

void freeBmpImage(BmpImage* image) {
    if (!image) return;
    std::free(image->data);
    std::free(image);
}
