// Every reader over truncated, oversized and random files: no crash, no access outside a
// buffer (the sanitizer build checks), a refusal where the file cannot be whole, and the
// console message where the reader has one.
#include "AssetFiles.h"
#include "BmpReference.h"
#include "assets/Ms3dModel.h"
#include "assets/ResourceCache.h"
#include "assets/Texture.h"
#include "assets/TgaImage.h"
#include "support/GlContext.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace assetfiles;

namespace {

// How many mutated variants each good file gets, and also how many pure-noise files are added.
constexpr int kMutations = 400;

TgaHeader header(unsigned type, unsigned depth, unsigned width, unsigned height) {
    TgaHeader h;
    h.imageType = type;
    h.depth = depth;
    h.width = width;
    h.height = height;
    // A 32-bit image gets 8 attribute bits in its descriptor, other depths none; the two-byte
    // image ID forces each reader to skip it before the pixels.
    h.descriptor = depth == 32 ? 8 : 0;
    h.id = "id";
    return h;
}

std::vector<Bytes> goodTgaFiles() {
    // Each file is 3 x 2. Uncompressed: 6 pixels times 4, 3 or 1 bytes. Type 10: 0x82 is a run of
    // 3 copies of one 4-byte pixel, and 0x02 is 3 literal pixels (12 bytes), 6 in all. Type 11:
    // 0x00 is one literal 2-byte pixel, and 0x84 is a run of 5.
    return {
        tga(header(2, 32, 3, 2), Bytes(24, 7)),
        tga(header(2, 24, 3, 2), Bytes(18, 9)),
        tga(header(3, 8, 3, 2), Bytes(6, 1)),
        tga(header(10, 32, 3, 2), {0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
        tga(header(11, 16, 3, 2), {0x00, 1, 2, 0x84, 3, 4}),
    };
}

// Uncompressed all: a file cut anywhere is one to refuse. The palette ones go to the
// layer's other decoder.
std::vector<Bytes> goodBmpFiles() {
    // 3 x 2 at 8 bits with a 4-entry palette: 3 indices and one padding byte a row, so 8 bytes.
    bmpreference::Parts indexed;
    indexed.width = 3;
    indexed.height = 2;
    indexed.bits = 8;
    indexed.palette = {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    indexed.pixels = {0, 1, 2, 0, 3, 2, 1, 0};
    bmpreference::Parts os2 = indexed;
    // At 4 bits the same picture packs two pixels a byte: 0x01, 0x20 hold indices 0, 1, 2 and a
    // padding nibble, and the row is padded to 4 bytes. It is written with the 12-byte header
    // instead of the 40-byte one.
    os2.bits = 4;
    os2.pixels = {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0};
    // Width 1 gives a 3-byte row padded to 4. The third file is stored top-down.
    return {solidBmp(3, 2, 1, 2, 3), solidBmp(1, 5, 9, 9, 9), bmp(2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, true),
            bmpreference::putTogether(indexed, 40), bmpreference::putTogether(os2, 12)};
}

Bytes goodMs3d() {
    // The right triangle's group has material -1, written as 0xFF. The model then has one
    // material, which names a texture.
    Ms3dFile f = twoTriangles(0, -1);
    f.materials = {material("\\none.bmp")};
    return ms3d(f);
}

// 1 to 4 bytes replaced, mostly in the headers where they steer the reader.
Bytes mutated(const Bytes& good, std::mt19937& random) {
    Bytes bytes = good;
    // From 1 to 4 bytes are overwritten, and the same position may be hit twice.
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
        // Half the changes land in the first 40 bytes (or anywhere in a shorter file), the rest
        // anywhere.
        const size_t range = random() % 2 ? std::min<size_t>(bytes.size(), 40) : bytes.size();
        bytes[random() % range] = static_cast<unsigned char>(random());
    }
    return bytes;
}

Bytes noise(std::mt19937& random) {
    // From 0 to 599 random bytes, so the empty file is among them.
    Bytes bytes(random() % 600);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

// Good files cut at every length, good files with a tail of junk, random variants of good
// files, and plain noise.
struct FileSet {
    std::vector<Bytes> truncated;
    std::vector<Bytes> whole;
    std::vector<Bytes> random;
};

FileSet filesFrom(const std::vector<Bytes>& good, unsigned seed) {
    FileSet set;
    std::mt19937 random(seed);
    for (const Bytes& file : good) {
        // Every proper prefix, from 0 bytes up to one short of the whole; a 30-byte file gives 30
        // cut files.
        for (size_t length = 0; length < file.size(); ++length) {
            set.truncated.emplace_back(file.begin(), file.begin() + length);
        }
        set.whole.push_back(file);
        Bytes tail = file;
        // 100000 bytes of junk after a complete file must not stop it from loading.
        tail.insert(tail.end(), 100000, 0xAB);
        set.whole.push_back(tail);
        // A single generator seeded per test makes every run see the same mutated files.
        for (int i = 0; i < kMutations; ++i) set.random.push_back(mutated(file, random));
    }
    for (int i = 0; i < kMutations; ++i) set.random.push_back(noise(random));
    return set;
}

// Reads every byte it claims to hold, so the sanitizer sees a short buffer.
unsigned touchAll(const unsigned char* data, size_t size) {
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    return sum;
}

bool tgaLoads(const std::string& path) {
    TgaImage image;
    if (!image.load(path)) return false;
    // The product is formed in size_t from the first factor on, so a large image cannot wrap it.
    const size_t size = size_t{image.getWidth()} * image.getHeight() * image.getBitsPerPixel() / 8;
    // The data pointer must be null exactly when the image has no bytes.
    EXPECT_EQ(image.getData() != nullptr, size > 0);
    if (size) touchAll(image.getData(), size);
    return true;
}

TEST(BadInput, TgaImage) {
    testsupport::TempDir dir;
    const FileSet files = filesFrom(goodTgaFiles(), 1);
    // A cut file must be refused (the failing length is printed), a whole one with or without a
    // junk tail must load, and a random one only has to be survived.
    for (const Bytes& file : files.truncated) EXPECT_FALSE(tgaLoads(dir.write("bad.tga", file))) << file.size();
    for (const Bytes& file : files.whole) EXPECT_TRUE(tgaLoads(dir.write("bad.tga", file)));
    for (const Bytes& file : files.random) tgaLoads(dir.write("bad.tga", file));
    // 65535 x 65535 pixels claimed with five bytes present; each of the four image types must
    // refuse it.
    for (unsigned type : {2u, 3u, 10u, 11u}) {
        EXPECT_FALSE(tgaLoads(dir.write("bad.tga", tga(header(type, 32, 65535, 65535), {1, 2, 3, 4, 5}))));
    }
}

TEST(BadInput, TgaTexture) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const FileSet files = filesFrom(goodTgaFiles(), 2);
    for (const std::vector<Bytes>* group : {&files.truncated, &files.random}) {
        for (const Bytes& file : *group) {
            const std::string path = dir.write("bad.tga", file);
            const bool readable = tgaLoads(path);
            unsigned int texture = 0;
            int created = 0;
            const std::string out = testsupport::printedBy([&] { created = loadTgaTexture(path.c_str(), texture); });
            // The texture loader must succeed exactly when the image reader does, and print its
            // not-found line exactly when it fails. ASSERT stops at the first mismatch instead of
            // repeating it over hundreds of files.
            ASSERT_EQ(created, readable ? 1 : 0);
            ASSERT_EQ(out, created ? "" : "Texture " + path + " not found!");
            // Freed each round so that created textures do not pile up.
            if (created) glDeleteTextures(1, &texture);
        }
    }
}

BmpImage* bmpChecked(const std::string& path) {
    BmpImage* image = loadBmpImage(path.c_str());
    if (image) {
        EXPECT_GT(image->width, 0);
        EXPECT_GT(image->height, 0);
        // The decoded image is read as 3 bytes a pixel over its whole claimed size.
        touchAll(image->data, size_t(image->width) * image->height * 3);
    }
    return image;
}

TEST(BadInput, BmpImage) {
    testsupport::TempDir dir;
    const FileSet files = filesFrom(goodBmpFiles(), 3);
    for (const Bytes& file : files.truncated) {
        EXPECT_EQ(bmpChecked(dir.write("bad.bmp", file)), nullptr) << file.size();
    }
    for (const Bytes& file : files.whole) {
        BmpImage* image = bmpChecked(dir.write("bad.bmp", file));
        EXPECT_NE(image, nullptr);
        freeBmpImage(image);
    }
    for (const Bytes& file : files.random) freeBmpImage(bmpChecked(dir.write("bad.bmp", file)));
    Bytes huge = solidBmp(1, 1, 1, 1, 1);
    // Width sits at offset 18 and height at 22; setting the third byte of each to 0x10 turns 1
    // into 1048577.
    huge[18 + 2] = huge[22 + 2] = 0x10;  // 1M x 1M pixels, a few bytes of them present
    EXPECT_EQ(bmpChecked(dir.write("bad.bmp", huge)), nullptr);
}

TEST(BadInput, BmpTexture) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const FileSet files = filesFrom(goodBmpFiles(), 4);
    for (const Bytes& file : files.random) {
        const std::string path = dir.write("bad.bmp", file);
        unsigned int texture = 0;
        int created = 0;
        // Only random files are used here; whether or not a texture is made, nothing may be
        // printed.
        ASSERT_EQ(testsupport::printedBy([&] { created = loadBmpTexture(path.c_str(), texture); }), "");
        if (created) glDeleteTextures(1, &texture);
    }
}

// A model that loads holds only indices into its own arrays, and draws.
void expectConsistent(Ms3dModel& model) {
    for (int i = 0; i < model.getTriangleCount(); ++i) {
        for (int32_t v : model.getTriangle(i).vertexIndices) {
            ASSERT_TRUE(v >= 0 && v < model.getVertexCount());
        }
    }
    for (int i = 0; i < model.getGroupCount(); ++i) {
        const ModelGroup& group = model.getGroup(i);
        // A negative material index, meaning no material, passes; only indices past the end fail.
        ASSERT_LT(group.materialIndex, model.getMaterialCount());
        for (int32_t t : group.triangleIndices) ASSERT_TRUE(t >= 0 && t < model.getTriangleCount());
    }
    // Display lists are switched off before the model is drawn.
    model.setUseDisplayList(0);
    model.draw();
}

TEST(BadInput, Ms3dModel) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const FileSet files = filesFrom({goodMs3d()}, 5);
    for (const Bytes& file : files.random) {
        Ms3dModel model;
        if (model.load(dir.write("bad.ms3d", file).c_str())) expectConsistent(model);
    }
    for (const Bytes& file : files.whole) {
        Ms3dModel model;
        EXPECT_TRUE(model.load(dir.write("bad.ms3d", file).c_str()));
    }
    Bytes counts = goodMs3d();
    // The vertex count follows the 10-byte magic and the 4-byte version, at offset 14; 65535
    // claimed where 6 are present must be refused.
    counts[14] = counts[15] = 0xFF;  // 65535 vertices claimed
    Ms3dModel model;
    EXPECT_FALSE(model.load(dir.write("bad.ms3d", counts).c_str()));
}

TEST(BadInput, CacheFileTexture) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    std::vector<Bytes> good = goodTgaFiles();
    for (const Bytes& b : goodBmpFiles()) good.push_back(b);
    const FileSet files = filesFrom(good, 6);
    ResourceCache cache;
    int index = 0;
    for (const Bytes& file : files.random) {
        // The extension alternates regardless of content, so TGA bytes are often named .bmp and
        // the other way round.
        const std::string path = dir.write(++index % 2 ? "bad.tga" : "bad.bmp", file);
        unsigned int texture = 0;
        const std::string out = testsupport::printedBy([&] { texture = cache.getTexture("key", path.c_str()); });
        // On failure the cache's message must be the end of the output, whatever the reader
        // printed before it.
        const std::string failed = "Textur " + path + " konnte nicht geladen werden";
        if (texture) {
            ASSERT_EQ(out, "");
            glDeleteTextures(1, &texture);
        } else {
            // The output must be at least as long as the failure message and end with it.
            ASSERT_TRUE(out.size() >= failed.size() &&
                        out.compare(out.size() - failed.size(), failed.size(), failed) == 0)
                << out;
        }
        // The file is deleted at the end of each round, before the next one writes a new file.
        std::remove(path.c_str());
    }
}

}  // namespace
