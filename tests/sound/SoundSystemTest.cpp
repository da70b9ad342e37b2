// The sound library's own promises: handles that never outlive what they name, a fixed set
// of channels, samples cached per file name, and bad files refused without harm.
#include "Heard.h"
#include "sound/SoundSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace ss = soundsystem;

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kChannelCount = 64;

// Fixture: each test gets a freshly started system and shuts it down afterwards, so channel
// handles and cached samples never carry over from one test to the next.
class SoundSystem : public testing::Test {
protected:
    // The ASSERT in SetUp stops the test when the system cannot start, so no test body runs
    // against a stopped system by accident.
    void SetUp() override { ASSERT_TRUE(ss::start(44000, kChannelCount)); }
    void TearDown() override { ss::shutdown(); }

    // Writes a mono 22050 Hz tone of 441 Hz into the temporary folder and returns its path; at
    // that rate one period is 22050 / 441 = 50 samples.
    std::string tone(const char* name, double seconds) {
        const std::string path = dir.file(name);
        heard::writeTone(path, kWav16, 22050, 1, 441.0, seconds);
        return path;
    }

    // Every call that takes a channel handle, all refused.
    static void expectDead(ss::ChannelHandle channel, const char* why) {
        // Each refusal carries the reason text, so a failure names which kind of dead handle was
        // wrongly accepted.
        EXPECT_FALSE(ss::isPlaying(channel)) << why;
        EXPECT_FALSE(ss::setVolume(channel, 255)) << why;
        EXPECT_FALSE(ss::setFrequency(channel, 22050)) << why;
        EXPECT_FALSE(ss::loopForward(channel)) << why;
        EXPECT_FALSE(ss::stop(channel)) << why;
    }

    // Built before SetUp and destroyed after TearDown, so the tone files stay on disk until the
    // system has shut down.
    testsupport::TempDir dir;
};

TEST_F(SoundSystem, HandleOfAStoppedOrEndedSoundIsDead) {
    const ss::SampleHandle sample = ss::loadSample(tone("long.wav", 2.0).c_str());
    const ss::SampleHandle blip = ss::loadSample(tone("blip.wav", 0.05).c_str());

    // Stopping frees the slot, so the next play lands in the same slot; the handle must still
    // differ, which is what lets the old handle be told apart from the new one and refused.
    const ss::ChannelHandle stopped = ss::play(sample);
    EXPECT_TRUE(ss::stop(stopped));
    const ss::ChannelHandle reused = ss::play(sample);
    EXPECT_EQ(ss::slotOf(reused), ss::slotOf(stopped));
    EXPECT_NE(reused, stopped);
    expectDead(stopped, "stopped, channel reused");
    EXPECT_TRUE(ss::isPlaying(reused));

    // A 0.05 s blip ends on its own; after a 250 ms pause it is well past its end, and its handle
    // must be dead without any stop call.
    const ss::ChannelHandle ended = ss::play(blip);
    EXPECT_TRUE(ss::isPlaying(ended));
    heard::pause(250);
    expectDead(ended, "ended");
    // The blip ending must not disturb the reused channel, which still plays the 2 s tone.
    EXPECT_TRUE(ss::isPlaying(reused));

    // kNoChannel and a number play never returned are refused just like stale handles.
    expectDead(ss::kNoChannel, "no channel");
    expectDead(123456789, "never handed out");
}

TEST_F(SoundSystem, LiveChannelTakesEveryCall) {
    // Out-of-range values (volume 900, frequency 0 and 2000000000) are still accepted on a live
    // channel: the calls report success rather than rejecting the value.
    const ss::ChannelHandle channel = ss::play(ss::loadSample(tone("long.wav", 2.0).c_str()));
    EXPECT_TRUE(ss::loopForward(channel));
    EXPECT_TRUE(ss::setVolume(channel, 900));
    EXPECT_TRUE(ss::setFrequency(channel, 0));
    EXPECT_TRUE(ss::setFrequency(channel, 2000000000));
    EXPECT_TRUE(ss::isPlaying(channel));
    EXPECT_TRUE(ss::stop(channel));
}

TEST_F(SoundSystem, BusyChannelsMakeWayForNewSoundsButNotForLoops) {
    const ss::SampleHandle sample = ss::loadSample(tone("long.wav", 2.0).c_str());
    std::vector<ss::ChannelHandle> playing;
    std::set<int> slots;
    // Fills every channel with a 2 s tone, so none ends during the test; each play must land in
    // its own slot, the lowest being 0.
    for (int i = 0; i < kChannelCount; ++i) {
        playing.push_back(ss::play(sample));
        slots.insert(ss::slotOf(playing.back()));
    }
    EXPECT_EQ(slots.size(), static_cast<size_t>(kChannelCount));
    EXPECT_EQ(*slots.begin(), 0);

    ss::loopForward(playing[0]);  // the oldest loops, so the second oldest makes way
    // With all channels busy, play takes the slot of the oldest channel that does not loop (here
    // playing[1]) and kills its handle, while the looping oldest and the others keep sounding.
    const ss::ChannelHandle newcomer = ss::play(sample);
    EXPECT_EQ(ss::slotOf(newcomer), ss::slotOf(playing[1]));
    expectDead(playing[1], "made way");
    EXPECT_TRUE(ss::isPlaying(playing[0]));
    EXPECT_TRUE(ss::isPlaying(playing[2]));

    // playing[1] is already dead, so its loopForward is just refused; once every live channel
    // loops, play has nowhere to go and returns kNoChannel instead of cutting a loop.
    for (ss::ChannelHandle channel : playing) ss::loopForward(channel);
    ss::loopForward(newcomer);
    EXPECT_EQ(ss::play(sample), ss::kNoChannel) << "every channel loops";
}

TEST_F(SoundSystem, SamplesAreCachedByFileNameUntilClose) {
    const std::string file = tone("a.wav", 0.5);
    const ss::SampleHandle first = ss::loadSample(file.c_str());
    // A non-negative handle means the sample loaded, the same test the bad-file cases use.
    ASSERT_GE(first, 0);
    // The same file name returns the cached handle, and a different file gets a new one.
    EXPECT_EQ(ss::loadSample(file.c_str()), first);
    EXPECT_NE(ss::loadSample(tone("b.wav", 0.5).c_str()), first);
    const ss::ChannelHandle channel = ss::play(first);
    ASSERT_NE(channel, ss::kNoChannel);

    // Shut down inside the test; TearDown shuts down again afterwards, which the second call here
    // shows to be harmless.
    ss::shutdown();
    EXPECT_FALSE(ss::isRunning());
    EXPECT_EQ(ss::play(first), ss::kNoChannel);
    ss::shutdown();  // twice is harmless

    // After a restart, handles from the earlier run are dead: the old sample does not play, the
    // old channel is refused, and the same file loads under a new handle, so shutdown emptied the
    // cache.
    ASSERT_TRUE(ss::start(44000, kChannelCount));
    EXPECT_EQ(ss::play(first), ss::kNoChannel) << "a sample of the closed system";
    expectDead(channel, "a channel of the closed system");
    const ss::SampleHandle again = ss::loadSample(file.c_str());
    EXPECT_NE(again, first);
    EXPECT_NE(ss::play(again), ss::kNoChannel);
}

TEST_F(SoundSystem, StartWhileRunningKeepsEverything) {
    const ss::SampleHandle sample = ss::loadSample(tone("long.wav", 2.0).c_str());
    const ss::ChannelHandle channel = ss::play(sample);
    // start while running returns true and leaves the playing channel and the sample cache as they
    // were.
    EXPECT_TRUE(ss::start(44000, kChannelCount));
    EXPECT_TRUE(ss::isPlaying(channel));
    // dir.file gives back the same path that tone wrote to, so this lookup by name must hit the
    // cached sample.
    EXPECT_EQ(ss::loadSample(dir.file("long.wav").c_str()), sample);
}

// A plain TEST without the fixture, so nothing starts the system here.
TEST(SoundSystemStopped, FilesAreOnlyCheckedAndNothingPlays) {
    testsupport::TempDir dir;
    const std::string good = dir.file("good.wav");
    heard::writeTone(good, kWav16, 22050, 1, 441.0, 0.2);
    // Guards the precondition that no earlier test left the system running.
    ASSERT_FALSE(ss::isRunning());
    // While stopped, a readable file only yields kMutedSample and a missing one kNoSample; neither
    // plays.
    EXPECT_EQ(ss::loadSample(good.c_str()), ss::kMutedSample);
    EXPECT_EQ(ss::loadSample(dir.file("missing.wav").c_str()), ss::kNoSample);
    EXPECT_EQ(ss::play(ss::kMutedSample), ss::kNoChannel);
    EXPECT_EQ(ss::play(ss::kNoSample), ss::kNoChannel);
    // Even slot 0 is refused while the system is stopped, and slotOf maps kNoChannel to -1.
    EXPECT_FALSE(ss::setVolume(0, 100));
    EXPECT_EQ(ss::slotOf(ss::kNoChannel), -1);
}

// Bytes of a file libsndfile writes, to cut and spoil.
std::string bytesOf(const std::string& path) {
    std::string bytes;
    // If the file cannot be opened, f is null, the loop never runs, and an empty string comes
    // back.
    FILE* f = std::fopen(path.c_str(), "rb");
    char buffer[4096];
    size_t got;
    while (f && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    if (f) std::fclose(f);
    return bytes;
}

// One bad-file case: a label for failure messages, the bytes to write, and whether loadSample must
// accept the file (and play must then start it).
struct FileCase {
    const char* what;
    std::string bytes;
    bool loads;
};

TEST_F(SoundSystem, BadFilesAreRefusedWithoutHarm) {
    const std::string wav = bytesOf(tone("good.wav", 0.2));
    // Three channels and zero frames are the two readable files that must be refused.
    heard::writeTone(dir.file("three.wav"), kWav16, 22050, 3, 441.0, 0.2);
    heard::writeTone(dir.file("nothing.wav"), kWav16, 22050, 1, 441.0, 0.0);
    heard::writeTone(dir.file("good.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1, 441.0, 1.0);
    const std::string mp3 = bytesOf(dir.file("good.mp3"));
    std::string noisyData = wav;
    // Keeps the first 44 bytes (the part the "header only" case treats as the header) and
    // overwrites each later byte with the low byte of i * 7919, so the header still parses and the
    // file must load.
    for (size_t i = 44; i < noisyData.size(); ++i) noisyData[i] = static_cast<char>(i * 7919);
    std::string hugeClaim = wav;
    // Sets the four bytes before the data to ff ff ff 7f, read little-endian as 0x7fffffff, a data
    // size far beyond the few kilobytes actually present; the file must still load.
    hugeClaim[40] = hugeClaim[41] = hugeClaim[42] = static_cast<char>(0xff);
    hugeClaim[43] = 0x7f;

    // Cutting data or scrambling samples must still load, while no usable header, three channels,
    // zero frames or an MP3 header followed by text must be refused.
    const FileCase cases[] = {
        {"empty", "", false},
        {"text", "not a sound", false},
        {"header only", wav.substr(0, 44), false},
        {"header cut", wav.substr(0, 30), false},
        {"data cut in half", wav.substr(0, wav.size() / 2), true},
        {"data is noise", noisyData, true},
        {"data size far beyond the file", hugeClaim, true},
        {"three channels", bytesOf(dir.file("three.wav")), false},
        {"no frames", bytesOf(dir.file("nothing.wav")), false},
        {"MP3", mp3, true},
        {"MP3 cut", mp3.substr(0, mp3.size() / 2), true},
        {"MP3 header, text after", mp3.substr(0, 8) + std::string(2000, 'x'), false},
    };
    int index = 0;
    for (const FileCase& c : cases) {
        // Each case gets its own name, so the name cache cannot hand back an earlier case's
        // sample; every case, the MP3 ones included, is named .wav, so loading must go by the
        // content.
        const std::string path = dir.write("case" + std::to_string(index++) + ".wav", c.bytes);
        const ss::SampleHandle sample = ss::loadSample(path.c_str());
        EXPECT_EQ(sample >= 0, c.loads) << c.what;
        // play is called even on a refused sample and must return kNoChannel; stop on kNoChannel
        // is then simply refused.
        const ss::ChannelHandle channel = ss::play(sample);
        EXPECT_EQ(channel != ss::kNoChannel, c.loads) << c.what;
        ss::stop(channel);
    }
    // A null path and a folder path are both refused with kNoSample.
    EXPECT_EQ(ss::loadSample(nullptr), ss::kNoSample);
    EXPECT_EQ(ss::loadSample(dir.path().c_str()), ss::kNoSample) << "a folder";
}

}  // namespace
