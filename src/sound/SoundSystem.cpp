// OpenAL Soft and libsndfile behind the game's sound library. A channel is one OpenAL source
// made at start; a sample is one OpenAL buffer, or, for a long file such as the menu's song,
// the file itself: it is decoded while it plays, a quarter second at a time, into a short
// queue of buffers that a thread of this layer keeps filled. Decoding a song whole would hold
// the start-up for a third of a second and keep megabytes of it in memory.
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
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace soundsystem {

namespace {

constexpr int kSlotBits = 8;
constexpr int kMaxChannels = 1 << kSlotBits;
constexpr uint32_t kMaxGeneration = (1u << (31 - kSlotBits)) - 1;
constexpr int kIndexBits = 12;
constexpr int kMaxSamples = 1 << kIndexBits;
constexpr uint32_t kMaxSession = (1u << (31 - kIndexBits)) - 1;

constexpr int kLowestFrequency = 100;
constexpr int kHighestStep = 16;  // times the mixing rate; OpenAL Soft 1.19 caps its step at 255

constexpr int kStreamBufferCount = 8;  // queued ahead: two seconds
constexpr int kStreamBuffersPerSecond = 4;
constexpr auto kStreamRefillEvery = std::chrono::milliseconds(50);
double streamAboveSeconds = 10;

struct Sample {
    std::string fileName;
    ALuint buffer;  // 0 for a streamed sample
    int rate;
    bool loopsByItself;  // the file marks itself as a forward loop (a WAV sampler chunk)
    bool streamed;
};

// A streamed sample playing on a channel. Guarded by streamLock: the refill thread and the
// calls that start, stop or loop a channel all go through it.
struct Stream {
    SNDFILE* file = nullptr;
    int channels = 0;
    int rate = 0;
    bool looping = false;
    bool fileDone = false;  // read to its end and not looping: what is queued is the rest
    bool finished = false;  // the rest has played, or the stream was ended
    ALuint buffers[kStreamBufferCount] = {};
    std::vector<float> chunk;
    std::vector<short> frames;
};

struct Channel {
    ALuint source = 0;
    uint32_t generation = 0;
    uint64_t startOrder = 0;
    int sampleRate = 0;
    bool looping = false;
    std::unique_ptr<Stream> stream;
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

std::mutex streamLock;
std::condition_variable streamWake;
std::thread streamer;
bool streamerQuits = false;

// ---------------------------------------------------------------------------------------
// Handles

bool streamSounds(const Channel& channel) {
    if (!channel.stream) return false;
    std::lock_guard<std::mutex> hold(streamLock);
    return !channel.stream->finished;
}

// A stream whose queue ran dry on a busy machine is stopped for a moment, yet it sounds on.
bool sounding(int slot) {
    ALint state = AL_STOPPED;
    alGetSourcei(channels[slot].source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || streamSounds(channels[slot]);
}

uint32_t nextGeneration(uint32_t generation) { return generation >= kMaxGeneration ? 1 : generation + 1; }

ChannelHandle channelHandle(int slot) {
    return static_cast<ChannelHandle>((channels[slot].generation << kSlotBits) | slot);
}

// The channel a handle names, while it is the same start and still sounding.
Channel* liveChannel(ChannelHandle handle) {
    if (!device || handle < 0) {
        return nullptr;
    }
    const int slot = handle & (kMaxChannels - 1);
    const uint32_t generation = static_cast<uint32_t>(handle) >> kSlotBits;
    if (slot >= channelCount || channels[slot].generation != generation) {
        return nullptr;
    }
    return sounding(slot) ? &channels[slot] : nullptr;
}

const Sample* sampleOf(SampleHandle handle) {
    if (!device || handle < 0) {
        return nullptr;
    }
    const size_t index = static_cast<size_t>(handle & (kMaxSamples - 1));
    const uint32_t owner = static_cast<uint32_t>(handle) >> kIndexBits;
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
// Streams

sf_count_t framesPerStreamBuffer(int rate) { return std::max(1, rate / kStreamBuffersPerSecond); }

// A long file that decodes: its rate and loop mark go into `out`, which then plays streamed.
bool probeLongFile(const char* fileName, Sample& out) {
    SF_INFO info{};
    SNDFILE* file = openSoundFile(fileName, info);
    if (!file) {
        return false;
    }
    float first[2 * 64];
    const bool isLong =
        static_cast<double>(info.frames) > streamAboveSeconds * info.samplerate && sf_readf_float(file, first, 64) > 0;
    SF_INSTRUMENT instrument{};
    out.loopsByItself = sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE &&
                        instrument.loop_count > 0 && instrument.loops[0].mode == SF_LOOP_FORWARD;
    out.rate = info.samplerate;
    sf_close(file);
    return isLong;
}

// The next quarter second into one buffer, going round to the start of a looping file.
// False when nothing is left to queue.
bool fillStreamBuffer(Stream& stream, ALuint buffer) {
    const sf_count_t wanted = framesPerStreamBuffer(stream.rate);
    stream.frames.clear();
    sf_count_t got = 0;
    bool justRewound = false;
    while (got < wanted && !stream.fileDone) {
        const sf_count_t n = sf_readf_float(stream.file, stream.chunk.data(), wanted - got);
        if (n > 0) {
            for (sf_count_t i = 0; i < n * stream.channels; ++i)
                stream.frames.push_back(toShort(stream.chunk[static_cast<size_t>(i)]));
            got += n;
            justRewound = false;
        } else if (!stream.looping || justRewound || sf_seek(stream.file, 0, SEEK_SET) < 0) {
            stream.fileDone = true;
        } else {
            justRewound = true;
        }
    }
    if (got == 0) {
        return false;
    }
    const ALenum format = stream.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, stream.frames.data(), static_cast<ALsizei>(stream.frames.size() * sizeof(short)),
                 stream.rate);
    return true;
}

// Caller holds streamLock.
void endStream(Channel& channel) {
    if (!channel.stream) {
        return;
    }
    alSourceStop(channel.source);
    alSourcei(channel.source, AL_BUFFER, 0);
    alDeleteBuffers(kStreamBufferCount, channel.stream->buffers);
    if (channel.stream->file) {
        sf_close(channel.stream->file);
    }
    channel.stream.reset();
}

// Caller holds streamLock; the source is stopped and holds no buffer.
bool startStream(Channel& channel, const Sample& sample) {
    auto stream = std::make_unique<Stream>();
    SF_INFO info{};
    stream->file = openSoundFile(sample.fileName.c_str(), info);
    if (!stream->file) {
        return false;
    }
    stream->channels = info.channels;
    stream->rate = info.samplerate;
    stream->looping = sample.loopsByItself;
    const size_t values =
        static_cast<size_t>(framesPerStreamBuffer(stream->rate)) * static_cast<size_t>(stream->channels);
    stream->chunk.resize(values);
    stream->frames.reserve(values);
    alGenBuffers(kStreamBufferCount, stream->buffers);
    channel.stream = std::move(stream);
    int queued = 0;
    for (ALuint buffer : channel.stream->buffers) {
        if (fillStreamBuffer(*channel.stream, buffer)) {
            alSourceQueueBuffers(channel.source, 1, &buffer);
            ++queued;
        }
    }
    if (queued == 0) {
        endStream(channel);
        return false;
    }
    return true;
}

// Played buffers go back into the queue with what follows. A queue that ran dry on a busy
// machine starts again; one that played out to the file's end finishes the stream.
void refillStream(Channel& channel) {
    Stream& stream = *channel.stream;
    if (stream.finished) {
        return;
    }
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel.source, 1, &buffer);
        if (fillStreamBuffer(stream, buffer)) {
            alSourceQueueBuffers(channel.source, 1, &buffer);
        }
    }
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_PLAYING) {
        return;
    }
    if (queued > 0) {
        alSourcePlay(channel.source);
    } else {
        stream.finished = true;
        sf_close(stream.file);
        stream.file = nullptr;
    }
}

void streamLoop() {
    std::unique_lock<std::mutex> hold(streamLock);
    while (!streamerQuits) {
        for (int slot = 0; slot < channelCount; ++slot) {
            if (channels[slot].stream) {
                refillStream(channels[slot]);
            }
        }
        streamWake.wait_for(hold, kStreamRefillEvery);
    }
}

void stopStreamer();

// Without its thread (none could be made) a stream plays what was queued at its start. The
// game ends with exit() while the menu's song plays: the thread is ended before the static
// objects go, since a running std::thread destroyed would abort the program.
void startStreamer() {
    if (streamer.joinable()) {
        return;
    }
    streamerQuits = false;
    try {
        streamer = std::thread(streamLoop);
    } catch (const std::system_error&) {
        return;
    }
    static const bool endedAtExit = std::atexit(stopStreamer) == 0;
    (void)endedAtExit;
}

void stopStreamer() {
    if (!streamer.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(streamLock);
        streamerQuits = true;
    }
    streamWake.notify_all();
    streamer.join();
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
    stopStreamer();
    for (int slot = 0; slot < channelCount; ++slot) {
        Channel& channel = channels[slot];
        endStream(channel);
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
        if (!sample.streamed) alDeleteBuffers(1, &sample.buffer);
    }
    samples.clear();
}

// ---------------------------------------------------------------------------------------
// Channels

// The first channel that sounds no more; else the oldest one-shot; else none.
int pickChannel() {
    int oldest = -1;
    for (int slot = 0; slot < channelCount; ++slot) {
        if (!sounding(slot)) {
            return slot;
        }
        if (!channels[slot].looping && (oldest < 0 || channels[slot].startOrder < channels[oldest].startOrder)) {
            oldest = slot;
        }
    }
    return oldest;
}

SampleHandle addSample(const char* fileName, const Decoded& decoded) {
    if (static_cast<int>(samples.size()) >= kMaxSamples) {
        return kNoSample;
    }
    const ALenum format = decoded.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, decoded.frames.data(), static_cast<ALsizei>(decoded.frames.size() * sizeof(short)),
                 decoded.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return kNoSample;
    }
    samples.push_back(Sample{fileName, buffer, decoded.rate, decoded.loopsByItself, false});
    return static_cast<SampleHandle>((session << kIndexBits) | (samples.size() - 1));
}

SampleHandle addStreamedSample(Sample sample) {
    if (static_cast<int>(samples.size()) >= kMaxSamples) {
        return kNoSample;
    }
    samples.push_back(std::move(sample));
    return static_cast<SampleHandle>((session << kIndexBits) | (samples.size() - 1));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// System

bool start(int mixRate, int count) {
    if (device) {
        return true;
    }
    if (mixRate <= 0 || count < 1 || count > kMaxChannels || !openDevice(mixRate)) {
        return false;
    }
    mixingRate = mixRate;
    if (!makeSources(count)) {
        releaseSources();
        closeDevice();
        return false;
    }
    session = session >= kMaxSession ? 1 : session + 1;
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

void streamFilesLongerThan(double seconds) { streamAboveSeconds = seconds; }

SampleHandle loadSample(const char* fileName) {
    if (!fileName) {
        return kNoSample;
    }
    if (!device) {
        return isReadable(fileName) ? kMutedSample : kNoSample;
    }
    for (size_t index = 0; index < samples.size(); ++index) {
        if (samples[index].fileName == fileName) {
            return static_cast<SampleHandle>((session << kIndexBits) | index);
        }
    }
    Sample streamed{fileName, 0, 0, false, true};
    if (probeLongFile(fileName, streamed)) {
        return addStreamedSample(streamed);
    }
    Decoded decoded;
    if (!decode(fileName, decoded)) {
        return kNoSample;
    }
    return addSample(fileName, decoded);
}

ChannelHandle play(SampleHandle handle) {
    const Sample* sample = sampleOf(handle);
    const int slot = sample ? pickChannel() : -1;
    if (slot < 0) {
        return kNoChannel;
    }
    Channel& channel = channels[slot];
    {
        std::lock_guard<std::mutex> hold(streamLock);
        endStream(channel);
        alSourceStop(channel.source);
        if (sample->streamed) {
            alSourcei(channel.source, AL_BUFFER, 0);
            if (!startStream(channel, *sample)) {
                channel.generation = nextGeneration(channel.generation);
                return kNoChannel;
            }
        } else {
            alSourcei(channel.source, AL_BUFFER, static_cast<ALint>(sample->buffer));
        }
        // A stream loops by going round in its file, never through the source.
        alSourcei(channel.source, AL_LOOPING, sample->loopsByItself && !sample->streamed ? AL_TRUE : AL_FALSE);
        alSourcef(channel.source, AL_GAIN, 1.0f);
        alSourcef(channel.source, AL_PITCH, 1.0f);
        alSourcePlay(channel.source);
    }
    if (sample->streamed) {
        startStreamer();
    }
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
    channel->looping = true;
    if (channel->stream) {
        std::lock_guard<std::mutex> hold(streamLock);
        Stream& stream = *channel->stream;
        stream.looping = true;
        if (stream.fileDone && stream.file && sf_seek(stream.file, 0, SEEK_SET) >= 0) {
            stream.fileDone = false;
        }
        return true;
    }
    alSourcei(channel->source, AL_LOOPING, AL_TRUE);
    return true;
}

bool stop(ChannelHandle handle) {
    Channel* channel = liveChannel(handle);
    if (!channel) {
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(streamLock);
        endStream(*channel);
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
    const int clamped = std::clamp(volume, 0, kMaxVolume);
    alSourcef(channel->source, AL_GAIN, static_cast<float>(clamped) / kMaxVolume);
    return true;
}

bool setFrequency(ChannelHandle handle, int frequency) {
    Channel* channel = liveChannel(handle);
    if (!channel) {
        return false;
    }
    const double highest = static_cast<double>(kHighestStep) * mixingRate;
    const double hz =
        std::clamp(std::abs(static_cast<double>(frequency)), static_cast<double>(kLowestFrequency), highest);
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

int slotOf(ChannelHandle handle) { return handle < 0 ? -1 : handle & (kMaxChannels - 1); }

}  // namespace soundsystem
