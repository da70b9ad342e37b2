// One sound of the game: a sample loaded from a file and the channel it was last started on.
// Music, engines, crashes and item sounds are all a Sound.
//
// Owners silence a Sound by clearing `enabled`: then play, playLooped and stop do nothing,
// while setVolume and setFrequency still act on the last channel. A Sound drives only its
// latest start; an earlier start still sounding plays out on its own. Destroying a Sound
// neither stops its channel nor releases its sample: owners stop what they own.
//
// initSound starts the sound system; when it cannot, the game runs silent and every Sound
// call is harmless. beginSound, called first, lets the system open on a thread of its own
// while the caller goes on (the program opens its window meanwhile); initSound then waits for
// that start and reports it as its own. No other sound call may come between the two.
#pragma once

#include "sound/SoundSystem.h"

#include <cstdint>

class Sound {
public:
    Sound();

    // A file that cannot be read is reported; the Sound is enabled either way.
    void load(const char* file);

    void play();
    void playLooped();
    void stop();
    void setVolume(int32_t volume);        // 0 silent to 255 full; more is full
    void setFrequency(int32_t frequency);  // Hz; the sample's own rate plays it as recorded

    // The file was good (while the system is off it is only checked, and nothing plays).
    bool hasSample() const { return sample != soundsystem::kNoSample; }
    int32_t getChannel() const { return channel; }

    bool enabled;

private:
    soundsystem::SampleHandle sample;
    int32_t channel;
};

void beginSound();
bool initSound();
void closeSound();
