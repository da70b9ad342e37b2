// The game's sound library: a fixed set of mixing channels over OpenAL Soft, and samples
// decoded whole by libsndfile (WAV, MP3, mono or stereo, kept as 16-bit). A file longer than
// ten seconds (a song) is not decoded whole but streamed from the file while it plays, by a
// thread of this layer; it behaves as any other sample. Every sample is 2D: it plays
// centred, whatever the listener does.
//
// The rule that matters: a channel handle names one start of one sound. It carries the
// channel's generation, which moves on whenever the channel is stopped, started again or the
// system closes, so a handle of a sound that ended, was stopped or was replaced can never
// touch whatever plays on that channel now. Calls with such a handle do nothing and report
// false. The same holds for sample handles across a close.
//
// Loaded samples are cached by file name until the system closes: loading a file again gives
// the same sample without touching the disk. While the system is not running nothing is
// decoded; a file is only checked, so a bad file is still reported.
#pragma once

#include <cstdint>

namespace soundsystem {

using SampleHandle = int32_t;
using ChannelHandle = int32_t;

constexpr SampleHandle kNoSample = -1;     // the file could not be read or decoded
constexpr SampleHandle kMutedSample = -2;  // a good file, loaded while there was no output
constexpr ChannelHandle kNoChannel = -1;

constexpr int kMaxVolume = 255;

// Opens the default output device mixing at mixRate Hz with channelCount channels. While the
// system runs, another start keeps it running untouched and reports true.
bool start(int mixRate, int channelCount);
// Stops every channel and releases every sample; old handles stay harmless.
void shutdown();
bool isRunning();

SampleHandle loadSample(const char* fileName);
// Files longer than this many seconds (10 unless changed) are streamed; for tests. Samples
// already loaded keep their way.
void streamFilesLongerThan(double seconds);

// Starts the sample on a free channel, at full volume and its own rate, not looping. With
// every channel busy, the oldest sound that does not loop makes way; when all of them loop
// nothing starts.
ChannelHandle play(SampleHandle sample);
bool loopForward(ChannelHandle channel);
bool stop(ChannelHandle channel);
// 0 silent to 255 full; below 0 is silent, above 255 full.
bool setVolume(ChannelHandle channel, int volume);
// Playback rate in Hz, relative to the sample's own rate (the sample's rate plays it as
// recorded). The sign is ignored; the rate is held between 100 Hz and 16 times the mixing
// rate.
bool setFrequency(ChannelHandle channel, int frequency);

// The playback rate in Hz the output holds for the sound under this handle (as set by
// setFrequency, within its limits), or 0 when it no longer sounds.
int frequencyOf(ChannelHandle channel);

// True while the sound started under this handle is still sounding.
bool isPlaying(ChannelHandle channel);
// The channel a handle refers to, 0 .. channelCount - 1, or -1 for kNoChannel.
int slotOf(ChannelHandle channel);

}  // namespace soundsystem
