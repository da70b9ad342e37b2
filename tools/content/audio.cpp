// The sounds and music of data/. Levels are set by measurement, for the volume each sound
// is played at (0–255, above 255 counts as full): what one hears of an effect (its loudest
// 100 ms) lands near -15 dBFS, the engine idle near -21, the music near -24 — the effects
// stand clearly above the music, and nothing reaches full scale.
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
    float targetDb;   // loudest 100 ms (effects) or whole-loop RMS (loops), as written
    int volume;       // the volume the game plays it at
};

// Rover files choose their own engine and crash volumes; these files are made for 100
// (engine) and 150 (crash).
const MonoSound kMonoSounds[] = {
    {"ball.wav", ballLaunch, Kind::Effect, -8.0f, 100},
    {"balldirect.wav", aimedShot, Kind::Effect, -15.5f, 900},
    {"beamer1.wav", beamerSweep, Kind::Effect, -13.5f, 200},
    {"mine.wav", mineDrop, Kind::Effect, -13.0f, 200},
    {"crash.wav", itemHit, Kind::Effect, -9.0f, 120},
    {"shield.wav", shieldHum, Kind::Effect, -13.5f, 200},
    {"rovercrash.wav", roverBump, Kind::Effect, -11.0f, 150},
    {"engine_scout.wav", scoutEngine, Kind::Loop, -14.5f, 100},
    {"engine_buggy.wav", buggyEngine, Kind::Loop, -14.0f, 100},
    {"engine_crawler.wav", crawlerEngine, Kind::Loop, -13.5f, 100},
};

constexpr float kCeiling = 0.93f;   // -0.6 dBFS
constexpr float kDrumRmsDb = -17.0f;
constexpr float kTuneRmsDb = -20.0f;

float volumeDb(int volume) { return 20.0f * std::log10(static_cast<float>(std::min(volume, 255)) / 255.0f); }

void printHeader() {
    std::printf("%-20s %6s %8s %8s %8s %8s\n", "sound", "volume", "peak", "rms", "loud", "heard");
}

// "heard": the level the player gets, loudest 100 ms for effects, whole RMS for loops.
void printLevel(const char* file, int volume, const Level& l, Kind kind) {
    const float base = kind == Kind::Effect ? l.loudDb : l.rmsDb;
    std::printf("%-20s %6d %8.1f %8.1f %8.1f %8.1f\n", file, volume, l.peakDb, l.rmsDb, l.loudDb, base + volumeDb(volume));
}

bool writeMono(const std::string& outDir, const MonoSound& sound) {
    Samples s = sound.make();
    if (sound.kind == Kind::Effect) {
        normaliseLoud(s, static_cast<float>(kEffectRate), sound.targetDb);
    } else {
        normaliseRms(s, sound.targetDb);
    }
    softLimit(s, kCeiling);
    printLevel(sound.file, sound.volume, measure(s, static_cast<float>(kEffectRate)), sound.kind);
    return writeWav(outDir + "/" + sound.file, s, kEffectRate, sound.kind == Kind::Loop);
}

bool writeDrums(const std::string& outDir) {
    Stereo loop = drumLoop();
    normaliseRms(loop, kDrumRmsDb);
    softLimit(loop.left, kCeiling);
    softLimit(loop.right, kCeiling);
    printLevel("drumloop.wav", 100, measure(loop, static_cast<float>(kEffectRate)), Kind::Loop);
    return writeWav(outDir + "/drumloop.wav", loop, kEffectRate, true);
}

// The tune is measured as decoded from the MP3, which is what the game plays.
bool writeTune(const std::string& outDir) {
    Stereo tune = menuTune();
    normaliseRms(tune, kTuneRmsDb);
    softLimit(tune.left, kCeiling);
    softLimit(tune.right, kCeiling);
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
