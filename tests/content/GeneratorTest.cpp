// The content generator and the committed data/ must not drift apart: running the
// generator from its fixed seeds gives data/ again, byte for byte, file for file (the
// menu music included: its MP3 encoding is repeatable on this platform). The generator is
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

TEST(Generator, ReproducesDataByteForByte) {
    if (!fs::exists(kGenerator)) {
        GTEST_SKIP() << kGenerator << " was not built (tools are off in this build)";
    }
    testsupport::TempDir dir;
    const std::string out = dir.file("data");
    // Its report of the sound levels goes to a log, shown only when the run fails.
    const std::string log = dir.file("generator.log");
    const std::string command = "'" + kGenerator + "' '" + out + "' >'" + log + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << bytesOf(log);

    const std::set<std::string> shipped = fileNames("data");
    const std::set<std::string> generated = fileNames(out);
    ASSERT_FALSE(shipped.empty());
    for (const std::string& name : shipped) {
        EXPECT_EQ(generated.count(name), 1u) << "data/" << name << " is not generated";
    }
    for (const std::string& name : generated) {
        EXPECT_EQ(shipped.count(name), 1u) << "data/" << name << " is generated but not shipped";
    }
    for (const std::string& name : shipped) {
        if (!generated.count(name)) continue;
        const std::string want = bytesOf("data/" + name);
        const std::string got = bytesOf(out + "/" + name);
        EXPECT_EQ(firstDifference(want, got), -1)
            << "data/" << name << " differs from its generated copy at the offset above; " << want.size() << " bytes shipped, "
            << got.size() << " generated";
    }
}

}  // namespace
