#include "sound/Sound.h"

#include "app/ConsoleTexts.h"

#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

constexpr int kMixingRate = 44000;
constexpr int kChannelCount = 64;

// The start begun by beginSound, until initSound takes it.
std::future<bool>& pendingStart() {
    static std::future<bool> start;
    return start;
}

// A program that ends before initSound (a display mode it cannot have) ends as it did before
// the start was begun early: the start is waited for and undone, so that the sound library's
// own clean-up finds no device open and has nothing to complain about.
void undoPendingStartAtExit() {
    if (!pendingStart().valid()) return;
    pendingStart().get();
    soundsystem::shutdown();
}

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

void beginSound() {
    if (pendingStart().valid()) return;
    std::atexit(undoPendingStartAtExit);
    pendingStart() = std::async(std::launch::async, [] { return soundsystem::start(kMixingRate, kChannelCount); });
}

bool initSound() {
    const bool started = pendingStart().valid() ? pendingStart().get() : soundsystem::start(kMixingRate, kChannelCount);
    if (!started) {
        std::printf(console::kNoSound);
        return false;
    }
    return true;
}

void closeSound() { soundsystem::shutdown(); }
