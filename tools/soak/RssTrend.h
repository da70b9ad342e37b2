// Whether the game's resident memory stays flat: samples of VmRSS over a run, judged
// on their second half. A single sample swings with what is on screen (menu or match,
// a map just loaded), so the verdict compares the highest sample of the third quarter
// of the run with the highest of the last quarter: a leak raises every later peak, a
// passing load peak does not.
#pragma once

#include <string>
#include <vector>

struct RssSample {
    double seconds;
    long kilobytes;
};

struct RssVerdict {
    bool judged = false;                // false when the quarters hold too few samples to say anything
    long first = 0, mid = 0, last = 0;  // kB: the first sample, the two peaks compared
    double growthPercent = 0;
    bool flat = false;
};

// Each of the last two quarters of [0, runSeconds] needs at least minPerQuarter samples.
RssVerdict judgeRss(const std::vector<RssSample>& samples, double runSeconds, double limitPercent = 5,
                    int minPerQuarter = 3);

// VmRSS of a process in kB from its /proc/<pid>/status text; -1 without such a line.
long residentKilobytes(const std::string& statusText);
