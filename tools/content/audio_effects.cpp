// The one-shot effects: item launches, the mine, the beamer, the shield, hits and bumps.
// Each starts at full force on its first sample (the rover bump restarts every physics step
// while two rovers touch) and ends in silence, so a cut-off or restarted voice never clicks.
#include "audio_sounds.h"

#include <cmath>

namespace content {
namespace audio {

namespace {

constexpr float R = static_cast<float>(kEffectRate);

Samples silence(float seconds) { return Samples(static_cast<size_t>(seconds * R), 0.0f); }

size_t at(float seconds) { return static_cast<size_t>(seconds * R); }

// Noise through a state-variable filter whose cutoff and level follow the given curves.
template <typename Cutoff, typename Amp>
void addSweptNoise(Samples& s, Rng& rng, float start, float seconds, FilterKind kind, float q, Cutoff cutoff, Amp amp) {
    Svf f;
    const size_t first = at(start);
    for (size_t i = 0; i < at(seconds) && first + i < s.size(); ++i) {
        const float t = static_cast<float>(i) / R;
        const Svf::Out o = f.run(rng.range(-1.0f, 1.0f), cutoff(t), q, R);
        const float y = kind == FilterKind::Low ? o.low : kind == FilterKind::Band ? o.band : o.high;
        s[first + i] += amp(t) * y;
    }
}

// A damped sine: one mode of something struck.
void addMode(Samples& s, float start, float freq, float gain, float tau) {
    addTone(
        s, R, at(start), tau * 7.0f, [=](float) { return freq; },
        [=](float t) { return gain * fades(t, 0.0008f, 0.0f, 1.0f) * std::exp(-t / tau); });
}

// A falling sine: the body of a thump.
void addThump(Samples& s, float start, float f0, float f1, float gain, float tau) {
    addTone(
        s, R, at(start), tau * 7.0f, [=](float t) { return glide(f0, f1, tau * 0.6f, t); },
        [=](float t) { return gain * fades(t, 0.002f, 0.0f, 1.0f) * std::exp(-t / tau); });
}

void addClick(Samples& s, Rng& rng, float start, float cutoff, float gain, float tau) {
    addSweptNoise(
        s, rng, start, tau * 6.0f, FilterKind::Low, 0.7f, [=](float) { return cutoff; },
        [=](float t) { return gain * std::exp(-t / tau); });
}

// Sparse crackle: short bright ticks whose density falls with `tau`.
void addCrackle(Samples& s, Rng& rng, float start, float seconds, float rate, float tau, float gain) {
    for (size_t i = 0; i < at(seconds); ++i) {
        const float t = static_cast<float>(i) / R;
        if (rng.uniform() >= rate * std::exp(-t / tau) / R) continue;
        addMode(s, start + t, rng.range(900.0f, 3200.0f), gain * rng.range(0.3f, 1.0f), 0.004f);
    }
}

// Half a millisecond in from silence (no step at the first sample), a fade to silence at the end.
void finish(Samples& s, float tail) {
    const size_t head = std::min(s.size(), at(0.0005f));
    for (size_t i = 0; i < head; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(head);
    const size_t n = std::min(s.size(), at(tail));
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// A struck metal body: thud, a click and the inharmonic modes of the plate.
void addClunk(Samples& s, Rng& rng, float start, float gain) {
    addThump(s, start, 120.0f, 60.0f, 0.9f * gain, 0.05f);
    addClick(s, rng, start, 3000.0f, 0.5f * gain, 0.003f);
    const float modes[][3] = {{330.0f, 1.0f, 0.12f},
                              {761.0f, 0.6f, 0.08f},
                              {1187.0f, 0.45f, 0.06f},
                              {1733.0f, 0.3f, 0.04f},
                              {2410.0f, 0.2f, 0.03f}};
    for (const auto& m : modes) addMode(s, start, m[0], 0.35f * gain * m[1], m[2]);
}

// An effect of `seconds` from its own seed: make(samples, rng) adds its parts to silence,
// then the ends are faded (finish) with a tail of `tail` seconds.
template <typename Make>
Samples effect(uint64_t seed, float seconds, float tail, Make make) {
    Rng rng(seed);
    Samples s = silence(seconds);
    make(s, rng);
    finish(s, tail);
    return s;
}

void addBeep(Samples& s, float start, float freq, float seconds, float gain) {
    addTone(
        s, R, at(start), seconds, [=](float) { return freq; },
        [=](float t) { return gain * fades(t, 0.004f, 0.015f, seconds); });
    addTone(
        s, R, at(start), seconds, [=](float) { return 3.0f * freq; },
        [=](float t) { return 0.12f * gain * fades(t, 0.004f, 0.015f, seconds); });
}

}  // namespace

Samples ballLaunch() {
    return effect(0xBA11u, 0.9f, 0.05f, [](Samples& s, Rng& rng) {
        addThump(s, 0.0f, 150.0f, 45.0f, 1.0f, 0.09f);
        addClick(s, rng, 0.0f, 2500.0f, 0.6f, 0.004f);
        // The whoosh rises while the ball leaves and falls as it rolls away.
        addSweptNoise(
            s, rng, 0.0f, 0.9f, FilterKind::Band, 2.2f,
            [](float t) {
                return t < 0.16f ? 300.0f * std::pow(6.0f, t / 0.16f) : glide(1800.0f, 350.0f, 0.25f, t - 0.16f);
            },
            [](float t) { return 1.6f * std::pow(bump(t, 0.14f), 1.4f); });
        // Rolling rumble: low noise bumping at about 13 per second.
        addSweptNoise(
            s, rng, 0.08f, 0.82f, FilterKind::Low, 0.8f, [](float) { return 180.0f; },
            [](float t) { return 0.9f * bump(t, 0.15f) * (0.6f + 0.4f * std::sin(kTwoPi * 13.0f * t)); });
    });
}

Samples aimedShot() {
    return effect(0xD1EC7u, 0.7f, 0.08f, [](Samples& s, Rng& rng) {
        // A driven sine diving from 2.4 kHz: the "pew" of the aimed shot, with a brighter echo.
        const float dives[][4] = {{2400.0f, 200.0f, 0.11f, 0.16f}, {3600.0f, 300.0f, 0.08f, 0.1f}};
        const float gains[] = {1.0f, 0.35f};
        for (int layer = 0; layer < 2; ++layer) {
            const float* d = dives[layer];
            Samples zap = silence(0.7f);
            // A fast, deep wobble on the dive is what makes it buzz like a ray gun.
            addTone(
                zap, R, 0, 0.7f,
                [=](float t) { return glide(d[0], d[1], d[2], t) * (1.0f + 0.12f * std::sin(kTwoPi * 70.0f * t)); },
                [=](float t) { return 2.5f * fades(t, 0.002f, 0.0f, 1.0f) * std::exp(-t / d[3]); });
            for (float& v : zap) v = std::tanh(v);
            mixCut(s, zap, 0, 0.45f * gains[layer]);
        }
        addThump(s, 0.0f, 110.0f, 40.0f, 0.7f, 0.08f);
        addCrackle(s, rng, 0.01f, 0.35f, 900.0f, 0.08f, 0.25f);
        addSweptNoise(
            s, rng, 0.0f, 0.5f, FilterKind::Band, 1.5f, [](float t) { return glide(2200.0f, 500.0f, 0.1f, t); },
            [](float t) { return 0.5f * std::exp(-t / 0.1f); });
        filter(s, FilterKind::Low, 7000.0f, 0.7f, R);
    });
}

Samples beamerSweep() {
    const float length = 1.3f;
    return effect(0xBEA3u, length, 0.02f, [=](Samples& s, Rng& rng) {
        auto base = [=](float t) { return 180.0f * std::pow(2.0f, 3.2f * t / length); };
        // Tremolo that quickens as the sweep climbs: the flutter of being pulled away.
        auto flutter = [=](float t) { return 0.65f + 0.35f * std::sin(kTwoPi * (9.0f * t + 12.0f * t * t)); };
        const float partials[][2] = {{1.0f, 1.0f}, {1.5f, 0.5f}, {2.0f, 0.35f}, {3.0f, 0.2f}};
        for (const auto& p : partials) {
            for (float detune : {0.0f, 3.0f}) {
                addTone(
                    s, R, 0, length, [=](float t) { return p[0] * base(t) + detune; },
                    [=](float t) { return 0.3f * p[1] * flutter(t) * fades(t, 0.08f, 0.35f, length); });
            }
        }
        addSweptNoise(
            s, rng, 0.0f, length, FilterKind::Band, 6.0f, [=](float t) { return 2.0f * base(t); },
            [=](float t) { return 0.5f * fades(t, 0.1f, 0.4f, length); });
        for (int i = 0; i < 10; ++i) {
            const float start = rng.range(0.75f, 1.22f);
            addMode(s, start, rng.range(2000.0f, 4500.0f), rng.range(0.08f, 0.2f), 0.015f);
        }
    });
}

Samples mineDrop() {
    return effect(0x313Eu, 0.85f, 0.02f, [](Samples& s, Rng& rng) {
        addClunk(s, rng, 0.0f, 1.0f);
        addClunk(s, rng, 0.085f, 0.35f);  // it settles
        addBeep(s, 0.36f, 1320.0f, 0.075f, 0.4f);
        addBeep(s, 0.54f, 1760.0f, 0.11f, 0.4f);  // armed
    });
}

Samples itemHit() {
    const float length = 1.6f;
    return effect(0xC4A54u, length, 0.1f, [=](Samples& s, Rng& rng) {
        addClick(s, rng, 0.0f, 9000.0f, 0.9f, 0.006f);
        // Rumbling body: falling low-pass noise whose level flutters like a burst that breaks up.
        Samples flutter = silence(length);
        addSweptNoise(
            flutter, rng, 0.0f, length, FilterKind::Low, 0.7f, [](float) { return 25.0f; }, [](float) { return 1.0f; });
        normaliseRms(flutter, -3.0f);
        Svf body;
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / R;
            const float y = body.run(rng.range(-1.0f, 1.0f), glide(5000.0f, 180.0f, 0.25f, t), 0.9f, R).low;
            const float amp = 1.6f * fades(t, 0.002f, 0.2f, length) * std::exp(-t / 0.38f) * (1.0f + 0.5f * flutter[i]);
            s[i] += amp * y;
        }
        addThump(s, 0.0f, 75.0f, 32.0f, 1.0f, 0.3f);
        addCrackle(s, rng, 0.03f, 1.0f, 300.0f, 0.25f, 0.3f);
        for (float& v : s) v = std::tanh(1.3f * v) / 1.3f;  // a little saturation: punch
    });
}

Samples shieldHum() {
    const float length = 1.1f;
    return effect(0x5A1E1Du, length, 0.02f, [=](Samples& s, Rng& rng) {
        auto envelope = [=](float t) { return fades(t, 0.03f, 0.4f, length); };
        auto chirp = [](float t) { return glide(0.7f, 1.0f, 0.04f, t); };  // switching on
        const float hum[][2] = {{110.0f, 1.0f},  {220.0f, 0.7f},  {221.7f, 0.5f}, {330.0f, 0.45f},
                                {441.3f, 0.35f}, {660.0f, 0.25f}, {662.2f, 0.2f}};
        for (const auto& h : hum) {
            addTone(
                s, R, 0, length, [=](float t) { return h[0] * chirp(t); },
                [=](float t) { return 0.25f * h[1] * envelope(t); });
        }
        const float shimmer[][2] = {{1320.0f, 0.18f}, {1763.0f, 0.14f}, {2641.0f, 0.09f}};
        for (const auto& h : shimmer) {
            addTone(
                s, R, 0, length, [=](float t) { return h[0] * chirp(t); },
                [=](float t) {
                    const float wobble = (0.5f + 0.5f * std::sin(kTwoPi * 7.0f * t)) *
                                         (0.6f + 0.4f * std::sin(kTwoPi * 11.3f * t + 1.0f));
                    return 0.5f * h[1] * wobble * envelope(t);
                });
        }
        addSweptNoise(
            s, rng, 0.0f, 0.4f, FilterKind::Band, 4.0f, [](float t) { return glide(4000.0f, 1500.0f, 0.05f, t); },
            [](float t) { return 0.35f * std::exp(-t / 0.06f); });
    });
}

Samples roverBump() {
    return effect(0xB0B5u, 0.4f, 0.04f, [](Samples& s, Rng& rng) {
        addThump(s, 0.0f, 95.0f, 50.0f, 0.8f, 0.06f);
        addClick(s, rng, 0.0f, 3500.0f, 0.6f, 0.003f);
        // Modes of a steel panel: an inharmonic clang over the thud.
        const float ratios[] = {1.0f, 1.59f, 2.14f, 2.30f, 2.65f, 2.92f, 3.16f, 3.50f, 4.15f, 5.40f, 6.80f};
        for (int i = 0; i < 11; ++i) {
            const float gain = rng.range(0.5f, 1.0f) / std::sqrt(static_cast<float>(i + 1));
            addMode(s, 0.0f, 230.0f * ratios[i], 0.45f * gain, rng.range(0.06f, 0.18f) * (1.0f - 0.05f * i));
        }
    });
}

}  // namespace audio
}  // namespace content
