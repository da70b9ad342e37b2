// Inputs the fuzzers found faults with, kept in a folder of their own with one table row
// each (a row names its file in a member `file`): the test name of a row, and the check that
// no kept file has gone without a row.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

// The row's file name as a test name: every character but letters and digits becomes '_'.
template <typename Row>
std::string keptInputName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

template <typename Row, std::size_t N>
void expectEveryKeptFileHasARow(const char* folder, const Row (&rows)[N]) {
    std::set<std::string> listed;
    for (const Row& r : rows) listed.insert(r.file);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path() << " has no row";
    }
}

}  // namespace testsupport
