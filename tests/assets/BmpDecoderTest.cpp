// The BMP layer against ImageMagick: every kind of BMP file other programs write, made at
// test time by ImageMagick (or taken apart and put together again where it writes no such
// file), decoded by both and compared pixel by pixel; and every kind the layer refuses.
#include "AssetFiles.h"
#include "BmpReference.h"
#include "assets/BmpDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace assetfiles;
using namespace bmpreference;

namespace {

// An odd width, so every depth has padded rows, from the game's own wheel texture; its
// palette versions are made once (quantising is what makes ImageMagick slow) and stored as
// mpr:c200, mpr:c16 and mpr:mono.
const std::string kSource = std::string("'") + ROVER_RUMBLE_SOURCE_DIR +
                            "/data/buggy_wheel.bmp' -resize '37x23!'"
                            " \\( +clone -colors 200 -write mpr:c200 +delete \\)"
                            " \\( +clone -colors 16 -write mpr:c16 +delete \\)"
                            " \\( +clone -monochrome -write mpr:mono +delete \\)";
// Half-transparent, so that files with alpha carry some.
const std::string kTranslucent = "+clone -alpha set -channel A -evaluate set 60% +channel";

// What a file holds: header size, depth, compression (0 none, 1 RLE8, 2 RLE4, 3 bit
// fields) and the width of its colour fields where they are under 8 bits.
struct Layout {
    unsigned infoSize;
    unsigned bits;
    unsigned compression;
    int fieldBits[3];
};

Layout layoutOf(const Bytes& file) {
    const Parts p = takeApart(file);
    return {get32(file, 14), p.bits, p.compression, {8, 8, 8}};
}

// Ours against ImageMagick's reading, its narrow fields widened right.
void expectSamePicture(const std::string& path, Picture magick, const int narrowFields[3], const std::string& what) {
    BmpImage* image = decodeBmp(path.c_str());
    const Picture ours = pictureOf(image);
    freeBmpImage(image);
    ASSERT_GT(magick.width, 0) << what << ": ImageMagick cannot read it";
    widenNarrowFields(magick, narrowFields);
    ASSERT_EQ(ours.width, magick.width) << what;
    ASSERT_EQ(ours.height, magick.height) << what;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < ours.rgb.size(); ++i) {
        if (ours.rgb[i] != magick.rgb[i] && !differing++) first = i;
    }
    EXPECT_EQ(differing, 0u) << what << ": bytes differing, the first at " << first;
}

// Each file is first checked to be the layout its row names, then read by both.
void expectAllSame(const std::vector<std::string>& whats, const std::vector<Layout>& layouts,
                   const std::vector<std::string>& paths) {
    testsupport::TempDir work;
    const std::vector<Picture> magick = magickDecode(paths, work.path());
    ASSERT_EQ(magick.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const Bytes file = readAll(paths[i]);
        ASSERT_GT(file.size(), 54u) << whats[i] << ": not written";
        const Layout made = layoutOf(file);
        EXPECT_EQ(made.infoSize, layouts[i].infoSize) << whats[i];
        EXPECT_EQ(made.bits, layouts[i].bits) << whats[i];
        EXPECT_EQ(made.compression, layouts[i].compression) << whats[i];
        expectSamePicture(paths[i], magick[i], layouts[i].fieldBits, whats[i]);
    }
}

struct WrittenKind {
    const char* what;
    std::string options;  // the picture and what convert does to it
    const char* format;   // ImageMagick's name for the header it writes
    Layout layout;
};

TEST(BmpDecoder, ReadsEveryKindImageMagickWritesAsImageMagickDoes) {
    testsupport::TempDir dir;
    const WrittenKind kinds[] = {
        {"OS/2 1-bit", "mpr:mono", "BMP2", {12, 1, 0, {8, 8, 8}}},
        {"OS/2 4-bit", "mpr:c16", "BMP2", {12, 4, 0, {8, 8, 8}}},
        {"OS/2 8-bit", "mpr:c200", "BMP2", {12, 8, 0, {8, 8, 8}}},
        {"OS/2 24-bit", "+clone", "BMP2", {12, 24, 0, {8, 8, 8}}},
        {"1-bit", "mpr:mono -compress none", "BMP3", {40, 1, 0, {8, 8, 8}}},
        {"4-bit", "mpr:c16 -compress none", "BMP3", {40, 4, 0, {8, 8, 8}}},
        {"8-bit", "mpr:c200 -compress none", "BMP3", {40, 8, 0, {8, 8, 8}}},
        {"RLE8", "mpr:c200 -compress RLE", "BMP3", {40, 8, 1, {8, 8, 8}}},
        {"24-bit", "+clone", "BMP3", {40, 24, 0, {8, 8, 8}}},
        {"32-bit with alpha", kTranslucent + " -define bmp3:alpha=true", "BMP3", {40, 32, 0, {8, 8, 8}}},
        {"V5 8-bit", "mpr:c200 -compress none", "BMP", {124, 8, 0, {8, 8, 8}}},
        {"V5 RLE8", "mpr:c200 -compress RLE", "BMP", {124, 8, 1, {8, 8, 8}}},
        {"V5 24-bit", "+clone", "BMP", {124, 24, 0, {8, 8, 8}}},
        {"V5 32-bit bit fields with alpha", kTranslucent, "BMP", {124, 32, 3, {8, 8, 8}}},
        {"V5 bit fields 565", "+clone -define bmp:subtype=RGB565", "BMP", {124, 16, 3, {5, 6, 5}}},
        {"V5 bit fields 1555", kTranslucent + " -define bmp:subtype=ARGB1555", "BMP", {124, 16, 3, {5, 5, 5}}},
        {"V5 bit fields 4444", kTranslucent + " -define bmp:subtype=ARGB4444", "BMP", {124, 16, 3, {4, 4, 4}}},
    };
    std::vector<MagickFile> files;
    std::vector<std::string> whats, paths;
    std::vector<Layout> layouts;
    for (const WrittenKind& kind : kinds) {
        paths.push_back(dir.file("written" + std::to_string(paths.size()) + ".bmp"));
        files.push_back({kind.options, kind.format, paths.back()});
        whats.push_back(kind.what);
        layouts.push_back(kind.layout);
    }
    magickWrite(kSource, files);
    expectAllSame(whats, layouts, paths);
}

// Layouts ImageMagick reads but does not write, made from the files it writes.
struct RebuiltKind {
    const char* what;
    std::string options;
    const char* format;
    std::function<Bytes(const Parts&)> rebuild;
    Layout layout;
};

// A 256-entry colour table, which files of more than 8 bits may carry in front of the pixels.
Bytes colourTable() {
    Bytes table;
    for (int i = 0; i < 256; ++i) table.insert(table.end(), {static_cast<unsigned char>(i), 0, 0, 0});
    return table;
}

Bytes topDown40(const Parts& p) { return putTogether(topDown(p), 40); }
Bytes topDown124(const Parts& p) { return putTogether(topDown(p), 124); }

TEST(BmpDecoder, ReadsTheLayoutsImageMagickOnlyReadsAsImageMagickDoes) {
    testsupport::TempDir dir;
    const std::string rgb565 = "+clone -define bmp:subtype=RGB565";
    // clang-format off
    const RebuiltKind kinds[] = {
        {"1-bit top-down", "mpr:mono -compress none", "BMP3", topDown40, {40, 1, 0, {8, 8, 8}}},
        {"4-bit top-down", "mpr:c16 -compress none", "BMP3", topDown40, {40, 4, 0, {8, 8, 8}}},
        {"8-bit top-down", "mpr:c200 -compress none", "BMP3", topDown40, {40, 8, 0, {8, 8, 8}}},
        {"24-bit top-down", "+clone", "BMP3", topDown40, {40, 24, 0, {8, 8, 8}}},
        {"32-bit top-down", kTranslucent, "BMP", topDown124, {124, 32, 3, {8, 8, 8}}},
        {"565 top-down", rgb565, "BMP", topDown124, {124, 16, 3, {5, 6, 5}}},
        {"RLE4", "mpr:c16 -compress none", "BMP3", [](const Parts& p) { return putTogether(rle4(p), 40); },
         {40, 4, 2, {8, 8, 8}}},
        {"V4 8-bit", "mpr:c200 -compress none", "BMP", [](const Parts& p) { return putTogether(p, 108); },
         {108, 8, 0, {8, 8, 8}}},
        {"V4 bit fields 565", rgb565, "BMP", [](const Parts& p) { return putTogether(p, 108); }, {108, 16, 3, {5, 6, 5}}},
        {"V3 bit fields 565", rgb565, "BMP", [](const Parts& p) { return putTogether(p, 56); }, {56, 16, 3, {5, 6, 5}}},
        {"V3 bit fields 1555", kTranslucent + " -define bmp:subtype=ARGB1555", "BMP",
         [](const Parts& p) { return putTogether(p, 56); }, {56, 16, 3, {5, 5, 5}}},
        {"bit fields 565 after a 40-byte header", rgb565, "BMP", [](const Parts& p) { return putTogether(p, 40); },
         {40, 16, 3, {5, 6, 5}}},
        {"16-bit 555 without bit fields", kTranslucent + " -define bmp:subtype=ARGB1555", "BMP",
         [](const Parts& p) {
             Parts plain = p;
             plain.compression = 0;
             return putTogether(plain, 40);
         },
         {40, 16, 0, {5, 5, 5}}},
        {"24-bit with a colour table", "+clone", "BMP3", [](const Parts& p) { return putTogether(p, 40, colourTable()); },
         {40, 24, 0, {8, 8, 8}}},
        {"565 with a colour table", rgb565, "BMP", [](const Parts& p) { return putTogether(p, 124, colourTable()); },
         {124, 16, 3, {5, 6, 5}}},
        {"8-bit with fewer colours than its depth holds", "mpr:c200 -compress none", "BMP3",
         [](const Parts& p) {
             Parts few = p;
             few.palette.resize((*std::max_element(p.pixels.begin(), p.pixels.end()) + 1) * 4);
             return putTogether(few, 40);
         },
         {40, 8, 0, {8, 8, 8}}},
    };
    // clang-format on
    std::vector<MagickFile> files;
    for (const RebuiltKind& kind : kinds) {
        files.push_back({kind.options, kind.format, dir.file("written" + std::to_string(files.size()) + ".bmp")});
    }
    const std::vector<Bytes> written = magickWrite(kSource, files);
    std::vector<std::string> whats, paths;
    std::vector<Layout> layouts;
    for (size_t i = 0; i < written.size(); ++i) {
        ASSERT_GT(written[i].size(), 54u) << kinds[i].what;
        paths.push_back(dir.write("rebuilt" + std::to_string(i) + ".bmp", kinds[i].rebuild(takeApart(written[i]))));
        whats.push_back(kinds[i].what);
        layouts.push_back(kinds[i].layout);
    }
    expectAllSame(whats, layouts, paths);
}

// ---------------------------------------------------------------- refused

// A 3 x 2 8-bit file with a 4-colour palette, indices 0 to 3.
Bytes palette8() {
    Parts p;
    p.width = 3;
    p.height = 2;
    p.bits = 8;
    p.palette = {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    p.pixels = {0, 1, 2, 0, 3, 2, 1, 0};
    return putTogether(p, 40);
}

// 24-bit, 2 x 2.
Bytes rgb24() { return bmp(2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}); }

Bytes with32(Bytes file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    return file;
}

Bytes with16(Bytes file, size_t at, unsigned value) {
    file[at] = value & 0xFF;
    file[at + 1] = (value >> 8) & 0xFF;
    return file;
}

// A 32-bit bit-field file with the given masks.
Bytes bitFields32(uint32_t red, uint32_t green, uint32_t blue) {
    Parts p;
    p.width = 2;
    p.height = 1;
    p.bits = 32;
    p.compression = 3;
    p.masks[0] = red;
    p.masks[1] = green;
    p.masks[2] = blue;
    p.pixels = Bytes(8, 0x5A);
    return putTogether(p, 124);
}

// An RLE8 file with a 4-colour palette and the given stream.
Bytes rle8(int width, int height, const Bytes& stream) {
    Parts p;
    p.width = width;
    p.height = height;
    p.bits = 8;
    p.compression = 1;
    p.palette = Bytes(16, 0x80);
    p.pixels = stream;
    return putTogether(p, 40);
}

const Bytes kEndOfBitmap = {0, 1};
// The longest stream writers make for a 3 x 2 picture: a run packet a pixel, one for a
// padding pixel, an end-of-line a row, an end-of-bitmap.
const Bytes kLongestStream = {1, 1, 1, 2, 1, 3, 1, 0, 0, 0, 1, 3, 1, 2, 1, 1, 1, 0, 0, 0, 0, 1};

// 1-bit rows for a picture of the given size, every byte present.
Bytes oneBit(int width, int height) {
    Parts p;
    p.width = width;
    p.height = height;
    p.bits = 1;
    p.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    p.pixels.assign((size_t(width) + 31) / 32 * 4 * height, 0x55);
    return putTogether(p, 40);
}

struct RefusedKind {
    const char* what;
    Bytes file;
};

TEST(BmpDecoder, RefusesEveryKindItCannotReadRight) {
    testsupport::TempDir dir;
    // Field offsets in a file with a 40-byte header.
    constexpr size_t width = 18, height = 22, planes = 26, bits = 28, compression = 30, offset = 10, infoSize = 14;
    Bytes notBmp = rgb24();
    notBmp[1] = 'A';
    Bytes cut = palette8();
    cut.pop_back();
    Bytes os2Huffman = with32(with32(rgb24(), infoSize, 64), compression, 3);
    os2Huffman.insert(os2Huffman.begin() + 54, 24, 0);
    os2Huffman = with32(os2Huffman, offset, 14 + 64);
    const RefusedKind kinds[] = {
        {"not a BMP", notBmp},
        {"pixels cut short", cut},
        {"header of unknown size", with32(rgb24(), infoSize, 100)},
        {"2 bits per pixel (Windows CE)", with16(palette8(), bits, 2)},
        {"0 bits per pixel (JPEG or PNG inside)", with32(with16(rgb24(), bits, 0), compression, 4)},
        {"JPEG inside", with32(rgb24(), compression, 4)},
        {"PNG inside", with32(rgb24(), compression, 5)},
        {"alpha bit fields (Windows CE)", with32(with16(rgb24(), bits, 32), compression, 6)},
        {"OS/2 Huffman coding", os2Huffman},
        {"bit fields on 24 bits", with32(rgb24(), compression, 3)},
        {"RLE8 on 24 bits", with32(rgb24(), compression, 1)},
        {"RLE4 on 8 bits", with32(palette8(), compression, 2)},
        {"RLE8 stored top row first", with32(rle8(3, 2, kLongestStream), height, uint32_t(-2))},
        {"2 planes", with16(rgb24(), planes, 2)},
        {"width 0", with32(rgb24(), width, 0)},
        {"negative width", with32(rgb24(), width, uint32_t(-2))},
        {"height 0", with32(rgb24(), height, 0)},
        {"pixels starting inside the header", with32(rgb24(), offset, 30)},
        {"palette index outside the palette", with32(palette8(), 14 + 32, 3)},
        {"bit field wider than 8 bits", bitFields32(0x3FF00000, 0x000FFC00, 0x000003FF)},
        {"three equal masks", bitFields32(0xFF, 0xFF, 0xFF)},
        {"a colour without a mask", bitFields32(0xFF0000, 0xFF00, 0)},
        {"RLE promising more than 256 pixels a byte", rle8(1000, 1000, kEndOfBitmap)},
        {"more than 8192 x 8192 pixels", oneBit(8193, 8192)},
    };
    for (const RefusedKind& kind : kinds) {
        BmpImage* image = decodeBmp(dir.write("refused.bmp", kind.file).c_str());
        EXPECT_EQ(image, nullptr) << kind.what;
        freeBmpImage(image);
    }
}

// The neighbours of refused kinds that must still be read: where each guard's line lies.
TEST(BmpDecoder, ReadsTheKindsBesideTheRefusedOnes) {
    testsupport::TempDir dir;
    const std::pair<const char*, Bytes> kinds[] = {
        {"8-bit, every index inside the palette", palette8()},
        {"RLE8 promising 256 pixels a byte", rle8(32, 16, kEndOfBitmap)},
        {"RLE8 of one-pixel runs and a padding pixel a row", rle8(3, 2, kLongestStream)},
        {"32-bit bit fields of 8 bits a colour", bitFields32(0xFF0000, 0xFF00, 0xFF)},
    };
    for (const auto& [what, file] : kinds) {
        BmpImage* image = decodeBmp(dir.write("read.bmp", file).c_str());
        EXPECT_NE(image, nullptr) << what;
        freeBmpImage(image);
    }
}

}  // namespace
