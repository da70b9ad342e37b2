// Peak against peak over the second half of a run; see RssTrend.h for why peaks.

#include "RssTrend.h"

#include <algorithm>
#include <sstream>

namespace {

struct Peak {
    long kilobytes = 0;
    int count = 0;
};

// Windows are half-open, so a sample exactly at runSeconds * 3 / 4 counts in the last quarter
// only; an empty window leaves both fields 0.
Peak peakBetween(const std::vector<RssSample>& samples, double from, double to) {
    Peak peak;
    for (const RssSample& s : samples) {
        if (s.seconds < from || s.seconds >= to) continue;
        peak.kilobytes = std::max(peak.kilobytes, s.kilobytes);
        ++peak.count;
    }
    return peak;
}

}  // namespace

RssVerdict judgeRss(const std::vector<RssSample>& samples, double runSeconds, double limitPercent, int minPerQuarter) {
    RssVerdict verdict;
    if (samples.empty()) return verdict;
    verdict.first = samples.front().kilobytes;
    // For a 100 s run the windows are [50, 75) and [75, 200).
    const Peak third = peakBetween(samples, runSeconds / 2, runSeconds * 3 / 4);
    // The last sample may be taken a moment after the nominal end.
    const Peak fourth = peakBetween(samples, runSeconds * 3 / 4, runSeconds * 2);
    verdict.mid = third.kilobytes;
    verdict.last = fourth.kilobytes;
    // Too few samples or a zero peak returns unjudged, with the peaks still filled in; the zero
    // check keeps the division defined.
    if (third.count < minPerQuarter || fourth.count < minPerQuarter || third.kilobytes <= 0) return verdict;
    verdict.judged = true;
    // Peaks of 200000 and 208000 kB give 4.0 %, flat under the default 5.
    verdict.growthPercent = 100.0 * static_cast<double>(fourth.kilobytes - third.kilobytes) / third.kilobytes;
    verdict.flat = verdict.growthPercent < limitPercent;
    return verdict;
}

long residentKilobytes(const std::string& statusText) {
    std::istringstream lines(statusText);
    for (std::string line; std::getline(lines, line);) {
        // The number follows the label; the stream skips the spaces and stops at "kB".
        if (line.compare(0, 6, "VmRSS:") != 0) continue;
        std::istringstream fields(line.substr(6));
        long kilobytes = -1;
        if (fields >> kilobytes) return kilobytes;
    }
    return -1;
}
