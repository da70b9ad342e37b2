// Texture creation from TGA and BMP files, checked against what OpenGL holds afterwards.
#include "AssetFiles.h"
#include "assets/Texture.h"
#include "support/GlContext.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace assetfiles;

namespace {

// Reads level 0 back in the given format. Pack alignment 1 keeps rows unpadded to match the
// buffer: a 3-texel RGB row is 9 bytes and would otherwise be padded to 12 and overrun. This
// leaves the texture bound.
Bytes textureBytes(unsigned int texture, GLenum format, int channels) {
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    Bytes bytes(static_cast<size_t>(width * height * channels));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

GLint boundTexture() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

struct RgbaCase {
    const char* what;
    Bytes file;
    Bytes rgba;
};

// Read back as RGBA, every depth gives R, G, B, A. Stored blue-first order is swapped ({1,2,3,4}
// becomes {3,2,1,4}), a missing alpha becomes 255, and grey fills all three colour channels.
TEST(TgaTexture, EveryDepthArrivesAsRgba) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const RgbaCase cases[] = {
        {"32-bit", tga(tgaHeader(2, 32, 2, 1, 8), {1, 2, 3, 4, 5, 6, 7, 8}), {3, 2, 1, 4, 7, 6, 5, 8}},
        {"24-bit", tga(tgaHeader(2, 24, 2, 1, 0), {1, 2, 3, 4, 5, 6}), {3, 2, 1, 255, 6, 5, 4, 255}},
        // A1R5G5B5: pure red, pure green
        {"16-bit", tga(tgaHeader(2, 16, 2, 1, 0), {0x00, 0x7C, 0xE0, 0x03}), {255, 0, 0, 255, 0, 255, 0, 255}},
        {"8-bit greyscale", tga(tgaHeader(3, 8, 2, 1, 0), {0, 200}), {0, 0, 0, 255, 200, 200, 200, 255}},
        {"16-bit greyscale with alpha", tga(tgaHeader(3, 16, 1, 1, 8), {90, 30}), {90, 90, 90, 30}},
    };
    for (const RgbaCase& c : cases) {
        unsigned int texture = 0;
        ASSERT_EQ(loadTgaTexture(dir.write("t.tga", c.file).c_str(), texture), 1) << c.what;
        EXPECT_EQ(textureBytes(texture, GL_RGBA, 4), c.rgba) << c.what;
        glDeleteTextures(1, &texture);
    }
}

TEST(TgaTexture, FailureSaysSoWithoutLineBreakAndTouchesNothing) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const std::string missing = dir.file("missing.tga");
    const std::string mapped = dir.write("mapped.tga", tga(tgaHeader(1, 8, 1, 1, 0), {0}));
    for (const std::string& path : {missing, mapped}) {
        // 4711 and an unbound target are markers: a failed load must neither write the name nor
        // bind anything.
        unsigned int texture = 4711;
        glBindTexture(GL_TEXTURE_2D, 0);
        int result = -1;
        EXPECT_EQ(testsupport::printedBy([&] { result = loadTgaTexture(path.c_str(), texture); }),
                  "Texture " + path + " not found!");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(texture, 4711u);
        EXPECT_EQ(boundTexture(), 0);
    }
}

// Pictures decoded ahead, one batch after another (the menu's at start-up, then each
// match's HUD): a batch's picture is the one its load takes, even when the file changed since;
// a file the batch could not decode is read at the load with its usual message; a picture a
// later batch dropped is read from its file as if it had never been prefetched.
TEST(TgaTexture, PrefetchedBatchesAreTakenOnceEachAndALaterBatchDropsTheUntaken) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const Bytes red = tga(tgaHeader(2, 32, 1, 1, 8), {0, 0, 255, 255});
    const Bytes green = tga(tgaHeader(2, 32, 1, 1, 8), {0, 255, 0, 255});
    const Bytes redTexels = {255, 0, 0, 255}, greenTexels = {0, 255, 0, 255};
    const std::string first = dir.write("first.tga", red);
    const std::string second = dir.write("second.tga", red);
    const std::string missing = dir.file("missing.tga");

    // A load through a prefetched or a plain read must succeed silently and give the expected
    // texels; the texture is deleted at once.
    const auto load = [](const std::string& path, const Bytes& texels, const char* what) {
        unsigned int texture = 0;
        int result = -1;
        const std::string said = testsupport::printedBy([&] { result = loadTgaTexture(path.c_str(), texture); });
        EXPECT_EQ(result, 1) << what;
        EXPECT_EQ(said, "") << what;
        EXPECT_EQ(textureBytes(texture, GL_RGBA, 4), texels) << what;
        glDeleteTextures(1, &texture);
    };

    prefetchTgaFiles({first});
    EXPECT_TRUE(isTgaFilePrefetched(first.c_str()));
    load(first, redTexels, "first batch");
    EXPECT_FALSE(isTgaFilePrefetched(first.c_str())) << "taken once";

    // missing cannot be decoded, so it is left out of the batch rather than failing it, and first,
    // taken already, is not decoded again.
    prefetchTgaFiles({second, missing});
    EXPECT_TRUE(isTgaFilePrefetched(second.c_str())) << "a later batch is decoded too";
    EXPECT_FALSE(isTgaFilePrefetched(missing.c_str()));
    EXPECT_FALSE(isTgaFilePrefetched(first.c_str())) << "not in this batch";
    // The file turns green after the batch decoded it, so the load must still give red.
    dir.write("second.tga", green);
    load(second, redTexels, "the batch's picture, decoded before the file changed");
    unsigned int texture = 4711;
    EXPECT_EQ(testsupport::printedBy([&] { EXPECT_EQ(loadTgaTexture(missing.c_str(), texture), 0); }),
              "Texture " + missing + " not found!");
    EXPECT_EQ(texture, 4711u);

    // The file is red again before this batch decodes it. The next batch ({missing}) drops the
    // untaken pictures, so the later load must see the file's new green.
    dir.write("second.tga", red);
    prefetchTgaFiles({first, second});
    prefetchTgaFiles({missing});
    EXPECT_FALSE(isTgaFilePrefetched(second.c_str())) << "dropped with its batch";
    dir.write("second.tga", green);
    load(second, greenTexels, "dropped: read from the file");
}

TEST(Textures, TwoLoadsGiveTwoNamesAndTheNewOneStaysBound) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const std::string tgaPath = dir.write("a.tga", tga(tgaHeader(2, 32, 1, 1, 8), {1, 2, 3, 4}));
    const std::string bmpPath = dir.write("a.bmp", solidBmp(2, 2, 9, 8, 7));
    using Loader = int (*)(const char*, unsigned int&);
    const std::pair<Loader, std::string> loaders[] = {{loadTgaTexture, tgaPath}, {loadBmpTexture, bmpPath}};
    for (const auto& [load, path] : loaders) {
        unsigned int first = 0, second = 0;
        ASSERT_EQ(load(path.c_str(), first), 1) << path;
        EXPECT_EQ(boundTexture(), static_cast<GLint>(first));
        ASSERT_EQ(load(path.c_str(), second), 1) << path;
        EXPECT_NE(first, second);
        EXPECT_NE(second, 0u);
        EXPECT_EQ(boundTexture(), static_cast<GLint>(second));
        GLint minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        glDeleteTextures(1, &first);
        glDeleteTextures(1, &second);
    }
}

// The sand and model skins are shrunk on screen: their mipmap chain must exist down to one
// texel and be sampled (the nearest level, linearly), while loading alone keeps the plain
// linear filter.
TEST(Textures, MipmapsAreBuiltOnlyWhenAsked) {
    // An 8 x 4 picture halves to 4 x 2, 2 x 1 and 1 x 1. The height stops at 1 while the width
    // keeps halving, and level 3 is the last.
    REQUIRE_GL();
    testsupport::TempDir dir;
    const std::string path = dir.write("m.bmp", solidBmp(8, 4, 9, 8, 7));
    unsigned int texture = 0;
    ASSERT_EQ(loadBmpTexture(path.c_str(), texture), 1);
    buildMipmaps(texture);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(texture));
    GLint minFilter = 0, width = 0, height = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    const int levels[][3] = {{1, 4, 2}, {2, 2, 1}, {3, 1, 1}};
    for (const auto& level : levels) {
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level[0], GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level[0], GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, level[1]) << "level " << level[0];
        EXPECT_EQ(height, level[2]) << "level " << level[0];
    }
    glDeleteTextures(1, &texture);
    buildMipmaps(0);  // no texture: nothing happens
}

// Each texel of a smaller level is the rounded mean of the 2 x 2 block it covers, per
// channel: a level shifted by a texel, with channels swapped or truncated instead of rounded
// would show here.
TEST(Textures, EachMipmapLevelIsTheMeanOfTheBlocksAbove) {
    // Level 2 averages level 1's already rounded texels, not the original eight. So 26.5 comes
    // from 3 and 50 and rounds up to 27, showing halves round upwards.
    REQUIRE_GL();
    testsupport::TempDir dir;
    // Rows top first (R, G, B); the left 2 x 2 block and the right one differ in every channel.
    const std::vector<Bytes> rows = {
        {0, 10, 200, 4, 20, 201, 100, 0, 7, 100, 255, 9},
        {8, 30, 202, 1, 40, 202, 0, 255, 8, 0, 0, 7},
    };
    unsigned int texture = 0;
    ASSERT_EQ(loadBmpTexture(dir.write("blocks.bmp", bmp(4, rows)).c_str(), texture), 1);
    buildMipmaps(texture);
    struct LevelCase {
        int level;
        Bytes rgb;
    };
    const LevelCase cases[] = {
        {1, {3, 25, 201, 50, 128, 8}},  // (0+4+8+1)/4 = 3.25, (10+20+30+40)/4 = 25, 201.25; 50, 127.5, 7.75
        {2, {27, 77, 105}},             // (3+50)/2 = 26.5, (25+128)/2 = 76.5, (201+8)/2 = 104.5
    };
    // Level rows are 6 and 3 bytes, not multiples of 4, so packing must be unpadded to fill the
    // buffers exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const LevelCase& c : cases) {
        Bytes texels(c.rgb.size());
        glGetTexImage(GL_TEXTURE_2D, c.level, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(texels, c.rgb) << "level " << c.level;
    }
    glDeleteTextures(1, &texture);
}

// Rows of the fixture, top first; width 3 so that every stored row carries padding.
const std::vector<Bytes> kRows = {
    {10, 11, 12, 13, 14, 15, 16, 17, 18},
    {20, 21, 22, 23, 24, 25, 26, 27, 28},
};

// Each stored row of 9 bytes is padded to 12 in the file. Comparing 18 bytes as two back-to-back
// rows shows data holds the rows without that padding and always bottom row first.
TEST(BmpImage, RowsArriveBottomFirstWhateverTheFileOrder) {
    testsupport::TempDir dir;
    const Bytes bottomFirst = {20, 21, 22, 23, 24, 25, 26, 27, 28, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (bool topDown : {false, true}) {
        BmpImage* image = loadBmpImage(dir.write("rows.bmp", bmp(3, kRows, topDown)).c_str());
        ASSERT_NE(image, nullptr) << topDown;
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(Bytes(image->data, image->data + bottomFirst.size()), bottomFirst) << topDown;
        freeBmpImage(image);
    }
}

// A file cut by one byte, TGA bytes under a .bmp name, an empty file, a folder and a null path
// must all give nullptr, never a partial image.
TEST(BmpImage, NothingComesBackForBadFiles) {
    testsupport::TempDir dir;
    Bytes cut = bmp(3, kRows);
    cut.resize(cut.size() - 1);
    const std::string paths[] = {dir.file("missing.bmp"), dir.write("cut.bmp", cut),
                                 dir.write("tga.bmp", tga(tgaHeader(2, 24, 1, 1, 0), {1, 2, 3})),
                                 dir.write("empty.bmp", Bytes{}), dir.path()};
    EXPECT_EQ(loadBmpImage(nullptr), nullptr);
    for (const std::string& path : paths) EXPECT_EQ(loadBmpImage(path.c_str()), nullptr) << path;
}

// The upload changes the unpack alignment for 9-byte rows. It must put back 4, OpenGL's default,
// or later uploads by other code would read rows wrongly.
TEST(BmpTexture, UploadsRgbBottomRowFirst) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    unsigned int texture = 0;
    ASSERT_EQ(loadBmpTexture(dir.write("rows.bmp", bmp(3, kRows)).c_str(), texture), 1);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment is put back";
    EXPECT_EQ(textureBytes(texture, GL_RGB, 3),
              (Bytes{20, 21, 22, 23, 24, 25, 26, 27, 28, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    glDeleteTextures(1, &texture);
}

// Unlike the TGA loader, a failed BMP load prints nothing; a null path fails the same way, and the
// name stays unwritten.
TEST(BmpTexture, MissingFileIsSilentAndTouchesNothing) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    unsigned int texture = 4711;
    const std::string printed = testsupport::printedBy([&] {
        EXPECT_EQ(loadBmpTexture(dir.file("missing.bmp").c_str(), texture), 0);
        EXPECT_EQ(loadBmpTexture(nullptr, texture), 0);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(texture, 4711u);
}

}  // namespace
