// The content generator and the committed data/ and desktop icons must not drift apart:
// running the generator from its fixed seeds gives them again, byte for byte, file for file
// (the menu music included: its MP3 encoding is repeatable on this platform). The generator is
// a tool, not part of every build; where it was not built the test says so and skips.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kGenerator = std::string(ROVER_TEST_BINARY_DIR) + "/rover-rumble-gen";

std::set<std::string> fileNames(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), dir).string());
    }
    return names;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Offset of the first differing byte, or -1 when both are equal.
long firstDifference(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(common);
}

// Every committed file of `shipped` comes out of the generator in `generated`, and nothing else.
void expectSameFiles(const std::string& shipped, const std::string& generated) {
    const std::set<std::string> shippedNames = fileNames(shipped);
    const std::set<std::string> generatedNames = fileNames(generated);
    ASSERT_FALSE(shippedNames.empty()) << shipped;
    for (const std::string& name : shippedNames) {
        EXPECT_EQ(generatedNames.count(name), 1u) << shipped << "/" << name << " is not generated";
    }
    for (const std::string& name : generatedNames) {
        EXPECT_EQ(shippedNames.count(name), 1u) << shipped << "/" << name << " is generated but not shipped";
    }
    for (const std::string& name : shippedNames) {
        if (!generatedNames.count(name)) continue;
        const std::string want = bytesOf(shipped + "/" + name);
        const std::string got = bytesOf(generated + "/" + name);
        EXPECT_EQ(firstDifference(want, got), -1)
            << shipped << "/" << name << " differs from its generated copy at the offset above; " << want.size()
            << " bytes shipped, " << got.size() << " generated";
    }
}

// data/ and, beside it, the desktop icons made from the title art.
TEST(Generator, ReproducesDataAndIconsByteForByte) {
    if (!fs::exists(kGenerator)) {
        GTEST_SKIP() << kGenerator << " was not built (tools are off in this build)";
    }
    testsupport::TempDir dir;
    const std::string out = dir.file("data");
    // Its report of the sound levels goes to a log, shown only when the run fails.
    const std::string log = dir.file("generator.log");
    const std::string command = "'" + kGenerator + "' '" + out + "' >'" + log + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << bytesOf(log);

    expectSameFiles("data", out);
    expectSameFiles("desktop/icons", dir.file("desktop/icons"));
}

}  // namespace
