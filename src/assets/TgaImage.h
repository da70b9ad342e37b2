// One Truevision TGA file in memory: width, height, depth and the pixel bytes.
//
// Only uncompressed and run-length encoded true-colour (types 2, 10) and greyscale
// (types 3, 11) images of 8, 16, 24 or 32 bits with 0 or 8 alpha bits are accepted;
// everything else is refused with false, silently. Rows are kept in file order (a
// lower-left origin file thus comes out bottom row first, as OpenGL wants it); 24- and
// 32-bit true-colour pixels are turned into R, G, B (, A), all others keep the file's bytes.
#pragma once

#include "app/NonCopyable.h"

#include <cstdint>
#include <fstream>
#include <string>

class TgaImage : private NonCopyable {
public:
    enum Layout { NotLoaded = 0, Rgb = 1, Rgba = 2, Greyscale = 3 };

    TgaImage();
    virtual ~TgaImage();

    bool load(const std::string& path);
    void clear();

    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }
    uint32_t getBitsPerPixel() const { return bitsPerPixel; }
    uint32_t getAlphaBits() const { return alphaBits; }
    int32_t getLayout() const { return layout; }
    bool isLoaded() const { return loaded; }
    // The image keeps ownership; null while nothing is loaded or the image has no pixels.
    unsigned char* getData() const { return pixels; }

private:
    bool readHeader(std::ifstream& in, uint8_t& idLength, bool& compressed);
    bool readPixels(std::ifstream& in, bool compressed);
    bool readRunLength(std::ifstream& in);
    bool readExactly(std::ifstream& in, void* into, size_t count);
    void swapRedAndBlue();

    unsigned char* pixels;
    uint32_t bitsPerPixel;
    uint32_t alphaBits;
    uint32_t height;
    uint32_t width;
    int32_t layout;
    bool loaded;
    bool shortRead;
};
