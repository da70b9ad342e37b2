/*
 * Sends OpenAL Soft's output to a WAV file in a fresh temporary directory, set up during static
 * initialisation before main runs. Reads such a file back through libsndfile, averaging the
 * channels into one mono track. Finds runs of sound by the RMS of 10 ms windows. Measures each
 * run's level and rising-zero-crossing tone with its edges trimmed. Also writes tone and noise
 * fixtures and offers a sleep and a steady-clock stopwatch for comparing heard lengths with real
 * time.
 */
#include "Heard.h"

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

namespace heard {

namespace {

// stretches() scans whole windows only, so a tail shorter than one window at the end of the file
// is never looked at.
constexpr double kWindowSeconds = 0.01;
constexpr float kSilence = 0.01f;          // window RMS below this is silent
constexpr double kShortestGap = 0.04;      // shorter silences belong to the stretch
constexpr double kShortestStretch = 0.05;  // a block mixed before a volume call lands
constexpr double kEdge = 0.03;             // left out when measuring a stretch

// Also overrides the null driver that the test runner asks for.
struct OutputRouting {
    // Made by mkdtemp and removed whole, with everything in it, by the destructor.
    std::string dir;
    std::string wav;

    OutputRouting() {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/rover-heard-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        wav = dir + "/heard.wav";
        const std::string conf = dir + "/alsoft.conf";
        FILE* f = std::fopen(conf.c_str(), "w");
        if (!f) throw std::runtime_error("cannot write " + conf);
        std::fprintf(f, "[general]\ndrivers=wave\n[wave]\nfile=%s\n", wav.c_str());
        std::fclose(f);
        // The last argument 1 replaces any ALSOFT_CONF already in the environment. Unsetting
        // ALSOFT_DRIVERS leaves the drivers line of the file in force.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
    }

    // The error_code overload keeps a failed removal from throwing during static destruction at
    // exit.
    ~OutputRouting() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// A function-local static is built on the first call, whichever caller comes first, and destroyed
// at program exit.
OutputRouting& routing() {
    static OutputRouting instance;
    return instance;
}

// Initialising this constant calls routing() during static initialisation, so the environment is
// set before main. The comma expression only supplies a value to initialise with.
const bool routedBeforeMain = (routing(), true);

}  // namespace

const std::string& outputFile() { return routing().wav; }

// Throws when the file cannot be opened. Only the frames actually read (got) are kept.
Recording::Recording(const std::string& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error("no recording at " + file);
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    sampleRate = info.samplerate;
    mono.resize(static_cast<size_t>(got));
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0.0f;
        for (int c = 0; c < info.channels; ++c) sum += frames[i * info.channels + c];
        mono[i] = sum / info.channels;
    }
}

double Recording::seconds() const { return static_cast<double>(mono.size()) / sampleRate; }

// Clamps to [0, mono.size()] and truncates: negative times give frame 0, times past the end give
// the size. At 48000 Hz, 0.01 s gives frame 480.
size_t Recording::frameAt(double seconds) const {
    const double frame = std::max(0.0, seconds * sampleRate);
    return std::min(mono.size(), static_cast<size_t>(frame));
}

double Recording::level(double from, double to) const {
    const size_t first = frameAt(from), last = frameAt(to);
    if (last <= first) return 0.0;
    double sum = 0.0;
    for (size_t i = first; i < last; ++i) sum += static_cast<double>(mono[i]) * mono[i];
    return std::sqrt(sum / static_cast<double>(last - first));
}

// The frequency is the number of whole periods between the first and last rising crossing, divided
// by their distance in seconds. At 48000 Hz a 440 Hz tone crosses about every 109.09 frames, so 10
// crossings span 9 periods over 981.8 frames, and 9 × 48000 / 981.8 ≈ 440. The loop starts at
// frame 1 or later so that i - 1 is valid.
double Recording::tone(double from, double to) const {
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    for (size_t i = std::max<size_t>(frameAt(from), 1); i < frameAt(to); ++i) {
        const float before = mono[i - 1], now = mono[i];
        if (before < 0.0f && now >= 0.0f) {
            // This places the crossing between the two samples by linear interpolation: before
            // -0.1 and now 0.3 put it 0.25 of a frame after i - 1.
            const double at = static_cast<double>(i - 1) + before / (before - now);
            if (crossings == 0) firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * sampleRate / (lastCrossing - firstCrossing);
}

// A loud window that comes after at least kShortestGap of silence closes the current run. close()
// drops runs shorter than kShortestStretch. For runs longer than 4 × kEdge it trims kEdge off each
// end for the measurements but keeps the untrimmed start and end. For example, loud windows from
// 0.00 to 0.19 give a stretch from 0.00 to 0.20, measured over 0.03 to 0.17.
std::vector<Stretch> Recording::stretches() const {
    std::vector<Stretch> found;
    const size_t windows = static_cast<size_t>(seconds() / kWindowSeconds);
    double runStart = -1.0, lastLoud = -1.0;
    auto close = [&]() {
        const double end = lastLoud + kWindowSeconds;
        if (end - runStart < kShortestStretch) return;
        const bool wide = end - runStart > 4 * kEdge;
        const double from = wide ? runStart + kEdge : runStart, to = wide ? end - kEdge : end;
        found.push_back(Stretch{runStart, end, level(from, to), tone(from, to)});
    };
    for (size_t w = 0; w < windows; ++w) {
        const double at = static_cast<double>(w) * kWindowSeconds;
        if (level(at, at + kWindowSeconds) < kSilence) continue;
        if (runStart >= 0 && at - (lastLoud + kWindowSeconds) >= kShortestGap) {
            close();
            runStart = -1.0;
        }
        if (runStart < 0) runStart = at;
        lastLoud = at;
    }
    // The loop closes a run only when the next one starts, so the last run is closed here.
    if (runStart >= 0) close();
    return found;
}

namespace {

// Repeats each mono sample once per channel, giving interleaved frames that are identical on every
// channel. sf_strerror(nullptr) reports why the open failed.
void writeFrames(const std::string& path, int format, int rate, int channels, const std::vector<float>& monoFrames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> frames;
    for (float v : monoFrames) frames.insert(frames.end(), static_cast<size_t>(channels), v);
    sf_writef_float(f, frames.data(), static_cast<sf_count_t>(monoFrames.size()));
    sf_close(f);
}

}  // namespace

void writeTone(const std::string& path, int format, int rate, int channels, double hz, double seconds,
               double amplitude) {
    // The frame count is rounded from seconds × rate. The sine starts at phase 0.
    std::vector<float> frames(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    }
    writeFrames(path, format, rate, channels, frames);
}

void writeNoise(const std::string& path, int rate, double seconds, double amplitude) {
    // The fixed seed writes the same noise on every run. The output is 16-bit mono WAV.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(static_cast<float>(-amplitude), static_cast<float>(amplitude));
    std::vector<float> frames(static_cast<size_t>(std::lround(seconds * rate)));
    for (float& v : frames) v = value(random);
    writeFrames(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 1, frames);
}

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// steady_clock keeps the measured intervals free of wall-clock adjustments.
Stopwatch::Stopwatch() : origin(std::chrono::steady_clock::now()) {}

double Stopwatch::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

}  // namespace heard
