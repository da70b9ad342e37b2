/*
 * Implements the synthesis helpers: a state-variable filter, envelope shapes, buffer mixing, a
 * peak limiter, loudness measurement and normalisation, stereo echo, reverb and panning, and WAV
 * and MP3 writing through libsndfile. Loop-safe helpers run their state over the buffer once
 * without keeping output, then again for real, so the state at the start is the state the end
 * leaves. Normalisers take the gap in dB between target and measured level and scale by
 * 10^(gap/20). The limiter turns per-frame peak excess into gain needs, smooths them in both
 * directions and multiplies every channel by the result.
 */
#include "audio_dsp.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace content {
namespace audio {

// Trapezoidal state-variable filter: g = tan(pi*fc/rate) and k = 1/q. ic1 and ic2 carry the two
// integrator states from sample to sample. The outputs are low = v2, band = v1 and high = x - k*v1
// - v2.
Svf::Out Svf::run(float x, float cutoff, float q, float rate) {
    // tan grows without bound towards Nyquist, so the cutoff is capped; at 48000 Hz a 30000 Hz
    // cutoff becomes 21600.
    const float limited = std::min(cutoff, 0.45f * rate);
    const float g = std::tan(3.14159265f * limited / rate);
    const float k = 1.0f / q;
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + g * a1 * v3;
    const float v2 = ic2 + g * v1;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
}

namespace {

float pick(const Svf::Out& o, FilterKind kind) {
    switch (kind) {
        case FilterKind::Low: return o.low;
        case FilterKind::Band: return o.band;
        case FilterKind::High: return o.high;
    }
    // Only reached for values outside the enum.
    return o.low;
}

// With write false the samples stay untouched and only the filter state advances, which is the
// warm-up pass filterLooped needs.
void runFilter(Samples& s, Svf& f, FilterKind kind, float cutoff, float q, float rate, bool write) {
    for (float& x : s) {
        const float y = pick(f.run(x, cutoff, q, rate), kind);
        if (write) x = y;
    }
}

// Divides by the requested length rather than by the samples actually summed, so a window running
// past the end counts the missing part as silence; length 0 divides by 1.
double windowRms(const Samples& s, size_t from, size_t length) {
    double sum = 0.0;
    for (size_t i = from; i < from + length && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<size_t>(1, length)));
}

// Silence maps to -180 dB instead of log10(0).
float toDb(double v) { return v > 1e-9 ? static_cast<float>(20.0 * std::log10(v)) : -180.0f; }

float loudestWindow(const Samples& s, float rate) {
    // A 100 ms window of at least 4 samples, hopping a quarter window: 4410 and 1102 samples at
    // 44100 Hz.
    const size_t window = std::max<size_t>(4, static_cast<size_t>(0.1f * rate));
    if (s.size() <= window) return toDb(windowRms(s, 0, s.size()));
    double best = 0.0;
    for (size_t i = 0; i + window <= s.size(); i += window / 4) best = std::max(best, windowRms(s, i, window));
    return toDb(best);
}

int16_t toPcm(float v) {
    // 1.0 becomes 32767; values beyond full scale are clamped, not wrapped.
    const float scaled = std::round(v * 32767.0f);
    return static_cast<int16_t>(std::max(-32768.0f, std::min(32767.0f, scaled)));
}

Samples interleave(const Stereo& s) {
    Samples out(s.frames() * 2);
    for (size_t i = 0; i < s.frames(); ++i) {
        out[2 * i] = s.left[i];
        out[2 * i + 1] = s.right[i];
    }
    return out;
}

// The sampler chunk of a WAV file: one forward loop over every frame.
void markWholeLoop(SNDFILE* file, size_t frames) {
    // Value-initialised, so every field not set below is zero.
    SF_INSTRUMENT inst{};
    inst.basenote = 60;
    inst.velocity_lo = 0;
    inst.velocity_hi = 127;
    inst.key_lo = 0;
    inst.key_hi = 127;
    inst.loop_count = 1;
    inst.loops[0].mode = SF_LOOP_FORWARD;
    inst.loops[0].start = 0;
    inst.loops[0].end = static_cast<uint32_t>(frames);
    inst.loops[0].count = 0;
    sf_command(file, SFC_SET_INSTRUMENT, &inst, sizeof inst);
}

bool writePcm(const std::string& path, const Samples& interleaved, int channels, int rate, bool loopWhole) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // sf_strerror(nullptr) reports the error of the failed sf_open.
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    if (loopWhole) markWholeLoop(file, frames);
    std::vector<int16_t> pcm(interleaved.size());
    std::transform(interleaved.begin(), interleaved.end(), pcm.begin(), toPcm);
    const sf_count_t written = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(frames));
    // The close result is checked too, so a failure while finishing the file also counts.
    const bool ok = sf_close(file) == 0 && written == static_cast<sf_count_t>(frames);
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

void filter(Samples& s, FilterKind kind, float cutoff, float q, float rate) {
    Svf f;
    runFilter(s, f, kind, cutoff, q, rate, true);
}

void filterLooped(Samples& s, FilterKind kind, float cutoff, float q, float rate) {
    Svf f;
    runFilter(s, f, kind, cutoff, q, rate, false);
    runFilter(s, f, kind, cutoff, q, rate, true);
}

// At t = 0 the exponent is 1, giving f0; as t grows it tends to 0, giving f1. For 800 towards 200
// Hz at t = tau: 200 * 4^0.368 ≈ 333 Hz.
float glide(float f0, float f1, float tau, float t) { return f1 * std::pow(f0 / f1, std::exp(-t / tau)); }

float bump(float t, float peak) {
    if (t <= 0.0f) return 0.0f;
    const float u = t / peak;
    // u * e^(1-u): 1 at u = 1, 0.736 at u = 2.
    return u * std::exp(1.0f - u);
}

float fades(float t, float in, float out, float length) {
    float g = 1.0f;
    if (in > 0.0f && t < in) g *= t / in;
    // E.g. length 2 s with a 0.5 s fade-out gives gain 0.5 at t = 1.75.
    if (out > 0.0f && t > length - out) g *= std::max(0.0f, (length - t) / out);
    return g;
}

void mixWrapped(Samples& dst, const Samples& src, size_t offset, float gain) {
    // Guards the modulo below against a zero size.
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) dst[(offset + i) % dst.size()] += gain * src[i];
}

void mixCut(Samples& dst, const Samples& src, size_t offset, float gain) {
    // Whatever falls past the end of dst is dropped.
    for (size_t i = 0; i < src.size() && offset + i < dst.size(); ++i) dst[offset + i] += gain * src[i];
}

void removeMean(Samples& s) {
    if (s.empty()) return;
    double sum = 0.0;
    // Summed in double so long buffers keep precision in the mean.
    for (float v : s) sum += v;
    const float mean = static_cast<float>(sum / double(s.size()));
    for (float& v : s) v -= mean;
}

void scale(Samples& s, float gain) {
    for (float& v : s) v *= gain;
}

namespace {

// `need` holds, per frame, the largest gain that keeps the frame under the ceiling; on return
// it holds the gain to apply. Both passes only ever lower a gain, so no frame ends above its
// need and the ceiling holds exactly. A loop runs each pass twice round, the first time only
// to carry the state over its end.
void smoothGain(std::vector<float>& need, float rate, bool looped) {
    const size_t n = need.size();
    if (n == 0) return;
    // Per-sample coefficients for 80 ms and 2 ms time constants: about 0.00028 and 0.0113 at 44100
    // Hz.
    const float release = 1.0f - std::exp(-1.0f / (0.08f * rate));
    const float attack = 1.0f - std::exp(-1.0f / (0.002f * rate));
    const int rounds = looped ? 2 : 1;
    float g = 1.0f;
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < n; ++i) {
            // Forward pass: after a dip the gain climbs back towards 1 at the release rate, but
            // never above the frame's need.
            g = std::min(need[i], g + (1.0f - g) * release);
            if (r == rounds - 1) need[i] = g;
        }
    }
    g = 1.0f;
    for (int r = 0; r < rounds; ++r) {
        // Backward pass at the attack rate: walking from the end makes the gain start falling
        // about 2 ms before each peak.
        for (size_t i = n; i-- > 0;) {
            g = std::min(need[i], g + (1.0f - g) * attack);
            if (r == rounds - 1) need[i] = g;
        }
    }
}

void limitChannels(const std::vector<Samples*>& channels, float rate, float ceiling, bool looped) {
    // Every channel must have as many samples as the first, and the list must not be empty.
    const size_t n = channels.front()->size();
    std::vector<float> gain(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        float peak = 0.0f;
        for (const Samples* c : channels) peak = std::max(peak, std::fabs((*c)[i]));
        // The loudest channel sets the frame's need: a 1.2 peak against a 0.78 ceiling needs 0.65.
        if (peak > ceiling) gain[i] = ceiling / peak;
    }
    smoothGain(gain, rate, looped);
    for (Samples* c : channels)
        for (size_t i = 0; i < n; ++i) (*c)[i] *= gain[i];
}

}  // namespace

void limitPeaks(Samples& s, float rate, float ceiling, bool looped) { limitChannels({&s}, rate, ceiling, looped); }

void limitPeaks(Stereo& s, float rate, float ceiling, bool looped) {
    limitChannels({&s.left, &s.right}, rate, ceiling, looped);
}

Level measure(const Samples& s, float rate) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return {toDb(peak), toDb(windowRms(s, 0, s.size())), loudestWindow(s, rate)};
}

Level measure(const Stereo& s, float rate) {
    Level l = measure(s.left, rate);
    Level r = measure(s.right, rate);
    // Averages the channels' power, not their dB: both at -20 gives -20, one silent gives about
    // -23.
    const float rms = toDb(std::sqrt(0.5 * (std::pow(10.0, l.rmsDb / 10.0) + std::pow(10.0, r.rmsDb / 10.0))));
    return {std::max(l.peakDb, r.peakDb), rms, std::max(l.loudDb, r.loudDb)};
}

void normaliseLoud(Samples& s, float rate, float loudDb) {
    // E.g. loudest window at -17 dB and a target of -11: gain 10^(6/20) ≈ 2.
    scale(s, std::pow(10.0f, (loudDb - loudestWindow(s, rate)) / 20.0f));
}

void normaliseRms(Samples& s, float rmsDb) {
    scale(s, std::pow(10.0f, (rmsDb - toDb(windowRms(s, 0, s.size()))) / 20.0f));
}

void normaliseRms(Stereo& s, float rmsDb) {
    // The channels' mean power, as measure(Stereo) uses, so one gain keeps their balance.
    const double power =
        0.5 * (std::pow(windowRms(s.left, 0, s.frames()), 2.0) + std::pow(windowRms(s.right, 0, s.frames()), 2.0));
    const float gain = std::pow(10.0f, (rmsDb - toDb(std::sqrt(power))) / 20.0f);
    scale(s.left, gain);
    scale(s.right, gain);
}

bool writeWav(const std::string& path, const Samples& mono, int rate, bool loopWhole) {
    return writePcm(path, mono, 1, rate, loopWhole);
}

bool writeWav(const std::string& path, const Stereo& stereo, int rate, bool loopWhole) {
    return writePcm(path, interleave(stereo), 2, rate, loopWhole);
}

// libsndfile 1.2.0's MP3 encoder garbles 16-bit input (and not repeatably); float input
// encodes cleanly and gives the same bytes every run.
bool writeMp3(const std::string& path, const Stereo& stereo, int rate, int kbps) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    int mode = SF_BITRATE_MODE_CONSTANT;
    // Constant bit rate, so the compression level below sets the rate.
    sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    // libsndfile maps the level linearly onto 320 (0.0) … 32 (1.0) kbit/s for MPEG-1.
    double level = (320.0 - kbps) / 288.0;
    // 128 kbit/s gives (320 - 128) / 288 ≈ 0.667.
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    Samples data = interleave(stereo);
    // Clamped to full scale before encoding.
    for (float& v : data) v = std::max(-1.0f, std::min(1.0f, v));
    const sf_count_t frames = static_cast<sf_count_t>(stereo.frames());
    const sf_count_t written = sf_writef_float(file, data.data(), frames);
    const bool ok = sf_close(file) == 0 && written == frames;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

bool readBack(const std::string& path, Samples& interleaved, int& channels, int& rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    channels = info.channels;
    rate = info.samplerate;
    // Sized from the frame count in the header, then shrunk to the frames actually read; a
    // negative count counts as none.
    interleaved.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0.0f);
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    interleaved.resize(static_cast<size_t>(std::max<sf_count_t>(0, got)) * static_cast<size_t>(channels));
    return true;
}

}  // namespace audio
}  // namespace content

namespace content {
namespace audio {

namespace {

// Feedback comb with a one-pole lowpass in the loop: the output is the sample one line length old,
// store smooths it (damp nearer 1 smooths more), and it is fed back scaled by feedback. line must
// not be empty.
struct Comb {
    std::vector<float> line;
    size_t index = 0;
    float store = 0.0f;
    float run(float x, float feedback, float damp) {
        const float y = line[index];
        store = y * (1.0f - damp) + store * damp;
        line[index] = x + store * feedback;
        index = (index + 1) % line.size();
        return y;
    }
};

struct Allpass {
    std::vector<float> line;
    size_t index = 0;
    // All-pass section with fixed feedback 0.5; it returns the delayed value minus the input.
    float run(float x) {
        const float b = line[index];
        line[index] = x + b * 0.5f;
        index = (index + 1) % line.size();
        return b - x;
    }
};

// Eight combs in parallel feed four all-passes in series. Lengths are in samples at 44100 Hz,
// scaled to rate, and spread is added before scaling so the two sides differ: at 48000 Hz, 1116
// becomes 1214.
struct Room {
    std::vector<Comb> combs;
    std::vector<Allpass> passes;
    Room(float rate, int spread) {
        const int combTaps[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        const int passTaps[] = {556, 441, 341, 225};
        const float k = rate / 44100.0f;
        for (int t : combTaps) combs.push_back({std::vector<float>(static_cast<size_t>((t + spread) * k), 0.0f)});
        for (int t : passTaps) passes.push_back({std::vector<float>(static_cast<size_t>((t + spread) * k), 0.0f)});
    }
    float run(float x, float room, float damp) {
        float y = 0.0f;
        for (Comb& c : combs) y += c.run(x, room, damp);
        for (Allpass& a : passes) y = a.run(y);
        return y;
    }
};

}  // namespace

void pingPongWrapped(Stereo& s, size_t delay, float feedback, float wet) {
    const size_t n = s.frames();
    if (n == 0 || delay == 0) return;
    Samples mono(n);
    // The echoes come from this copy taken before any mixing, so an echo is never echoed again.
    for (size_t i = 0; i < n; ++i) mono[i] = 0.5f * (s.left[i] + s.right[i]);
    float gain = wet;
    // Echo n lands n*delay samples later, odd ones right and even ones left, each feedback times
    // the one before; with wet 0.3 and feedback 0.5, six echoes pass the 0.005 floor.
    for (int echo = 1; gain > 0.005f; ++echo, gain *= feedback) {
        Samples& side = echo % 2 ? s.right : s.left;
        mixWrapped(side, mono, (delay * static_cast<size_t>(echo)) % n, gain);
    }
}

void reverbLooped(Stereo& s, float rate, float room, float damp, float wet) {
    Room left(rate, 0);
    Room right(rate, 23);
    const size_t n = s.frames();
    Stereo out(n);
    // The first pass's output is overwritten; it only leaves the combs holding the end's tail for
    // the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            const float x = 0.015f * (s.left[i] + s.right[i]);
            out.left[i] = left.run(x, room, damp);
            out.right[i] = right.run(x, room, damp);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        s.left[i] += wet * out.left[i];
        s.right[i] += wet * out.right[i];
    }
}

void mixPanned(Stereo& dst, const Samples& src, size_t offset, float gain, float pan) {
    // Angle runs from 0 (pan -1, left only) to pi/2 (pan +1); at pan 0 both sides get 0.707, so
    // cos² + sin² keeps the power constant.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    mixWrapped(dst.left, src, offset, gain * std::cos(angle));
    mixWrapped(dst.right, src, offset, gain * std::sin(angle));
}

}  // namespace audio
}  // namespace content
