#include "assets/Texture.h"

#include "app/ConsoleTexts.h"
#include "app/StartupTiming.h"
#include "assets/TgaImage.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace {

unsigned char expandFiveBits(unsigned value) { return static_cast<unsigned char>((value << 3) | (value >> 2)); }

// One pixel of the reader's layout as R, G, B, A. 16-bit true colour is A1R5G5B5 stored
// little-endian; 16-bit greyscale is grey then alpha.
void pixelToRgba(const TgaImage& image, const unsigned char* in, unsigned char* out) {
    const uint32_t depth = image.getBitsPerPixel();
    const bool grey = image.getLayout() == TgaImage::Greyscale || depth == 8;
    out[3] = 255;
    if (grey) {
        out[0] = out[1] = out[2] = in[0];
        if (depth == 16) out[3] = in[1];
    } else if (depth == 16) {
        unsigned v = in[0] | (in[1] << 8);
        out[0] = expandFiveBits((v >> 10) & 31);
        out[1] = expandFiveBits((v >> 5) & 31);
        out[2] = expandFiveBits(v & 31);
    } else {
        std::memcpy(out, in, depth / 8);
    }
}

// The pixels as four bytes each; malloc'd, null when out of memory. A 32-bit true-colour
// image is already RGBA and is copied as it is.
unsigned char* toRgba(const TgaImage& image) {
    const size_t count = size_t{image.getWidth()} * image.getHeight();
    const uint32_t pixelSize = image.getBitsPerPixel() / 8;
    unsigned char* rgba = static_cast<unsigned char*>(std::malloc(count * 4 + 1));
    if (!rgba) return nullptr;
    const unsigned char* in = image.getData();
    for (size_t i = 0; i < count; ++i) pixelToRgba(image, in + i * pixelSize, rgba + i * 4);
    return rgba;
}

// RGBA texels of a width x height level into the next level down (see buildMipmaps).
void halveLevel(const std::vector<unsigned char>& in, int width, int height, std::vector<unsigned char>& out) {
    const int outWidth = std::max(1, width / 2);
    const int outHeight = std::max(1, height / 2);
    out.resize(size_t(outWidth) * size_t(outHeight) * 4);
    const auto texel = [&](int x, int y) { return &in[(size_t(y) * size_t(width) + size_t(x)) * 4]; };
    unsigned char* to = out.data();
    for (int y = 0; y < outHeight; ++y) {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const unsigned char *a = texel(x0, y0), *b = texel(x1, y0), *c = texel(x0, y1), *d = texel(x1, y1);
            for (int k = 0; k < 4; ++k) *to++ = static_cast<unsigned char>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

void createTexture(unsigned int& texture, int components, int width, int height, GLenum format,
                   const unsigned char* pixels) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The batch of pictures prefetchTgaFiles decodes, each handed out once. Its thread alone
// writes the pictures until it is done; the drawing thread reads them only after waiting
// for it, and replaces the batch only then.
struct Prefetched {
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<TgaImage>> images;  // null once taken or when it failed
    std::future<void> decoded;
};

std::unique_ptr<Prefetched>& currentBatch() {
    static auto* batch = new std::unique_ptr<Prefetched>();  // never destroyed: a thread may outlive main
    return *batch;
}

int batchIndex(const Prefetched& batch, const char* path) {
    for (size_t i = 0; i < batch.paths.size(); ++i)
        if (batch.paths[i] == path) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<TgaImage> takePrefetched(const char* path) {
    const std::unique_ptr<Prefetched>& batch = currentBatch();
    const int at = batch ? batchIndex(*batch, path) : -1;
    if (at < 0) return nullptr;
    if (batch->decoded.valid()) batch->decoded.get();
    return std::move(batch->images[static_cast<size_t>(at)]);
}

}  // namespace

void prefetchTgaFiles(std::vector<std::string> paths) {
    std::unique_ptr<Prefetched>& batch = currentBatch();
    if (batch && batch->decoded.valid()) batch->decoded.get();
    auto next = std::make_unique<Prefetched>();
    next->images.resize(paths.size());
    next->paths = std::move(paths);
    next->decoded = std::async(std::launch::async, [ahead = next.get()] {
        for (size_t i = 0; i < ahead->paths.size(); ++i) {
            auto image = std::make_unique<TgaImage>();
            if (image->load(ahead->paths[i])) ahead->images[i] = std::move(image);
        }
    });
    batch = std::move(next);
}

bool isTgaFilePrefetched(const char* path) {
    const std::unique_ptr<Prefetched>& batch = currentBatch();
    if (!path || !batch) return false;
    const int at = batchIndex(*batch, path);
    if (at < 0) return false;
    if (batch->decoded.valid()) batch->decoded.get();
    return batch->images[static_cast<size_t>(at)] != nullptr;
}

// True colour goes up as it was read (24-bit with alpha 1, as its RGBA copy would have it);
// only the other kinds are widened to RGBA first.
int loadTgaTexture(const char* path, unsigned int& texture) {
    std::unique_ptr<TgaImage> ahead = path ? takePrefetched(path) : nullptr;
    TgaImage fresh;
    TgaImage& image = ahead ? *ahead : fresh;
    if (!path || (!ahead && !image.load(path))) {
        std::printf(console::kTextureNotFound, path ? path : "");
        return 0;
    }
    const int width = static_cast<int>(image.getWidth());
    const int height = static_cast<int>(image.getHeight());
    const bool trueColour = image.getData() &&
                            (image.getLayout() == TgaImage::Rgb || image.getLayout() == TgaImage::Rgba) &&
                            (image.getBitsPerPixel() == 24 || image.getBitsPerPixel() == 32);
    unsigned int name = 0;
    if (trueColour) {
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        createTexture(name, 4, width, height, image.getBitsPerPixel() == 32 ? GL_RGBA : GL_RGB, image.getData());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    } else {
        unsigned char* rgba = toRgba(image);
        image.clear();
        if (!rgba) {
            std::printf(console::kTextureNotFound, path);
            return 0;
        }
        createTexture(name, 4, width, height, GL_RGBA, rgba);
        std::free(rgba);
    }
    texture = name;
    timingPieceDone(path);
    return 1;
}

BmpImage* loadBmpImage(const char* path) {
    if (!path) return nullptr;
    FILE* file = std::fopen(path, "r");
    if (!file) return nullptr;
    std::fclose(file);
    return decodeBmp(path);
}

int loadBmpTexture(const char* path, unsigned int& texture) {
    BmpImage* image = loadBmpImage(path);
    if (!image) return 0;
    // RGB rows are packed; the default unpack alignment of 4 would read past the end of
    // every row whose width is not a multiple of 4.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    unsigned int name = 0;
    createTexture(name, 3, image->width, image->height, GL_RGB, image->data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    freeBmpImage(image);
    texture = name;
    timingPieceDone(path);
    return 1;
}

// Each level is the one above it halved, every texel the mean of the 2 x 2 texels it
// covers (rounded to nearest); an odd edge repeats its last texel. Built here rather than by
// glGenerateMipmap: on the software rasteriser that call compiles a blit shader the first
// time, which cost 400-900 ms of the game's start and of a match's set-up.
void buildMipmaps(unsigned int texture) {
    if (texture == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0, internalFormat = GL_RGBA;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    if (width <= 0 || height <= 0) return;
    std::vector<unsigned char> level(size_t(width) * size_t(height) * 4);
    GLint packAlignment = 4, unpackAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    std::vector<unsigned char> smaller;
    for (int n = 1; width > 1 || height > 1; ++n) {
        halveLevel(level, width, height, smaller);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        glTexImage2D(GL_TEXTURE_2D, n, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, smaller.data());
        level.swap(smaller);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    // Linear within the nearest level, not blended between two: on the software rasteriser
    // the blend doubled the texture reads and cost 5-7 ms a frame, and the sand shows no
    // seam where the level changes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
}
