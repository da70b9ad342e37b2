// TGA reader: the accepted subset, the refused variants, and files cut short or with
// packets that run past the image.
#include "AssetFiles.h"
#include "assets/TgaImage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace assetfiles;

namespace {

// A 2 x 2 image as the file stores it (B, G, R, A), rows bottom first.
const Bytes kBgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// The same four pixels as the reader must return them: bytes 0 and 2 of every 4-byte pixel are
// swapped, so 1, 2, 3, 4 becomes 3, 2, 1, 4 and alpha stays in place.
const Bytes kRgba = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};

// One table row holds the file bytes and what every getter must return after load. Refused rows
// expect 0 everywhere and empty pixels, so they also check that a failed load leaves nothing set.
struct TgaCase {
    const char* what;
    Bytes file;
    bool loads;
    // Expected getLayout(): the table uses 2 for 32-bit, 1 for 24- and 16-bit, 3 for 8-bit
    // greyscale and 0 when the file is refused.
    int layout;
    // alphaBits follows the low four bits of the last tgaHeader argument. 0x28 still expects 8,
    // and its extra 0x20 bit leaves the pixel order as it is.
    unsigned width, height, depth, alphaBits;
    Bytes pixels;
};

std::vector<TgaCase> tgaCases() {
    // The ID string sits between the header and the pixels. The row expects the same result as the
    // plain 32-bit file, so the reader must skip exactly its length.
    TgaHeader withId = tgaHeader(2, 32, 2, 2, 8);
    withId.id = "skip me";
    // A true-colour type 2 header that still announces a colour map, which must be refused.
    TgaHeader mapped = tgaHeader(2, 24, 1, 1, 0);
    mapped.colorMapType = 1;
    // In run-length rows, each packet byte's 0x80 bit marks a run and its low seven bits hold
    // count minus one. 0x83 repeats one pixel 4 times across both rows. 0xFF asks for 128 pixels
    // where only 2 fit. 0x04 is a raw packet of 5 of which only 2 are read. The last row claims
    // 65535 x 65535 pixels with only 4 data bytes.
    return {
        {"32-bit uncompressed", tga(tgaHeader(2, 32, 2, 2, 8), kBgra), true, 2, 2, 2, 32, 8, kRgba},
        // one raw packet of 3 pixels, then a run of 1
        {"32-bit run-length",
         tga(tgaHeader(10, 32, 2, 2, 8), {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x80, 13, 14, 15, 16}), true, 2,
         2, 2, 32, 8, kRgba},
        {"32-bit run packet over rows",
         tga(tgaHeader(10, 32, 2, 2, 8), {0x83, 9, 8, 7, 6}),
         true,
         2,
         2,
         2,
         32,
         8,
         {7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9, 6}},
        {"24-bit: bytes 0 and 2 exchanged",
         tga(tgaHeader(2, 24, 2, 1, 0), {1, 2, 3, 4, 5, 6}),
         true,
         1,
         2,
         1,
         24,
         0,
         {3, 2, 1, 6, 5, 4}},
        {"16-bit true colour unchanged",
         tga(tgaHeader(2, 16, 2, 1, 0), {0x1F, 0x7C, 0xE0, 0x03}),
         true,
         1,
         2,
         1,
         16,
         0,
         {0x1F, 0x7C, 0xE0, 0x03}},
        {"8-bit greyscale", tga(tgaHeader(3, 8, 3, 1, 0), {0, 128, 255}), true, 3, 3, 1, 8, 0, {0, 128, 255}},
        {"8-bit greyscale run-length",
         tga(tgaHeader(11, 8, 3, 1, 0), {0x81, 7, 0x00, 9}),
         true,
         3,
         3,
         1,
         8,
         0,
         {7, 7, 9}},
        {"image ID skipped", tga(withId, kBgra), true, 2, 2, 2, 32, 8, kRgba},
        {"upper-left origin not flipped", tga(tgaHeader(2, 32, 2, 2, 0x28), kBgra), true, 2, 2, 2, 32, 8, kRgba},
        {"width 0", tga(tgaHeader(2, 32, 0, 5, 8), {}), true, 2, 0, 5, 32, 8, {}},
        {"height 0 run-length", tga(tgaHeader(10, 24, 5, 0, 0), {}), true, 1, 5, 0, 24, 0, {}},
        {"last packet covers only the last pixel",
         tga(tgaHeader(10, 24, 3, 1, 0), {0x81, 1, 2, 3, 0x00, 4, 5, 6}),
         true,
         1,
         3,
         1,
         24,
         0,
         {3, 2, 1, 3, 2, 1, 6, 5, 4}},
        {"run packet past the last pixel is cut",
         tga(tgaHeader(10, 24, 2, 1, 0), {0xFF, 1, 2, 3}),
         true,
         1,
         2,
         1,
         24,
         0,
         {3, 2, 1, 3, 2, 1}},
        {"raw packet past the last pixel is cut",
         tga(tgaHeader(10, 24, 2, 1, 0), {0x04, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
         true,
         1,
         2,
         1,
         24,
         0,
         {3, 2, 1, 6, 5, 4}},
        {"colour-mapped type", tga(tgaHeader(1, 8, 1, 1, 0), {0}), false, 0, 0, 0, 0, 0, {}},
        {"colour map present", tga(mapped, {1, 2, 3}), false, 0, 0, 0, 0, 0, {}},
        {"unknown type 9", tga(tgaHeader(9, 8, 1, 1, 0), {0, 0}), false, 0, 0, 0, 0, 0, {}},
        {"depth 15", tga(tgaHeader(2, 15, 1, 1, 0), {0, 0}), false, 0, 0, 0, 0, 0, {}},
        {"alpha bits 1", tga(tgaHeader(2, 16, 1, 1, 1), {0, 0}), false, 0, 0, 0, 0, 0, {}},
        {"cut short in the pixels",
         tga(tgaHeader(2, 32, 2, 2, 8), Bytes(kBgra.begin(), kBgra.end() - 1)),
         false,
         0,
         0,
         0,
         0,
         0,
         {}},
        {"cut short in a packet", tga(tgaHeader(10, 32, 2, 2, 8), {0x03, 1, 2, 3, 4, 5}), false, 0, 0, 0, 0, 0, {}},
        {"cut short in the header", Bytes{0, 0, 2, 0, 0}, false, 0, 0, 0, 0, 0, {}},
        {"size from the header, 4 bytes of data",
         tga(tgaHeader(2, 32, 65535, 65535, 8), {1, 2, 3, 4}),
         false,
         0,
         0,
         0,
         0,
         0,
         {}},
    };
}

// One temporary folder serves every row: case.tga is rewritten each time and a fresh TgaImage
// loads it, so no row sees state left by the one before.
TEST(TgaImage, LoadsAndRefusesTable) {
    testsupport::TempDir dir;
    for (const TgaCase& c : tgaCases()) {
        TgaImage image;
        const bool loaded = image.load(dir.write("case.tga", c.file));
        EXPECT_EQ(loaded, c.loads) << c.what;
        EXPECT_EQ(image.isLoaded(), c.loads) << c.what;
        EXPECT_EQ(image.getLayout(), c.layout) << c.what;
        EXPECT_EQ(image.getWidth(), c.width) << c.what;
        EXPECT_EQ(image.getHeight(), c.height) << c.what;
        EXPECT_EQ(image.getBitsPerPixel(), c.depth) << c.what;
        EXPECT_EQ(image.getAlphaBits(), c.alphaBits) << c.what;
        // Empty expected pixels mean a null buffer. This holds both for refused files and for
        // loaded images with width or height 0.
        if (c.pixels.empty()) {
            EXPECT_EQ(image.getData(), nullptr) << c.what;
        } else {
            ASSERT_NE(image.getData(), nullptr) << c.what;
            // Only the first c.pixels.size() bytes are compared; bytes past the expected image are
            // not checked.
            EXPECT_EQ(Bytes(image.getData(), image.getData() + c.pixels.size()), c.pixels) << c.what;
        }
    }
}

// The bad file declares two 24-bit pixels, 6 bytes, but holds 3. After that failure the earlier
// image must be gone. Loading the good file again must work, its B, G, R bytes 10, 20, 30 coming
// back as 30, 20, 10.
TEST(TgaImage, FailedLoadLeavesLaterLoadsAlone) {
    testsupport::TempDir dir;
    const std::string good = dir.write("good.tga", tga(tgaHeader(2, 24, 1, 1, 0), {10, 20, 30}));
    const std::string bad = dir.write("bad.tga", tga(tgaHeader(2, 24, 2, 1, 0), {1, 2, 3}));
    TgaImage image;
    ASSERT_TRUE(image.load(good));
    EXPECT_FALSE(image.load(bad));
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getLayout(), 0);
    ASSERT_TRUE(image.load(good));
    EXPECT_EQ(Bytes(image.getData(), image.getData() + 3), (Bytes{30, 20, 10}));
    EXPECT_FALSE(image.load(dir.file("missing.tga")));
}

TEST(TgaImage, ClearEmptiesEverything) {
    testsupport::TempDir dir;
    TgaImage image;
    ASSERT_TRUE(image.load(dir.write("a.tga", tga(tgaHeader(2, 32, 2, 2, 8), kBgra))));
    image.clear();
    EXPECT_FALSE(image.isLoaded());
    EXPECT_EQ(image.getData(), nullptr);
    // The four getters are unsigned, so a sum of 0 means each one is 0.
    EXPECT_EQ(image.getWidth() + image.getHeight() + image.getBitsPerPixel() + image.getAlphaBits(), 0u);
    EXPECT_EQ(image.getLayout(), 0);
}

}  // namespace
