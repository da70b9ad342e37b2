// Engine idles. The game plays an engine at 22000 Hz standing and speeds it up with the
// rover's travel, to 2–6 times in motion; so the sample is a low idle rumble (firing rate
// 25–45 Hz) whose formants land in a revving range once sped up, with little above 3 kHz
// (which would turn into a shriek and alias at six times the rate). Each loop holds a whole
// number of firing patterns and is filtered circularly, so it repeats without a seam.
#include "audio_sounds.h"

#include <cmath>

namespace content {
namespace audio {

namespace {

constexpr float R = static_cast<float>(kEffectRate);

struct Resonance {
    float freq, tau, gain;
};

struct EngineCharacter {
    uint64_t seed;
    int period;                   // samples between firings at rest pitch
    int firings;                  // firings in the loop: a whole number of patterns
    std::vector<float> strength;  // relative strength of successive firings
    std::vector<float> offset;    // firing time offsets, in periods (uneven firing order)
    float pulsePeak;              // seconds to the peak of a firing's pressure pulse
    float pulseGain;
    Resonance exhaust[2];    // the pipe's resonances, struck by every firing
    float noise, noiseBand;  // breath of the exhaust, level and centre
    float jitter;            // random variation of each firing's strength
    float lowpass;
};

// The sound of one firing: a pressure bump ringing the exhaust's resonances.
Samples firingPulse(const EngineCharacter& c) {
    Samples p(static_cast<size_t>(std::min<float>(0.12f * R, static_cast<float>(c.period * c.firings))), 0.0f);
    for (size_t i = 0; i < p.size(); ++i) {
        const float t = static_cast<float>(i) / R;
        float v = c.pulseGain * bump(t, c.pulsePeak);
        for (const Resonance& r : c.exhaust) v += r.gain * std::exp(-t / r.tau) * std::sin(kTwoPi * r.freq * t);
        p[i] = v;
    }
    return p;
}

Samples breathEnvelope(const Samples& pulse) {
    Samples e(pulse.size());
    for (size_t i = 0; i < e.size(); ++i) e[i] = std::exp(-static_cast<float>(i) / (0.012f * R));
    return e;
}

Samples renderEngine(const EngineCharacter& c) {
    Rng rng(c.seed);
    const size_t length = static_cast<size_t>(c.period) * static_cast<size_t>(c.firings);
    Samples s(length, 0.0f);
    Samples breath(length, 0.0f);
    const Samples pulse = firingPulse(c);
    const Samples breathPulse = breathEnvelope(pulse);
    const size_t pattern = c.strength.size();
    for (int k = 0; k < c.firings; ++k) {
        const size_t slot = static_cast<size_t>(k) % pattern;
        const float shift = c.offset[slot] * static_cast<float>(c.period);
        const long start = static_cast<long>(k) * c.period + std::lround(shift);
        const size_t pos = static_cast<size_t>((start + static_cast<long>(length)) % static_cast<long>(length));
        const float gain = c.strength[slot] * (1.0f + c.jitter * rng.gauss());
        mixWrapped(s, pulse, pos, gain);
        mixWrapped(breath, breathPulse, pos, gain);
    }
    Samples hiss(length);
    for (float& v : hiss) v = rng.range(-1.0f, 1.0f);
    filterLooped(hiss, FilterKind::Band, c.noiseBand, 1.2f, R);
    for (size_t i = 0; i < length; ++i) s[i] += c.noise * hiss[i] * breath[i];
    filterLooped(s, FilterKind::Low, c.lowpass, 0.7f, R);
    filterLooped(s, FilterKind::Low, c.lowpass, 0.7f, R);
    removeMean(s);
    filterLooped(s, FilterKind::High, 12.0f, 0.7f, R);
    return s;
}

}  // namespace

// Light and fast: a buzzing twin at 45 Hz, bright exhaust, more breath.
Samples scoutEngine() {
    EngineCharacter c{0x5C007u,      490,     88,    {1.0f, 0.8f},
                      {0.0f, 0.03f}, 0.002f,  0.6f,  {{300.0f, 0.007f, 1.0f}, {850.0f, 0.003f, 0.45f}},
                      0.3f,          1400.0f, 0.06f, 2600.0f};
    return renderEngine(c);
}

// Balanced: an even four at 35 Hz.
Samples buggyEngine() {
    // clang-format off
    EngineCharacter c{0xB066u, 630, 68, {1.0f, 0.9f, 0.96f, 0.88f}, {0.0f, 0.01f, -0.01f, 0.02f}, 0.003f, 0.5f,
                      {{170.0f, 0.010f, 1.0f}, {480.0f, 0.005f, 0.6f}}, 0.2f, 900.0f, 0.05f, 1800.0f};
    // clang-format on
    return renderEngine(c);
}

// Heavy and strong: a lumpy eight at 25 Hz with uneven firing, deep exhaust.
Samples crawlerEngine() {
    // clang-format off
    EngineCharacter c{0xC7A3u, 882, 48, {1.0f, 0.7f, 1.1f, 0.8f, 0.95f, 0.65f, 1.05f, 0.75f},
                      {0.0f, 0.06f, -0.04f, 0.08f, 0.0f, -0.06f, 0.05f, 0.03f}, 0.005f, 0.5f,
                      {{95.0f, 0.018f, 1.0f}, {300.0f, 0.007f, 0.6f}}, 0.15f, 600.0f, 0.04f, 1400.0f};
    // clang-format on
    return renderEngine(c);
}

}  // namespace audio
}  // namespace content
