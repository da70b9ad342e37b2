// The sounds and music of data/. Levels are set by measurement, for the volume each sound
// is played at (0–255, above 255 counts as full): what one hears of an effect (its loudest
// 100 ms) lands near -11 dBFS, the engine idle near -19, the drums near -20 and the menu
// music near -18 dBFS RMS -- a match sits near -16 dBFS RMS, as games usually do, with the
// effects clearly above it and the engines above the drums, so that throttle (which raises
// the engine's pitch) is heard. Peaks are held under full scale by a limiter rather than by
// quieter files: two engines, the drums and two effects at once still stay below 0 dBFS.
#include "audio_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace content {
namespace audio {

namespace {

enum class Kind { Effect, Loop };

struct MonoSound {
    const char* file;
    Samples (*make)();
    Kind kind;
    float targetDb;  // loudest 100 ms (effects) or whole-loop RMS (loops), as written
    int volume;      // the volume the game plays it at
};

// Rover files choose their own engine and crash volumes; these files are made for 100
// (engine) and 150 (crash).
const MonoSound kMonoSounds[] = {
    {"ball.wav", ballLaunch, Kind::Effect, -6.0f, 100},
    {"balldirect.wav", aimedShot, Kind::Effect, -13.5f, 900},
    {"beamer1.wav", beamerSweep, Kind::Effect, -12.0f, 200},
    {"mine.wav", mineDrop, Kind::Effect, -11.0f, 200},
    {"crash.wav", itemHit, Kind::Effect, -7.0f, 120},
    {"shield.wav", shieldHum, Kind::Effect, -12.0f, 200},
    {"rovercrash.wav", roverBump, Kind::Effect, -9.0f, 150},
    {"engine_scout.wav", scoutEngine, Kind::Loop, -8.5f, 100},
    {"engine_buggy.wav", buggyEngine, Kind::Loop, -8.0f, 100},
    {"engine_crawler.wav", crawlerEngine, Kind::Loop, -7.5f, 100},
};

constexpr float kCeiling = 0.93f;  // -0.6 dBFS
// Effects and engines land on top of the drums: their own peaks stay lower still.
constexpr float kEffectCeiling = 0.78f;  // -2.2 dBFS
constexpr float kEngineCeiling = 0.66f;  // -3.6 dBFS: steady, so its peaks come every cycle
constexpr float kMp3Ceiling = 0.84f;     // -1.5 dBFS: the encoder overshoots the peaks it is given
constexpr int kLevelPasses = 6;
constexpr float kDrumRmsDb = -10.5f;
constexpr float kTuneRmsDb = -11.0f;

float volumeDb(int volume) { return 20.0f * std::log10(static_cast<float>(std::min(volume, 255)) / 255.0f); }

void printHeader() { std::printf("%-20s %6s %8s %8s %8s %8s\n", "sound", "volume", "peak", "rms", "loud", "heard"); }

// "heard": the level the player gets, loudest 100 ms for effects, whole RMS for loops.
void printLevel(const char* file, int volume, const Level& l, Kind kind) {
    const float base = kind == Kind::Effect ? l.loudDb : l.rmsDb;
    std::printf("%-20s %6d %8.1f %8.1f %8.1f %8.1f\n", file, volume, l.peakDb, l.rmsDb, l.loudDb,
                base + volumeDb(volume));
}

bool writeMono(const std::string& outDir, const MonoSound& sound) {
    Samples s = sound.make();
    // The limiter takes a little of the level it is given: level and limit again until the
    // level holds.
    for (int pass = 0; pass < kLevelPasses; ++pass) {
        if (sound.kind == Kind::Effect) {
            normaliseLoud(s, static_cast<float>(kEffectRate), sound.targetDb);
        } else {
            normaliseRms(s, sound.targetDb);
        }
        const bool loop = sound.kind == Kind::Loop;
        limitPeaks(s, static_cast<float>(kEffectRate), loop ? kEngineCeiling : kEffectCeiling, loop);
    }
    printLevel(sound.file, sound.volume, measure(s, static_cast<float>(kEffectRate)), sound.kind);
    return writeWav(outDir + "/" + sound.file, s, kEffectRate, sound.kind == Kind::Loop);
}

bool writeDrums(const std::string& outDir) {
    Stereo loop = drumLoop();
    for (int pass = 0; pass < kLevelPasses; ++pass) {
        normaliseRms(loop, kDrumRmsDb);
        limitPeaks(loop, static_cast<float>(kEffectRate), kCeiling, true);
    }
    printLevel("drumloop.wav", 100, measure(loop, static_cast<float>(kEffectRate)), Kind::Loop);
    return writeWav(outDir + "/drumloop.wav", loop, kEffectRate, true);
}

// The tune is measured as decoded from the MP3, which is what the game plays.
bool writeTune(const std::string& outDir) {
    Stereo tune = menuTune();
    for (int pass = 0; pass < kLevelPasses; ++pass) {
        normaliseRms(tune, kTuneRmsDb);
        limitPeaks(tune, static_cast<float>(kMenuRate), kMp3Ceiling, true);
    }
    const std::string path = outDir + "/Kantorelle.mp3";
    if (!writeMp3(path, tune, kMenuRate, 128)) return false;
    Samples decoded;
    int channels = 0;
    int rate = 0;
    if (!readBack(path, decoded, channels, rate) || channels != 2) {
        std::fprintf(stderr, "cannot read back %s\n", path.c_str());
        return false;
    }
    Stereo back(decoded.size() / 2);
    for (size_t i = 0; i < back.frames(); ++i) {
        back.left[i] = decoded[2 * i];
        back.right[i] = decoded[2 * i + 1];
    }
    printLevel("Kantorelle.mp3", 140, measure(back, static_cast<float>(rate)), Kind::Loop);
    return true;
}

bool writeAudio(const std::string& outDir) {
    printHeader();
    bool ok = true;
    for (const MonoSound& sound : kMonoSounds) ok = writeMono(outDir, sound) && ok;
    ok = writeDrums(outDir) && ok;
    ok = writeTune(outDir) && ok;
    return ok;
}

}  // namespace

CONTENT_PART("audio", writeAudio);

}  // namespace audio
}  // namespace content
