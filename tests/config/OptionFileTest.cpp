// The option reader against files written byte for byte: which lines become entries, what
// their keys and values hold, how the cursor walks, and what bad input does.
#include "config/OptionFile.h"

#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::ScopedWorkingDir;
using testsupport::TempDir;

const std::string kHeader = "header line 1\nheader line 2\n";

// One entry as the cursor reports it. The equality and print operators below let EXPECT_EQ compare
// whole vectors and show them on failure.
struct Entry {
    std::string key;
    std::string value;
    bool isInt;
};

bool operator==(const Entry& a, const Entry& b) { return a.key == b.key && a.value == b.value && a.isInt == b.isInt; }

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{\"" << e.key << "\", \"" << e.value << "\", " << (e.isInt ? "i" : "not i") << "}";
}

// Every entry in file order, by walking the cursor.
std::vector<Entry> walk(OptionFile& file) {
    // first() and next() return false when there is no entry to move to, so the loop ends after
    // the last entry and runs zero times on an empty file.
    std::vector<Entry> seen;
    for (bool more = file.first(); more; more = file.next()) {
        seen.push_back({file.getKey(), file.getString(), file.isInt()});
    }
    return seen;
}

std::vector<Entry> readBytes(const std::string& bytes) {
    TempDir dir;
    // Each call writes its own temporary folder, so cases never share a file.
    OptionFile file(dir.write("test.opt", bytes).c_str());
    return walk(file);
}

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<Entry> entries;
};

TEST(OptionFile, WhichLinesBecomeEntries) {
    // The lengths sit around the 399-character line limit. 'k:[s:', 392 characters and ']' make
    // 398, which is exactly 399 with the line end. a399 fills one piece with no line end, so
    // whatever follows it starts a new line.
    const std::string a399(399, 'a');
    const std::string y392(392, 'y');
    const std::string z1000(1000, 'z');
    // Line shape, as these cases read it: the key runs up to the first colon, then comes the first
    // '[' behind it and one type character. One separator character is skipped whatever it is, and
    // the value runs up to a ']' that must be the line's last character. A type 's' line ending
    // right after 's:' opens a text that runs, line ends included, until a line holding ']'.
    const ReadCase cases[] = {
        {"header lines never yield entries", "a:[i:1]\nb:[i:2]\nc:[i:3]\n", {{"c", "3", true}}},
        {"one header line only", "a:[i:1]\n", {}},
        {"key with blank, integer", kHeader + "windowsize x:[i:800]\n", {{"windowsize x", "800", true}}},
        {"blanks belong to the value", kHeader + "speed:[f: 2.5 ]\n", {{"speed", " 2.5 ", false}}},
        {"value cut at the last bracket", kHeader + "name:[s:abc]def]\n", {{"name", "abc]def", false}}},
        {"empty value", kHeader + "k:[i:]\n", {{"k", "", true}}},
        {"separator is passed over whatever it is", kHeader + "k:[i=42]\n", {{"k", "42", true}}},
        {"key ends at the first colon", kHeader + "a:b:[c:x]\n", {{"a", "x", false}}},
        {"type after the first bracket behind the colon", kHeader + "a[:[i:5]\n", {{"a[", "5", true}}},
        {"comment: two slashes", kHeader + "//a:[i:1]\n", {}},
        {"comment: blank and slash", kHeader + " /a:[i:1]\n", {}},
        {"comment: slash second", kHeader + "a/b:[i:1]\n", {}},
        {"slash third is no comment", kHeader + "ab/c:[i:1]\n", {{"ab/c", "1", true}}},
        {"blank lines and free text", kHeader + "\n   \nfree text\n[\n:\n", {}},
        {"blank after the closing bracket", kHeader + "a:[i:1] \nb:[i:2]\n", {{"b", "2", true}}},
        {"bracket but no bracket after the colon", kHeader + "a[b:c]\n", {}},
        {"too short between brackets", kHeader + "a:[i]\n", {}},
        {"last line without line end", kHeader + "a:[i:1]\nb:[i:2]", {{"a", "1", true}, {"b", "2", true}}},
        {"multi-line text",
         kHeader + "t:[s:\nline 1\nline 2\n]\nafter:[i:5]\n",
         {{"t", "line 1\nline 2\n", false}, {"after", "5", true}}},
        {"text lines are verbatim",
         kHeader + "t:[s:\n//not a comment\nk:[i:1 \n\n]\n",
         {{"t", "//not a comment\nk:[i:1 \n\n", false}}},
        {"early close loses its line",
         kHeader + "t:[s:\nkeep\nlost]\nx:[i:1]\n",
         {{"t", "keep\n", false}, {"x", "1", true}}},
        {"empty text", kHeader + "t:[s:\n]\n", {{"t", "", false}}},
        {"text never closed", kHeader + "t:[s:\na\nb\n", {{"t", "a\nb\n", false}}},
        {"text never closed, last line without end", kHeader + "t:[s:\na\nb", {{"t", "a\n", false}}},
        {"text opener at the end of the file", kHeader + "t:[s:\n", {{"t", "", false}}},
        {"opener with a blank opens nothing", kHeader + "t:[s: \nx:[i:1]\n", {{"x", "1", true}}},
        {"opener of another type opens nothing", kHeader + "t:[i:\nx:[i:1]\n]\n", {{"x", "1", true}}},
        {"399 characters with line end are one line", kHeader + "k:[s:" + y392 + "]\n", {{"k", y392, false}}},
        {"a longer line goes on as a new line", kHeader + a399 + "k:[i:7]\n", {{"k", "7", true}}},
        {"long header line counts as two lines", a399 + "x\nk:[i:3]\n", {{"k", "3", true}}},
        {"long line inside a text stays whole", kHeader + "t:[s:\n" + z1000 + "\n]\n", {{"t", z1000 + "\n", false}}},
        {"CR LF line ends", "h1\r\nh2\r\nk:[i:5]\r\nt:[s:\r\na\r\n]\r\n", {{"k", "5", true}, {"t", "a\n", false}}},
        {"same key twice stays twice", kHeader + "a:[i:1]\na:[i:2]\n", {{"a", "1", true}, {"a", "2", true}}},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(readBytes(c.bytes), c.entries) << c.what;
    }
}

// The key 'a' appears twice and find picks the later entry, value 2. Keys are matched whole and by
// case, so 'A' and a key with a trailing blank both miss.
TEST(OptionFile, FindSelectsTheLastEntryWithTheKey) {
    TempDir dir;
    OptionFile file(dir.write("a.opt", kHeader + "a:[i:1]\nb:[s:x]\na:[i:2]\ntiles in x:[i:64]\n").c_str());
    ASSERT_TRUE(file.find("a"));
    EXPECT_EQ(file.getInt(), 2);
    ASSERT_TRUE(file.find("tiles in x"));
    EXPECT_EQ(file.getInt(), 64);
    EXPECT_FALSE(file.find("A"));  // keys are case-sensitive
    EXPECT_FALSE(file.find("tiles in x "));
    EXPECT_EQ(file.getInt(), 64);  // a failed find keeps the selection
}

struct ValueCase {
    const char* value;
    int asInt;
    double asFloat;
    char asChar;
};

// Expected values follow atoi, atof and the first character. Leading blanks are skipped and
// parsing stops at the first bad character: '12abc' gives 12, and '1e3' gives 1 and 1000.0. Text
// without digits gives 0, and an int past the range gives 2147483647. isInt is true for every row
// because the type character is 'i'.
TEST(OptionFile, ReadersFollowTheCLibrary) {
    const ValueCase cases[] = {
        {"800", 800, 800.0, '8'}, {" 2.5 ", 2, 2.5, ' '},
        {"-7", -7, -7.0, '-'},    {"12abc", 12, 12.0, '1'},
        {"abc", 0, 0.0, 'a'},     {"", 0, 0.0, '\0'},
        {"1e3", 1, 1000.0, '1'},  {"99999999999", 2147483647, 99999999999.0, '9'},
    };
    for (const ValueCase& c : cases) {
        TempDir dir;
        OptionFile file(dir.write("v.opt", kHeader + "v:[i:" + c.value + "]\n").c_str());
        ASSERT_TRUE(file.find("v")) << c.value;
        EXPECT_EQ(file.getInt(), c.asInt) << c.value;
        EXPECT_DOUBLE_EQ(file.getFloat(), c.asFloat) << c.value;
        EXPECT_EQ(file.getChar(), c.asChar) << c.value;
        EXPECT_STREQ(file.getString(), c.value);
        EXPECT_TRUE(file.isInt()) << c.value;
    }
}

// Moving past either end returns false and keeps the current entry. find sets the position the
// cursor then moves from, so next() after finding 'b' lands on 'c'.
TEST(OptionFile, WalksWithFirstNextPreviousLast) {
    TempDir dir;
    OptionFile file(dir.write("w.opt", kHeader + "a:[i:1]\nb:[i:2]\nc:[i:3]\n").c_str());
    ASSERT_TRUE(file.last());
    EXPECT_EQ(file.getInt(), 3);
    EXPECT_FALSE(file.next());  // on the last entry: stays
    EXPECT_EQ(file.getInt(), 3);
    ASSERT_TRUE(file.previous());
    EXPECT_EQ(file.getInt(), 2);
    ASSERT_TRUE(file.previous());
    EXPECT_EQ(file.getInt(), 1);
    EXPECT_FALSE(file.previous());  // on entry 0: stays
    EXPECT_EQ(file.getInt(), 1);
    ASSERT_TRUE(file.find("b"));
    ASSERT_TRUE(file.next());
    EXPECT_EQ(file.getInt(), 3);
    ASSERT_TRUE(file.first());
    EXPECT_STREQ(file.getKey(), "a");
}

// Before first(), last() or a successful find, every reader returns its empty value, and a failed
// find keeps that state.
TEST(OptionFile, ReadsBeforeAnySelectionAreHarmless) {
    TempDir dir;
    OptionFile file(dir.write("r.opt", kHeader + "a:[i:5]\n").c_str());
    EXPECT_EQ(file.getInt(), 0);
    EXPECT_EQ(file.getFloat(), 0.0);
    EXPECT_STREQ(file.getString(), "");
    EXPECT_EQ(file.getChar(), '\0');
    EXPECT_FALSE(file.isInt());
    EXPECT_FALSE(file.find("missing"));
    EXPECT_EQ(file.getInt(), 0);
}

// Builds the file in a private folder and opens it by the relative name the game uses.
struct MissingKeyCase {
    const char* what;
    bool fileExists;
    bool reportMissing;
    std::string printed;
};

// A missing key prints one line naming the key and the file when reporting is on, even when the
// file itself does not exist. With reporting off nothing is printed.
TEST(OptionFile, MissingKeyMessage) {
    const MissingKeyCase cases[] = {
        {"report on, key missing", true, true, "Option \"size\" not found in \"data/level2.opt\".\n"},
        {"report off", true, false, ""},
        {"file missing, report on", false, true, "Option \"size\" not found in \"data/level2.opt\".\n"},
    };
    for (const MissingKeyCase& c : cases) {
        TempDir dir;
        if (c.fileExists) dir.write("data/level2.opt", kHeader + "height:[i:9]\n");
        ScopedWorkingDir inside(dir.path());
        OptionFile file("data/level2.opt");
        // hadHeight is false only when the file is missing, and it decides whether the later
        // getInt gives 9 or 0.
        const bool hadHeight = file.find("height");
        file.setReportMissing(c.reportMissing);
        bool found = true;
        EXPECT_EQ(testsupport::printedBy([&] { found = file.find("size"); }), c.printed) << c.what;
        EXPECT_FALSE(found) << c.what;
        // The read after the failed find gives the entry selected before.
        EXPECT_EQ(file.getInt(), hadHeight ? 9 : 0) << c.what;
    }
}

// An empty file, a file of header lines only and a missing file all behave the same: zero entries,
// and no cursor move succeeds.
TEST(OptionFile, EmptyAndMissingFilesHaveNoEntries) {
    TempDir dir;
    const std::string files[] = {dir.write("empty.opt", ""), dir.write("headers.opt", kHeader),
                                 dir.file("does-not-exist.opt")};
    for (const std::string& name : files) {
        OptionFile file(name.c_str());
        EXPECT_EQ(file.getEntryCount(), 0) << name;
        EXPECT_FALSE(file.first()) << name;
        EXPECT_FALSE(file.last()) << name;
        EXPECT_FALSE(file.next()) << name;
        EXPECT_FALSE(file.previous()) << name;
        EXPECT_STREQ(file.getString(), "") << name;
    }
}

// The nul byte ends what is read of its line, so 'tail' is dropped, but the reader still reaches
// the next line and 'b'.
TEST(OptionFile, NulByteEndsTheTextOfItsLine) {
    std::string bytes = kHeader + "a:[i:5]";
    bytes += '\0';
    bytes += "tail\nb:[i:6]\n";
    EXPECT_EQ(readBytes(bytes), (std::vector<Entry>{{"a", "5", true}, {"b", "6", true}}));
}

TEST(OptionFile, TenThousandCharacterLines) {
    const std::string huge(10000, 'q');
    // A long run of a one-line entry's value is cut into 399-character lines; none of them
    // holds the whole shape, so the entry is lost and the reader goes on behind it.
    EXPECT_EQ(readBytes(kHeader + "k:[s:" + huge + "]\nafter:[i:1]\n"), (std::vector<Entry>{{"after", "1", true}}));
    EXPECT_EQ(readBytes(kHeader + huge + huge + "\nk:[i:2]"), (std::vector<Entry>{{"k", "2", true}}));
    // An unclosed text without a final line end: the full 399-character pieces are
    // complete lines, the short last piece is not.
    const std::vector<Entry> open = readBytes(kHeader + "t:[s:\n" + huge);
    ASSERT_EQ(open.size(), 1u);
    // 10000 / 399 is 25, so 25 full pieces of 399 make 9975 characters; the last 25 characters,
    // with no line end, are dropped.
    EXPECT_EQ(open[0].value, std::string(10000 / 399 * 399, 'q'));
}

TEST(OptionFile, BinaryFilesAreReadWithoutHarm) {
    // A fixed seed keeps the 20 random files, 4096 to 23096 bytes long, the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(4096 + round * 1000, '\0');
        for (char& b : bytes) b = static_cast<char>(random() & 0xff);
        TempDir dir;
        OptionFile file(dir.write("bin.opt", bytes).c_str());
        file.setReportMissing(false);
        int walked = 0;
        for (bool more = file.first(); more; more = file.next()) {
            ++walked;
            file.getInt();
            file.getFloat();
            // Each value is a piece of one line, so it must be shorter than the whole file.
            EXPECT_LT(std::string(file.getString()).size(), bytes.size());
        }
        EXPECT_EQ(walked, file.getEntryCount());
    }
    // Every byte value, with brackets and colons mixed in so that entries do form.
    std::string all = kHeader;
    // This builds 256 lines of the form k<b>:[i:<b>]. A newline or nul byte as <b> breaks its own
    // line, so the test asks for more than 200 entries, not 256.
    for (int b = 0; b < 256; ++b)
        all += std::string("k") + static_cast<char>(b) + ":[i:" + static_cast<char>(b) + "]\n";
    const std::vector<Entry> entries = readBytes(all);
    EXPECT_GT(entries.size(), 200u);
}

}  // namespace
