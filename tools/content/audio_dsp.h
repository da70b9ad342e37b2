// Building blocks of the synthesised sounds: oscillators, envelopes, filters, loop-safe
// processing and the writers. Loops (engines, music) are rendered circularly: every event
// and every filter tail wraps around the end of the buffer, so the last sample leads into
// the first exactly as any other pair does and the loop has no seam to click at.
#pragma once

#include "content.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace content {
namespace audio {

using Samples = std::vector<float>;

constexpr float kTwoPi = 6.2831853f;

struct Stereo {
    Samples left;
    Samples right;
    explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

// Topology-preserving state-variable filter: stays stable while its cutoff moves every sample.
struct Svf {
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    struct Out {
        float low, band, high;
    };
    Out run(float x, float cutoff, float q, float rate);
};

enum class FilterKind { Low, Band, High };

// Fixed-cutoff filtering of a whole buffer, once from silence.
void filter(Samples& s, FilterKind kind, float cutoff, float q, float rate);
// The same for a loop: a warm-up pass over the buffer first, so the state at the start is
// the state the end leaves behind.
void filterLooped(Samples& s, FilterKind kind, float cutoff, float q, float rate);

// Frequency glide from f0 towards f1 with time constant tau (exponential in pitch).
float glide(float f0, float f1, float tau, float t);
// Gamma-shaped bump: 0 at t = 0, 1 at t = peak, decaying after.
float bump(float t, float peak);
// Linear fade-in over `in` seconds and fade-out over the last `out` seconds of `length`.
float fades(float t, float in, float out, float length);

// Adds a sine burst whose frequency follows `freq(t)` and amplitude `amp(t)`.
template <typename Freq, typename Amp>
void addTone(Samples& s, float rate, size_t start, float seconds, Freq freq, Amp amp);

// Adds `src` into `dst` at `offset`, wrapping past the end (loops) or cutting (one-shots).
void mixWrapped(Samples& dst, const Samples& src, size_t offset, float gain);
void mixCut(Samples& dst, const Samples& src, size_t offset, float gain);

// Echoes of the mono sum, alternating right and left, every `delay` samples; wraps (loops).
void pingPongWrapped(Stereo& s, size_t delay, float feedback, float wet);
// A small Schroeder room (eight damped combs and four all-passes per side) added to the
// sound; run over the loop twice so the tail of the end already rings at the start.
void reverbLooped(Stereo& s, float rate, float room, float damp, float wet);
// Equal-power placement of a mono part: pan -1 is left, +1 right.
void mixPanned(Stereo& dst, const Samples& src, size_t offset, float gain, float pan);

void removeMean(Samples& s);
void scale(Samples& s, float gain);
// Peak limiter: lowers the gain around every sample that would pass `ceiling` (falling
// within about 2 ms before it, recovering over about 80 ms after), so the sound can be made
// louder without its peaks being bent as a waveshaper would. The channels share one gain
// (the stereo picture stays); with `looped` the gain wraps around the end like the sound.
void limitPeaks(Samples& s, float rate, float ceiling, bool looped);
void limitPeaks(Stereo& s, float rate, float ceiling, bool looped);

// Loudness as the file holds it.
struct Level {
    float peakDb;  // dBFS of the largest sample
    float rmsDb;   // dBFS over the whole sound
    float loudDb;  // dBFS of the loudest 100 ms window (what one hears of a short effect)
};
Level measure(const Samples& s, float rate);
Level measure(const Stereo& s, float rate);
// Scales so the loudest 100 ms window reaches `loudDb` (short effects).
void normaliseLoud(Samples& s, float rate, float loudDb);
// Scales so the whole sound reaches `rmsDb` (loops and music).
void normaliseRms(Samples& s, float rmsDb);
void normaliseRms(Stereo& s, float rmsDb);

// 16-bit PCM WAV. `loopWhole` adds a sampler chunk that marks the whole file as a forward loop.
bool writeWav(const std::string& path, const Samples& mono, int rate, bool loopWhole);
bool writeWav(const std::string& path, const Stereo& stereo, int rate, bool loopWhole);
// MP3 at a constant bit rate (kbit/s), through libsndfile's LAME encoder.
bool writeMp3(const std::string& path, const Stereo& stereo, int rate, int kbps);
// Reads a sound file back as float samples (interleaved) for measuring; false if unreadable.
bool readBack(const std::string& path, Samples& interleaved, int& channels, int& rate);

template <typename Freq, typename Amp>
void addTone(Samples& s, float rate, size_t start, float seconds, Freq freq, Amp amp) {
    double phase = 0.0;
    const size_t count = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < count && start + i < s.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        s[start + i] += amp(t) * static_cast<float>(std::sin(phase));
        phase += kTwoPi * freq(t) / rate;
        if (phase > kTwoPi) phase -= kTwoPi;
    }
}

}  // namespace audio
}  // namespace content
