// The music: the match's drum loop and the menu's tune. Both are rendered as loops: every
// note, echo and reverb tail that runs past the end continues at the start, so the end
// joins the beginning without a seam. Tempi are chosen so a sixteenth is a whole number of
// samples and the loop length is exact.
#include "audio_sounds.h"

#include <cmath>
#include <string>

namespace content {
namespace audio {

namespace {

// Equal-tempered pitch with note 69 at 440 Hz: 81 gives 880 Hz, 57 gives 220 Hz and 45 gives 110
// Hz.
float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Any other character, including the '.' of an empty step, gives 0, and addDrumPart skips those
// steps.
float velocityOf(char c) {
    switch (c) {
        case 'X': return 1.0f;
        case 'x': return 0.7f;
        case 'o': return 0.4f;
        default: return 0.0f;
    }
}

// ---------------------------------------------------------------- drum loop

constexpr float DR = static_cast<float>(kEffectRate);
// 22050 * 60 / 105 = 12600 samples a beat, a quarter of that per sixteenth; the loop is then 4 *
// 16 * 3150 = 201600 samples.
constexpr size_t kDrumStep = 3150;  // a sixteenth at 105 beats per minute, 22050 Hz
constexpr size_t kDrumBars = 4;

// A silent buffer at the drum rate, for example 0.5 s gives 11025 samples, which each instrument
// below fills.
Samples drumHit(float seconds) { return Samples(static_cast<size_t>(seconds * DR), 0.0f); }

// A sine whose pitch glides from 160 down to 48 Hz and decays with a 0.18 s time constant, plus a
// 10 ms (220 sample) burst of low-passed noise that dies within a few milliseconds as the beater's
// click.
Samples kick(Rng& rng) {
    Samples s = drumHit(0.5f);
    addTone(
        s, DR, 0, 0.5f, [](float t) { return glide(160.0f, 48.0f, 0.03f, t); },
        [](float t) { return fades(t, 0.001f, 0.05f, 0.5f) * std::exp(-t / 0.18f); });
    Samples click = drumHit(0.01f);
    for (float& v : click) v = rng.range(-1.0f, 1.0f);
    filter(click, FilterKind::Low, 3000.0f, 0.7f, DR);
    for (size_t i = 0; i < click.size(); ++i) click[i] *= std::exp(-static_cast<float>(i) / (0.002f * DR));
    mixCut(s, click, 0, 0.4f);
    return s;
}

// The filter runs over the raw noise first and the envelope comes after, so the fades and the
// decay of `tau` alone set the hit's start and end.
Samples noiseHit(Rng& rng, float seconds, FilterKind kind, float cutoff, float q, float tau) {
    Samples s = drumHit(seconds);
    for (float& v : s) v = rng.range(-1.0f, 1.0f);
    filter(s, kind, cutoff, q, DR);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / DR;
        s[i] *= fades(t, 0.0005f, 0.01f, seconds) * std::exp(-t / tau);
    }
    return s;
}

// High-passed noise at 0.8 for the wires, plus tones at 185 and 330 Hz that start 15% sharp and
// settle, for the drum's body.
Samples snare(Rng& rng) {
    Samples s = noiseHit(rng, 0.4f, FilterKind::High, 1500.0f, 0.7f, 0.12f);
    scale(s, 0.8f);
    for (float f : {185.0f, 330.0f}) {
        addTone(
            s, DR, 0, 0.3f, [=](float t) { return f * glide(1.15f, 1.0f, 0.01f, t); },
            [](float t) { return 0.45f * fades(t, 0.001f, 0.02f, 0.3f) * std::exp(-t / 0.07f); });
    }
    return s;
}

// The open hat rings 0.45 s with a 0.16 s decay; the closed one lasts 80 ms with a 22 ms decay, a
// little higher in band.
Samples hat(Rng& rng, bool open) {
    return open ? noiseHit(rng, 0.45f, FilterKind::Band, 7500.0f, 1.2f, 0.16f)
                : noiseHit(rng, 0.08f, FilterKind::Band, 8000.0f, 1.2f, 0.022f);
}

// The pitch starts 25% above `freq` and falls onto it within a few milliseconds; drumSample uses
// 220 and 150 Hz.
Samples conga(float freq) {
    Samples s = drumHit(0.4f);
    addTone(
        s, DR, 0, 0.4f, [=](float t) { return freq * glide(1.25f, 1.0f, 0.015f, t); },
        [](float t) { return fades(t, 0.001f, 0.03f, 0.4f) * std::exp(-t / 0.12f); });
    return s;
}

Samples shaker(Rng& rng) { return noiseHit(rng, 0.09f, FilterKind::High, 5000.0f, 0.7f, 0.03f); }

// Each bar string holds 16 steps, one per sixteenth, read by index in addDrumPart; `instrument`
// selects the case in drumSample.
struct DrumPart {
    std::string bars[kDrumBars];  // a step per character: 'X' accent, 'x' normal, 'o' ghost
    float gain;
    float pan;
    int instrument;  // 0 kick, 1 snare, 2 closed hat, 3 open hat, 4 high conga, 5 low conga, 6 shaker
};

// Every call renders a new hit, so noise instruments draw fresh noise from `rng` and no two hits
// are alike; values from 6 up give the shaker.
Samples drumSample(int instrument, Rng& rng) {
    switch (instrument) {
        case 0: return kick(rng);
        case 1: return snare(rng);
        case 2: return hat(rng, false);
        case 3: return hat(rng, true);
        case 4: return conga(220.0f);
        case 5: return conga(150.0f);
        default: return shaker(rng);
    }
}

// All parts draw from one generator in this order, and every step draws a jitter value even when
// it is empty, so reordering or editing a pattern changes the noise and velocities of every later
// part.
const DrumPart kDrumParts[] = {
    {{"X......x..x.....", "X......x..x.....", "X......x..x.....", "X......x..x...x."}, 1.0f, 0.0f, 0},
    {{"....X.......X...", "....X.......X..o", "....X.......X...", "....X.......XoxX"}, 0.8f, 0.0f, 1},
    {{"x.o.x.o.x.o.x...", "x.oox.o.x.oox.oo", "x.o.x.o.x.o.x...", "x.oox.o.x.o....."}, 0.35f, 0.35f, 2},
    {{"..............x.", "................", "..............x.", "................"}, 0.3f, 0.35f, 3},
    {{"................", "...........o....", "................", ".............x.."}, 0.5f, -0.4f, 4},
    {{"................", "..............o.", "................", "..............x."}, 0.5f, 0.4f, 5},
    {{"oxoxoxoxoxoxoxox", "oxoxoxoxoxoxoxox", "oxoxoxoxoxoxoxox", "oxoxoxoxoxoxoxox"}, 0.12f, -0.5f, 6},
};

// Step positions are (bar * 16 + step) * 3150 samples; bar 1, step 3 lands at 19 * 3150 + 189 =
// 60039 after the swing.
void addDrumPart(Stereo& loop, const DrumPart& part, Rng& rng) {
    for (size_t bar = 0; bar < kDrumBars; ++bar) {
        for (size_t step = 0; step < 16; ++step) {
            const float velocity = velocityOf(part.bars[bar][step]) * (1.0f + 0.08f * rng.gauss());
            if (velocity <= 0.0f) continue;
            // Odd steps come 3150 * 6 / 100 = 189 samples (about 8.6 ms) late.
            const size_t swing = step % 2 ? kDrumStep * 6 / 100 : 0;  // a light shuffle
            const size_t start = (bar * 16 + step) * kDrumStep + swing;
            mixPanned(loop, drumSample(part.instrument, rng), start, part.gain * velocity, part.pan);
        }
    }
}

// ---------------------------------------------------------------- menu tune

constexpr float MR = static_cast<float>(kMenuRate);
// 44100 * 60 / 84 = 31500 samples a beat, so a bar is 126000 and the 16-bar tune 2016000 samples.
constexpr size_t kBeat = 31500;  // 84 beats per minute at 44100 Hz
constexpr size_t kBar = 4 * kBeat;

// The bars of kProgression add up to 16, matching the 16-bar buses in menuTune; `arp` needs five
// entries because the arpeggio shapes index 0 to 4.
struct Chord {
    int bars;
    std::vector<int> pad;  // held voicing
    std::vector<int> arp;  // five notes, low to high, for the arpeggio
    int bass;
};

// D major with a lift to the sub-dominant; the last bar's suspended A leads back to the top.
const std::vector<Chord> kProgression = {
    {2, {50, 57, 61, 66}, {62, 66, 69, 73, 76}, 38},      // Dmaj7
    {2, {54, 57, 61, 62}, {59, 62, 66, 69, 73}, 35},      // Bm9
    {2, {55, 59, 62, 66}, {59, 62, 66, 67, 71}, 43},      // Gmaj7
    {1, {57, 62, 64, 69}, {57, 62, 64, 69, 74}, 45},      // Asus4
    {1, {57, 61, 64, 69}, {57, 61, 64, 69, 73}, 45},      // A
    {2, {50, 57, 61, 66}, {62, 66, 69, 73, 78}, 38},      // Dmaj7
    {2, {54, 57, 61, 64}, {61, 64, 66, 69, 73}, 42},      // F#m7
    {2, {55, 59, 62, 66, 69}, {59, 62, 66, 69, 71}, 43},  // Gmaj9
    {1, {52, 55, 59, 62, 66}, {55, 59, 62, 66, 71}, 40},  // Em9
    {1, {55, 57, 62, 64}, {57, 62, 64, 67, 69}, 45},      // A7sus4
};

// `bar` and `beat` place the note through timeOf, `beats` is its held length and `pitch` a MIDI
// note.
struct Note {
    float bar, beat, beats;
    int pitch;
};

// The melody of the second half (bars counted from 0).
const std::vector<Note> kMelody = {
    {8, 0.0f, 1.5f, 78},  {8, 1.5f, 0.5f, 76},  {8, 2.0f, 1.0f, 73},  {8, 3.0f, 1.0f, 69},  {9, 0.0f, 2.0f, 76},
    {9, 2.0f, 1.0f, 78},  {9, 3.0f, 1.0f, 81},  {10, 0.0f, 2.0f, 81}, {10, 2.0f, 1.0f, 78}, {10, 3.0f, 1.0f, 76},
    {11, 0.0f, 3.0f, 73}, {12, 0.0f, 1.5f, 74}, {12, 1.5f, 0.5f, 76}, {12, 2.0f, 1.0f, 78}, {12, 3.0f, 1.0f, 79},
    {13, 0.0f, 2.0f, 81}, {13, 2.0f, 2.0f, 78}, {14, 0.0f, 1.5f, 79}, {14, 1.5f, 0.5f, 78}, {14, 2.0f, 1.0f, 76},
    {14, 3.0f, 1.0f, 71}, {15, 0.0f, 3.5f, 76},
};

// Far-off bells in the first half: stars.
const std::vector<Note> kStars = {
    {1, 2.5f, 2.0f, 81},
    {3, 1.0f, 2.0f, 85},
    {5, 3.0f, 2.0f, 78},
    {7, 0.5f, 2.0f, 88},
};

// Bar 8, beat 1.5 gives (32 + 1.5) * 31500 = 1055250 samples.
size_t timeOf(float bar, float beat) { return static_cast<size_t>((bar * 4.0f + beat) * kBeat); }

// A soft, slightly bright wave (harmonics falling with the square of their number).
class WaveTable {
public:
    // One cycle of 4096 samples summing harmonics 1 to 12 at 1/h squared, computed in double;
    // entry 0 is exactly zero.
    WaveTable() : table(4096) {
        for (size_t i = 0; i < table.size(); ++i) {
            double v = 0.0;
            for (int h = 1; h <= 12; ++h) v += std::sin(6.283185307 * h * double(i) / double(table.size())) / (h * h);
            table[i] = static_cast<float>(v);
        }
    }
    // The phase is wrapped into [0, 1), negative ones too (-0.25 reads as 0.75), and linearly
    // interpolated, with the last entry blending into entry 0.
    float at(double phase) const {  // phase in cycles
        const double pos = (phase - std::floor(phase)) * double(table.size());
        const size_t i = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - double(i));
        return table[i] + frac * (table[(i + 1) % table.size()] - table[i]);
    }

private:
    Samples table;
};

// The attack is a squared ramp over 1.2 s (0.25 at 0.6 s) and after `seconds` the level falls
// linearly to zero over `release`; a 0.3 Hz drift of 0.2% keeps the held pitch alive, and at()
// wraps the growing phase.
Samples padVoice(const WaveTable& wave, float freq, float seconds, float release) {
    Samples s(static_cast<size_t>((seconds + release) * MR), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / MR;
        const float attack = std::min(1.0f, t / 1.2f);
        const float tail = t < seconds ? 1.0f : std::max(0.0f, 1.0f - (t - seconds) / release);
        s[i] = attack * attack * tail * wave.at(phase);
        phase += freq * (1.0f + 0.002f * std::sin(kTwoPi * 0.3f * t)) / MR;
    }
    return s;
}

// Each note is two voices about 5 cents apart on opposite sides, each with a 1.6 s release that
// overlaps the next chord.
void addPad(Stereo& bus, const WaveTable& wave, size_t start, float seconds, const std::vector<int>& notes) {
    for (int note : notes) {
        const float f = midiHz(static_cast<float>(note));
        mixPanned(bus, padVoice(wave, f * 0.9971f, seconds, 1.6f), start, 0.13f, -0.6f);  // -5 cents
        mixPanned(bus, padVoice(wave, f * 1.0029f, seconds, 1.6f), start, 0.13f, 0.6f);   // +5 cents
    }
}

// Electric-piano bell: FM with a fast-closing brightness and a long ring.
Samples bell(float freq, float ratio, float seconds) {
    // FM bell: the modulator runs at `ratio` times the pitch with an index of 3.0 at onset falling
    // towards 0.8 within a quarter second, so the tone starts bright and mellows, while a
    // fourth-harmonic tine dies in about 80 ms.
    Samples s(static_cast<size_t>(seconds * MR), 0.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / MR;
        const float index = 0.8f + 2.2f * std::exp(-t / 0.25f);
        const float mod = index * std::sin(kTwoPi * ratio * freq * t);
        const float tine = 0.15f * std::exp(-t / 0.08f) * std::sin(kTwoPi * 4.0f * freq * t);
        s[i] = fades(t, 0.003f, 0.05f, seconds) * std::exp(-t / 0.55f) * (std::sin(kTwoPi * freq * t + mod) + tine);
    }
    return s;
}

// The buffer is 0.12 s longer than `seconds` for the release; the level starts at 1.0 and settles
// towards 0.7 with a 0.25 s decay over three harmonics.
Samples bassNote(float freq, float seconds) {
    Samples s(static_cast<size_t>((seconds + 0.12f) * MR), 0.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / MR;
        const float env = fades(t, 0.012f, 0.12f, seconds + 0.12f) * (0.7f + 0.3f * std::exp(-t / 0.25f));
        const float x = kTwoPi * freq * t;
        s[i] = env * (std::sin(x) + 0.25f * std::sin(2.0f * x) + 0.08f * std::sin(3.0f * x));
    }
    return s;
}

// A 60 ms attack and 0.3 s release; vibrato of 0.4% at 5 Hz begins after 0.25 s and grows in over
// 0.3 s.
Samples leadNote(float freq, float seconds) {
    const float release = 0.3f;
    Samples s(static_cast<size_t>((seconds + release) * MR), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / MR;
        const float env =
            std::min(1.0f, t / 0.06f) * (t < seconds ? 1.0f : std::max(0.0f, 1.0f - (t - seconds) / release));
        const float vibrato =
            1.0f + 0.004f * std::min(1.0f, std::max(0.0f, t - 0.25f) / 0.3f) * std::sin(kTwoPi * 5.0f * t);
        const float x = static_cast<float>(phase) * kTwoPi;
        s[i] = env * (std::sin(x) + 0.3f * std::sin(2.0f * x) + 0.1f * std::sin(3.0f * x));
        phase += freq * vibrato / MR;
        // Keeping the phase in [0, 1) holds the float conversion above precise however long the
        // note.
        phase -= std::floor(phase);
    }
    return s;
}

// Eight eighths a bar, 15750 samples apart, alternating left and right; the shape follows the
// absolute bar number, so the pattern alternates across chord changes too, and the 1.8 s bells
// overlap several eighths.
void addArpeggio(Stereo& bus, const Chord& chord, size_t firstBar) {
    static const int kShapes[2][8] = {{0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 1, 3, 2, 4, 3, 2}};
    static const float kAccents[8] = {1.0f, 0.6f, 0.8f, 0.6f, 0.9f, 0.6f, 0.8f, 0.6f};
    for (int bar = 0; bar < chord.bars; ++bar) {
        const int* shape = kShapes[(firstBar + static_cast<size_t>(bar)) % 2];
        for (int eighth = 0; eighth < 8; ++eighth) {
            const size_t start = (firstBar + static_cast<size_t>(bar)) * kBar + static_cast<size_t>(eighth) * kBeat / 2;
            const float f = midiHz(static_cast<float>(chord.arp[static_cast<size_t>(shape[eighth])]));
            mixPanned(bus, bell(f, 2.0f, 1.8f), start, 0.3f * kAccents[eighth], eighth % 2 ? 0.3f : -0.3f);
        }
    }
}

// Per bar: the root on beat 0 for 1.5 beats, again on 1.5 for 1 beat, then the fifth (1.4983,
// about seven semitones up) on 2.5 for 1.5 beats; 1.5 beats is 47250 / 44100 = 1.071 s, less 50 ms
// of gap.
void addBass(Stereo& bus, const Chord& chord, size_t firstBar) {
    const float root = midiHz(static_cast<float>(chord.bass));
    const float fifth = root * 1.4983f;
    const float steps[][3] = {{0.0f, 1.5f, 0.0f}, {1.5f, 1.0f, 0.0f}, {2.5f, 1.5f, 1.0f}};  // beat, length, fifth?
    for (int bar = 0; bar < chord.bars; ++bar) {
        for (const auto& st : steps) {
            const float f = st[2] > 0.0f ? fifth : root;
            const size_t start = timeOf(static_cast<float>(firstBar) + static_cast<float>(bar), st[0]);
            mixPanned(bus, bassNote(f, st[1] * kBeat / MR - 0.05f), start, 0.3f, 0.0f);
        }
    }
}

}  // namespace

// A fixed seed makes every build produce the same loop; the reverb is the looped kind so its tail
// carries on at the start.
Stereo drumLoop() {
    Rng rng(0xD2u);
    Stereo loop(kDrumBars * 16 * kDrumStep);
    for (const DrumPart& part : kDrumParts) addDrumPart(loop, part, rng);
    reverbLooped(loop, DR, 0.7f, 0.4f, 0.5f);
    return loop;
}

// Pads, keys and bass are built as separate 16-bar buses so the pads can be low-passed and the
// keys echoed on their own before all three are summed and reverberated together.
Stereo menuTune() {
    const WaveTable wave;
    Stereo pads(16 * kBar);
    Stereo keys(16 * kBar);
    Stereo bass(16 * kBar);
    size_t bar = 0;
    for (const Chord& chord : kProgression) {
        // A chord's held length in seconds: 2 bars are 252000 / 44100, about 5.71 s.
        addPad(pads, wave, bar * kBar, static_cast<float>(chord.bars * 4 * kBeat) / MR, chord.pad);
        addArpeggio(keys, chord, bar);
        addBass(bass, chord, bar);
        bar += static_cast<size_t>(chord.bars);
    }
    filterLooped(pads.left, FilterKind::Low, 3000.0f, 0.7f, MR);
    filterLooped(pads.right, FilterKind::Low, 3000.0f, 0.7f, MR);
    for (const Note& n : kMelody) {
        mixPanned(keys, leadNote(midiHz(static_cast<float>(n.pitch)), n.beats * kBeat / MR), timeOf(n.bar, n.beat),
                  0.16f, -0.1f);
    }
    for (const Note& n : kStars) {
        mixPanned(keys, bell(midiHz(static_cast<float>(n.pitch)), 3.5f, n.beats * kBeat / MR), timeOf(n.bar, n.beat),
                  0.12f, 0.5f);
    }
    // Echoes repeat every three quarters of a beat, 23625 samples, bouncing between the sides.
    pingPongWrapped(keys, 3 * kBeat / 4, 0.4f, 0.3f);
    Stereo tune(16 * kBar);
    // The buses have the tune's length, so these wrapped mixes at offset 0 are plain sums.
    for (const Stereo* part : {&pads, &keys, &bass}) {
        mixWrapped(tune.left, part->left, 0, 1.0f);
        mixWrapped(tune.right, part->right, 0, 1.0f);
    }
    reverbLooped(tune, MR, 0.86f, 0.3f, 0.35f);
    return tune;
}

}  // namespace audio
}  // namespace content
