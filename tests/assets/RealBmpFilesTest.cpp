// BMP files other programs' test suites hold (other projects' files, kept outside the
// repository; the test is skipped where they are absent): each one read as ImageMagick
// reads it, or as the table below says and why; those in a bad/ or b/ folder read or
// refused without touching memory the layer does not own (the sanitizer build checks).
#include "BmpReference.h"
#include "assets/BmpDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace bmpreference;
namespace fs = std::filesystem;

namespace {

// ROVER_REALFILES names the folder; by default it lies beside the project's root.
fs::path realFiles() {
    const char* set = std::getenv("ROVER_REALFILES");
    return set && *set ? fs::path(set) : fs::path(ROVER_RUMBLE_SOURCE_DIR) / ".." / "shared" / "realfiles";
}

enum class Expect {
    Refused,       // a kind the layer does not read
    SameAs,        // ImageMagick reads it wrong or not at all: the same picture as `other`
    NarrowFields,  // ImageMagick widens fields of under 5 bits wrong (see widened)
    Read,          // a broken file read differently by every decoder: only read safely
};

struct Exception {
    Expect expect;
    const char* why;
    const char* other = nullptr;
    int bits[3] = {8, 8, 8};
};

const std::map<std::string, Exception> kExceptions = {
    {"image-rs/V3_A4_R4_G4_B4.bmp", {Expect::NarrowFields, "4-bit fields", nullptr, {4, 4, 4}}},
    {"image-rs/V3_A4_R4_G4_B4_Top_Down.bmp", {Expect::NarrowFields, "4-bit fields", nullptr, {4, 4, 4}}},
    {"image-rs/V3_X4_R4_G4_B4.bmp", {Expect::NarrowFields, "4-bit fields", nullptr, {4, 4, 4}}},
    {"image-rs/V3_X4_R4_G4_B4_Top_Down.bmp", {Expect::NarrowFields, "4-bit fields", nullptr, {4, 4, 4}}},
    {"pillow-bmpsuite/q/rgba16-4444.bmp", {Expect::NarrowFields, "4-bit fields", nullptr, {4, 4, 4}}},
    {"pillow-bmpsuite/q/rgb16-231.bmp", {Expect::NarrowFields, "2-, 3- and 1-bit fields", nullptr, {2, 3, 1}}},
    {"pillow-bmpsuite/q/pal8os2v2.bmp",
     {Expect::SameAs, "OS/2 2.x header: ImageMagick reads its palette wrong", "pillow-bmpsuite/g/pal8.bmp"}},
    {"pillow-bmpsuite/q/pal8oversizepal.bmp",
     {Expect::SameAs, "300 palette entries: ImageMagick refuses them", "pillow-bmpsuite/g/pal8.bmp"}},
    {"pillow/hopper_rle8_row_overflow.bmp",
     {Expect::Read, "runs past the end of a row: SDL carries them on, ImageMagick drops them"}},
    {"image-rs/lenient/rgb16-880.bmp", {Expect::Refused, "a colour without a mask"}},
    {"image-rs/rgba16-1924.bmp", {Expect::Refused, "a 9-bit field"}},
    {"image-rs/rgba32-61754.bmp", {Expect::Refused, "a 17-bit field"}},
    {"pillow-bmpsuite/q/rgb32-111110.bmp", {Expect::Refused, "11- and 10-bit fields"}},
    {"image-rs/pal2color.bmp", {Expect::Refused, "2 bits per pixel"}},
    {"pillow-bmpsuite/q/pal2.bmp", {Expect::Refused, "2 bits per pixel"}},
    {"image-rs/rgb24rle24.bmp", {Expect::Refused, "OS/2 24-bit run-length coding"}},
    {"pillow-bmpsuite/q/rgb24jpeg.bmp", {Expect::Refused, "JPEG inside"}},
    {"pillow-bmpsuite/q/rgb24png.bmp", {Expect::Refused, "PNG inside"}},
    {"pillow-bmpsuite/q/rgba32abf.bmp", {Expect::Refused, "alpha bit fields"}},
    {"pillow-bmpsuite/q/pal8os2v2-16.bmp", {Expect::Refused, "16-byte OS/2 2.x header on an indexed picture (SDL)"}},
    {"pillow/l2rgb_read.bmp", {Expect::Refused, "planes not 1"}},
    {"pillow/mmap_error.bmp", {Expect::Refused, "palette index outside the palette"}},
};

bool inBadFolder(const fs::path& relative) {
    for (const fs::path& part : relative) {
        if (part == "b" || part == "bad") return true;
    }
    return false;
}

Picture ours(const fs::path& file) {
    BmpImage* image = decodeBmp(file.c_str());
    Picture picture = pictureOf(image);
    freeBmpImage(image);
    return picture;
}

void expectSame(const Picture& got, const Picture& want, const std::string& name) {
    ASSERT_GT(want.width, 0) << name << ": no picture to compare with";
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    size_t differing = 0;
    for (size_t i = 0; i < got.rgb.size(); ++i) differing += got.rgb[i] != want.rgb[i];
    EXPECT_EQ(differing, 0u) << name << ": bytes differing from ImageMagick's";
}

TEST(RealBmpFiles, EachReadAsImageMagickReadsItOrAsTheTableSays) {
    const fs::path root = realFiles() / "bmp";
    if (!fs::is_directory(root)) GTEST_SKIP() << root << " is absent";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bmp") files.push_back(entry.path());
    }
    ASSERT_FALSE(files.empty()) << "no BMP files under " << root;
    std::vector<std::string> paths(files.begin(), files.end());
    testsupport::TempDir work;
    const std::vector<Picture> magick = magickDecode(paths, work.path());
    ASSERT_EQ(magick.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = fs::relative(files[i], root).generic_string();
        SCOPED_TRACE(name);
        const Picture got = ours(files[i]);
        if (inBadFolder(fs::relative(files[i], root))) {
            continue;  // read or refused; a read picture was copied whole by pictureOf
        }
        const auto exception = kExceptions.find(name);
        if (exception == kExceptions.end()) {
            expectSame(got, magick[i], name);
            continue;
        }
        const Exception& e = exception->second;
        switch (e.expect) {
            case Expect::Refused: EXPECT_EQ(got.width, 0) << e.why; break;
            case Expect::SameAs: expectSame(got, ours(root / e.other), name + " (" + e.why + ")"); break;
            case Expect::Read: EXPECT_GT(got.width, 0) << e.why; break;
            case Expect::NarrowFields: {
                Picture widened = magick[i];
                widenNarrowFields(widened, e.bits);
                expectSame(got, widened, name + " (" + e.why + ")");
                break;
            }
        }
    }
}

}  // namespace
