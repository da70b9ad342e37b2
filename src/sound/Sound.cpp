#include "sound/Sound.h"

#include "app/ConsoleTexts.h"

#include <cstdio>

namespace {

constexpr int kMixingRate = 44000;
constexpr int kChannelCount = 64;

}  // namespace

Sound::Sound() : enabled(false), sample(soundsystem::kNoSample), channel(soundsystem::kNoChannel) {}

void Sound::load(const char* file) {
    sample = soundsystem::loadSample(file);
    if (sample == soundsystem::kNoSample) {
        std::printf(console::kSoundNotOpened);
    }
    enabled = true;
}

void Sound::play() {
    if (enabled) {
        channel = soundsystem::play(sample);
    }
}

void Sound::playLooped() {
    if (enabled) {
        channel = soundsystem::play(sample);
        soundsystem::loopForward(channel);
    }
}

void Sound::stop() {
    if (enabled) {
        soundsystem::stop(channel);
    }
}

void Sound::setVolume(int32_t volume) { soundsystem::setVolume(channel, volume); }

void Sound::setFrequency(int32_t frequency) { soundsystem::setFrequency(channel, frequency); }

bool initSound() {
    if (!soundsystem::start(kMixingRate, kChannelCount)) {
        std::printf(console::kNoSound);
        return false;
    }
    return true;
}

void closeSound() { soundsystem::shutdown(); }
