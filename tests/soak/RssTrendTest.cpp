// The memory verdict of a soak run: peaks of the third and the last quarter compared,
// and VmRSS read from a process status text.
#include "RssTrend.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One sample a second over a 100 s run, from a function of the time.
std::vector<RssSample> series(const std::function<long(int)>& kilobytesAt, int seconds = 100) {
    std::vector<RssSample> samples;
    for (int t = 0; t < seconds; ++t) samples.push_back({static_cast<double>(t), kilobytesAt(t)});
    return samples;
}

struct Case {
    const char* what;
    std::function<long(int)> kilobytesAt;
    bool flat;
};

TEST(RssTrend, JudgesGrowthOverTheSecondHalf) {
    const Case cases[] = {
        {"flat", [](int) { return 400000L; }, true},
        {"growing early, flat later", [](int t) { return t < 50 ? 100000L + 6000L * t : 400000L; }, true},
        {"menu and match alternating", [](int t) { return (t / 10) % 2 ? 300000L : 420000L; }, true},
        {"a load peak in the third quarter", [](int t) { return t == 60 ? 600000L : 400000L; }, true},
        {"4 % more at the end", [](int t) { return t < 75 ? 400000L : 416000L; }, true},
        {"a steady leak", [](int t) { return 400000L + 1000L * t; }, false},
        {"a step up late", [](int t) { return t < 90 ? 400000L : 440000L; }, false},
    };
    for (const Case& c : cases) {
        const RssVerdict verdict = judgeRss(series(c.kilobytesAt), 100);
        ASSERT_TRUE(verdict.judged) << c.what;
        EXPECT_EQ(verdict.flat, c.flat) << c.what << ": " << verdict.growthPercent << " %";
    }
}

TEST(RssTrend, ReportsTheFiguresItCompared) {
    const RssVerdict verdict = judgeRss(series([](int t) { return 1000L + 10L * t; }), 100);
    EXPECT_EQ(verdict.first, 1000);
    EXPECT_EQ(verdict.mid, 1740);   // t = 74
    EXPECT_EQ(verdict.last, 1990);  // t = 99
    EXPECT_NEAR(verdict.growthPercent, 100.0 * 250 / 1740, 1e-9);
}

TEST(RssTrend, TooFewSamplesAreNoVerdict) {
    EXPECT_FALSE(judgeRss({}, 100).judged);
    // The game ended a third into the run: nothing from the second half.
    EXPECT_FALSE(judgeRss(series([](int) { return 5000L; }, 33), 100).judged);
    EXPECT_FALSE(judgeRss({{10, 5000}, {60, 5000}, {90, 5000}}, 100).judged);
}

TEST(RssTrend, ReadsVmRssFromTheStatusText) {
    const std::string status = "Name:\trover-rumble\nVmPeak:\t  912340 kB\nVmRSS:\t  523112 kB\nRssAnon:\t 400000 kB\n";
    EXPECT_EQ(residentKilobytes(status), 523112);
    EXPECT_EQ(residentKilobytes("Name:\tzombie\nState:\tZ (zombie)\n"), -1);
    EXPECT_EQ(residentKilobytes("VmRSS:\t\n"), -1);
}

}  // namespace
