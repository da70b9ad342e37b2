// Inputs the fuzzers found faults with, kept in tests/assets/regressions/ and fed again to
// the reader their extension names. Each row says whether the reader must accept the file;
// the sanitizer build checks that nothing reads or computes out of bounds on the way.
#include "assets/BmpDecoder.h"
#include "assets/Ms3dModel.h"
#include "assets/TgaImage.h"
#include "support/GlContext.h"
#include "support/KeptInputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char kFolder[] = "tests/assets/regressions/";

struct Regression {
    const char* file;
    bool accepted;
    const char* fault;  // what the reader did with it before the fix
};

const Regression kRegressions[] = {
    {"bmp-row-bytes-overflow.bmp", false, "row size times height overflowed 64 bits in the pixel check"},
    {"bmp-depth-zero-huge-picture.bmp", false,
     "depth 0 passed the pixel check: 227 bytes made the decoder allocate 850 MB for 48752 x 5810 pixels"},
};

bool readerAccepts(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension();
    if (extension == ".bmp") {
        BmpImage* image = decodeBmp(path.c_str());
        freeBmpImage(image);
        return image != nullptr;
    }
    if (extension == ".tga") return TgaImage().load(path);
    Ms3dModel model;
    return model.load(path.c_str());
}

class FuzzRegressionTest : public ::testing::TestWithParam<Regression> {};

TEST_P(FuzzRegressionTest, ReaderGivesTheKeptAnswer) {
    const Regression& r = GetParam();
    if (std::filesystem::path(r.file).extension() == ".ms3d") {
        REQUIRE_GL();  // its texture may exist
    }
    const std::string path = std::string(kFolder) + r.file;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(readerAccepts(path), r.accepted) << r.file << ": " << r.fault;
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegressionTest, ::testing::ValuesIn(kRegressions),
                         testsupport::keptInputName<Regression>);

TEST(FuzzRegressionFolder, EveryKeptInputHasARow) { testsupport::expectEveryKeptFileHasARow(kFolder, kRegressions); }

}  // namespace
