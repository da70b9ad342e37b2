// OpenAL Soft and libsndfile behind the game's sound library. A channel is one OpenAL source
// made at start; a sample is one OpenAL buffer.
//
// Handles are plain non-negative integers: a channel handle is (generation << 8) | slot, a
// sample handle is (session << 12) | index. Generations survive a close, sessions count the
// starts, so no handle ever refers to something it did not name.
#include "sound/SoundSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace soundsystem {

namespace {

constexpr int slotBits = 8;
constexpr int maxChannels = 1 << slotBits;
constexpr uint32_t maxGeneration = (1u << (31 - slotBits)) - 1;
constexpr int indexBits = 12;
constexpr int maxSamples = 1 << indexBits;
constexpr uint32_t maxSession = (1u << (31 - indexBits)) - 1;

constexpr int lowestFrequency = 100;
constexpr int highestStep = 16;  // times the mixing rate; OpenAL Soft 1.19 caps its step at 255

struct Sample {
    std::string fileName;
    ALuint buffer;
    int rate;
    bool loopsByItself;  // the file marks itself as a forward loop (a WAV sampler chunk)
};

struct Channel {
    ALuint source = 0;
    uint32_t generation = 0;
    uint64_t startOrder = 0;
    int sampleRate = 0;
    bool looping = false;
};

struct Decoded {
    std::vector<short> frames;
    int channels = 0;
    int rate = 0;
    bool loopsByItself = false;
};

ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
int mixingRate = 0;
int channelCount = 0;
std::vector<Channel> channels;  // grows only, so generations outlive a close
std::vector<Sample> samples;    // of the current session
uint32_t session = 0;
uint64_t startCounter = 0;

// ---------------------------------------------------------------------------------------
// Handles

uint32_t nextGeneration(uint32_t generation) {
    return generation >= maxGeneration ? 1 : generation + 1;
}

ChannelHandle channelHandle(int slot) {
    return static_cast<ChannelHandle>((channels[slot].generation << slotBits) | slot);
}

// The channel a handle names, while it is the same start and still sounding.
Channel* liveChannel(ChannelHandle handle) {
    if (!device || handle < 0) {
        return nullptr;
    }
    const int slot = handle & (maxChannels - 1);
    const uint32_t generation = static_cast<uint32_t>(handle) >> slotBits;
    if (slot >= channelCount || channels[slot].generation != generation) {
        return nullptr;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(channels[slot].source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? &channels[slot] : nullptr;
}

const Sample* sampleOf(SampleHandle handle) {
    if (!device || handle < 0) {
        return nullptr;
    }
    const size_t index = static_cast<size_t>(handle & (maxSamples - 1));
    const uint32_t owner = static_cast<uint32_t>(handle) >> indexBits;
    if (owner != session || index >= samples.size()) {
        return nullptr;
    }
    return &samples[index];
}

// ---------------------------------------------------------------------------------------
// Decoding

short toShort(float value) {
    const float clipped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<short>(std::lround(clipped * 32767.0f));
}

// Read as float, which libsndfile scales alike for every format (floating-point files read
// straight as 16-bit would come out silent), and converted here. Frame counts of compressed
// files are estimates, so the file is read to its end.
bool readAllFrames(SNDFILE* file, Decoded& out) {
    const sf_count_t chunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(chunkFrames * out.channels));
    try {
        sf_count_t got;
        while ((got = sf_readf_float(file, chunk.data(), chunkFrames)) > 0) {
            const size_t values = static_cast<size_t>(got * out.channels);
            for (size_t i = 0; i < values; ++i) {
                out.frames.push_back(toShort(chunk[i]));
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return !out.frames.empty();
}

SNDFILE* openSoundFile(const char* fileName, SF_INFO& info) {
    SNDFILE* file = sf_open(fileName, SFM_READ, &info);
    if (file && (info.channels < 1 || info.channels > 2 || info.samplerate <= 0)) {
        sf_close(file);
        return nullptr;
    }
    return file;
}

bool decode(const char* fileName, Decoded& out) {
    SF_INFO info{};
    SNDFILE* file = openSoundFile(fileName, info);
    if (!file) {
        return false;
    }
    out.channels = info.channels;
    out.rate = info.samplerate;
    // Music made to repeat (the match's drum loop) says so in its file: such a sample
    // loops whenever it is played, as a tracker-style sample would.
    SF_INSTRUMENT instrument{};
    if (sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE) {
        out.loopsByItself = instrument.loop_count > 0 && instrument.loops[0].mode == SF_LOOP_FORWARD;
    }
    const bool ok = readAllFrames(file, out);
    sf_close(file);
    return ok;
}

bool isReadable(const char* fileName) {
    SF_INFO info{};
    SNDFILE* file = openSoundFile(fileName, info);
    if (file) {
        sf_close(file);
    }
    return file != nullptr;
}

// ---------------------------------------------------------------------------------------
// Device

// With no sound card, ALSA writes a page of configuration errors to stderr while OpenAL
// Soft looks for a device. The game reports that case itself, so ALSA is asked to keep
// quiet. OpenAL Soft loads the same library, so the handler set here is the one it meets.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaErrors() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    using SetHandler = int (*)(AlsaErrorHandler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) {
        setHandler(&ignoreAlsaError);
    }
}

void closeDevice() {
    alcMakeContextCurrent(nullptr);
    if (context) {
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

bool openDevice(int mixRate) {
    quietAlsaErrors();
    device = alcOpenDevice(nullptr);
    if (!device) {
        return false;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, mixRate, 0};
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        closeDevice();
        return false;
    }
    return true;
}

// Sources that play where the listener is: no panning, no distance.
bool makeSources(int count) {
    if (static_cast<int>(channels.size()) < count) {
        channels.resize(static_cast<size_t>(count));
    }
    alGetError();
    for (int slot = 0; slot < count; ++slot) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            return false;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        channels[slot].source = source;
        channelCount = slot + 1;
    }
    return true;
}

void releaseSources() {
    for (int slot = 0; slot < channelCount; ++slot) {
        Channel& channel = channels[slot];
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        alDeleteSources(1, &channel.source);
        channel.source = 0;
        channel.generation = nextGeneration(channel.generation);
    }
    channelCount = 0;
}

void releaseSamples() {
    for (Sample& sample : samples) {
        alDeleteBuffers(1, &sample.buffer);
    }
    samples.clear();
}

// ---------------------------------------------------------------------------------------
// Channels

// The first channel that sounds no more; else the oldest one-shot; else none.
int pickChannel() {
    int oldest = -1;
    for (int slot = 0; slot < channelCount; ++slot) {
        ALint state = AL_STOPPED;
        alGetSourcei(channels[slot].source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            return slot;
        }
        if (!channels[slot].looping &&
            (oldest < 0 || channels[slot].startOrder < channels[oldest].startOrder)) {
            oldest = slot;
        }
    }
    return oldest;
}

SampleHandle addSample(const char* fileName, const Decoded& decoded) {
    if (static_cast<int>(samples.size()) >= maxSamples) {
        return noSample;
    }
    const ALenum format = decoded.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, decoded.frames.data(),
                 static_cast<ALsizei>(decoded.frames.size() * sizeof(short)), decoded.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return noSample;
    }
    samples.push_back(Sample{fileName, buffer, decoded.rate, decoded.loopsByItself});
    return static_cast<SampleHandle>((session << indexBits) | (samples.size() - 1));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// System

bool start(int mixRate, int count) {
    if (device) {
        return true;
    }
    if (mixRate <= 0 || count < 1 || count > maxChannels || !openDevice(mixRate)) {
        return false;
    }
    mixingRate = mixRate;
    if (!makeSources(count)) {
        releaseSources();
        closeDevice();
        return false;
    }
    session = session >= maxSession ? 1 : session + 1;
    return true;
}

void shutdown() {
    if (!device) {
        return;
    }
    releaseSources();
    releaseSamples();
    closeDevice();
}

bool isRunning() { return device != nullptr; }

SampleHandle loadSample(const char* fileName) {
    if (!fileName) {
        return noSample;
    }
    if (!device) {
        return isReadable(fileName) ? mutedSample : noSample;
    }
    for (size_t index = 0; index < samples.size(); ++index) {
        if (samples[index].fileName == fileName) {
            return static_cast<SampleHandle>((session << indexBits) | index);
        }
    }
    Decoded decoded;
    if (!decode(fileName, decoded)) {
        return noSample;
    }
    return addSample(fileName, decoded);
}

ChannelHandle play(SampleHandle handle) {
    const Sample* sample = sampleOf(handle);
    const int slot = sample ? pickChannel() : -1;
    if (slot < 0) {
        return noChannel;
    }
    Channel& channel = channels[slot];
    alSourceStop(channel.source);
    alSourcei(channel.source, AL_BUFFER, static_cast<ALint>(sample->buffer));
    alSourcei(channel.source, AL_LOOPING, sample->loopsByItself ? AL_TRUE : AL_FALSE);
    alSourcef(channel.source, AL_GAIN, 1.0f);
    alSourcef(channel.source, AL_PITCH, 1.0f);
    alSourcePlay(channel.source);
    channel.generation = nextGeneration(channel.generation);
    channel.startOrder = ++startCounter;
    channel.sampleRate = sample->rate;
    channel.looping = sample->loopsByItself;
    return channelHandle(slot);
}

bool loopForward(ChannelHandle handle) {
    Channel* channel = liveChannel(handle);
    if (!channel) {
        return false;
    }
    alSourcei(channel->source, AL_LOOPING, AL_TRUE);
    channel->looping = true;
    return true;
}

bool stop(ChannelHandle handle) {
    Channel* channel = liveChannel(handle);
    if (!channel) {
        return false;
    }
    alSourceStop(channel->source);
    channel->generation = nextGeneration(channel->generation);
    return true;
}

bool setVolume(ChannelHandle handle, int volume) {
    Channel* channel = liveChannel(handle);
    if (!channel) {
        return false;
    }
    const int clamped = std::clamp(volume, 0, maxVolume);
    alSourcef(channel->source, AL_GAIN, static_cast<float>(clamped) / maxVolume);
    return true;
}

bool setFrequency(ChannelHandle handle, int frequency) {
    Channel* channel = liveChannel(handle);
    if (!channel) {
        return false;
    }
    const double highest = static_cast<double>(highestStep) * mixingRate;
    const double hz = std::clamp(std::abs(static_cast<double>(frequency)),
                                 static_cast<double>(lowestFrequency), highest);
    alSourcef(channel->source, AL_PITCH, static_cast<float>(hz / channel->sampleRate));
    return true;
}

int frequencyOf(ChannelHandle handle) {
    Channel* channel = liveChannel(handle);
    if (!channel) {
        return 0;
    }
    ALfloat pitch = 0;
    alGetSourcef(channel->source, AL_PITCH, &pitch);
    return static_cast<int>(std::lround(static_cast<double>(pitch) * channel->sampleRate));
}

bool isPlaying(ChannelHandle handle) { return liveChannel(handle) != nullptr; }

int slotOf(ChannelHandle handle) { return handle < 0 ? -1 : handle & (maxChannels - 1); }

}  // namespace soundsystem
