// The game's Sound, heard: every case plays through OpenAL Soft into a WAV file and checks
// what came out.
#include "Heard.h"
#include "sound/Sound.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cmath>
#include <filesystem>

namespace {

using heard::pause;
using heard::Recording;
using heard::Stretch;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

class SoundHeard : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initSound()); }
    void TearDown() override { closeSound(); }

    std::vector<Stretch> listen() {
        closeSound();
        return Recording(heard::outputFile()).stretches();
    }

    // A 441 Hz tone at 22050 Hz: exactly 441 periods per second, so it loops cleanly.
    std::string tone(const char* name, double hz = 441.0, double seconds = 1.0, int rate = 22050) {
        const std::string path = dir.file(name);
        heard::writeTone(path, wav16, rate, 1, hz, seconds);
        return path;
    }

    testsupport::TempDir dir;
};

std::string describe(const std::vector<Stretch>& stretches) {
    std::string text;
    char line[128];
    for (const Stretch& s : stretches) {
        std::snprintf(line, sizeof line, "[%.3f s .. %.3f s, level %.4f, %.1f Hz] ", s.start,
                      s.end, s.level, s.tone);
        text += line;
    }
    return text;
}

struct FormatCase {
    const char* what;
    const char* name;
    int format;
    int rate;
    int channels;
    double hz;
};

TEST_F(SoundHeard, EveryFormatIsHeardAtItsOwnRate) {
    const FormatCase cases[] = {
        {"16-bit mono WAV", "mono.wav", wav16, 22050, 1, 441.0},
        {"16-bit stereo WAV", "stereo.wav", wav16, 44100, 2, 882.0},
        {"8-bit WAV", "eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1, 661.5},
        {"float WAV", "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 11025, 1, 330.75},
        {"MP3", "music.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1, 551.25},
    };
    std::vector<Sound> sounds(std::size(cases));
    for (size_t i = 0; i < sounds.size(); ++i) {
        const FormatCase& c = cases[i];
        heard::writeTone(dir.file(c.name), c.format, c.rate, c.channels, c.hz, 0.25);
        sounds[i].load(dir.file(c.name).c_str());
        ASSERT_TRUE(sounds[i].hasSample()) << c.what;
    }
    for (Sound& sound : sounds) {
        sound.play();
        pause(400);
    }
    const std::vector<Stretch> heard = listen();
    EXPECT_EQ(Recording(heard::outputFile()).rate(), 44000);
    ASSERT_EQ(heard.size(), std::size(cases)) << describe(heard);
    for (size_t i = 0; i < heard.size(); ++i) {
        const FormatCase& c = cases[i];
        EXPECT_NEAR(heard[i].tone, c.hz, c.hz * 0.01) << c.what;
        EXPECT_NEAR(heard[i].length(), 0.25, 0.1) << c.what;
        if (c.channels == 1) {  // a stereo file is not panned, so it comes out louder
            EXPECT_NEAR(heard[i].level, heard[0].level, heard[0].level * 0.25) << c.what;
        }
    }
}

TEST_F(SoundHeard, LoopKeepsSoundingAndStopSilences) {
    Sound shortLoop, longSound;
    shortLoop.load(tone("short.wav", 441.0, 0.1).c_str());
    longSound.load(tone("long.wav", 882.0, 2.0).c_str());

    shortLoop.playLooped();
    pause(400);
    shortLoop.stop();
    pause(200);
    longSound.play();
    pause(200);
    longSound.stop();
    pause(300);

    const std::vector<Stretch> heard = listen();
    ASSERT_EQ(heard.size(), 2u) << describe(heard);
    EXPECT_GT(heard[0].length(), 0.3) << "a 0.1 s sample looped for 0.4 s";
    EXPECT_LT(heard[0].length(), 0.5) << "the loop ends at stop";
    EXPECT_NEAR(heard[0].tone, 441.0, 441.0 * 0.01);
    EXPECT_NEAR(heard[1].length(), 0.2, 0.1) << "a 2 s sample stopped after 0.2 s";
    EXPECT_NEAR(heard[1].tone, 882.0, 882.0 * 0.01);
}

struct VolumeCase {
    int volume;
    double gain;  // 0: nothing to hear
};

TEST_F(SoundHeard, VolumeScalesTheLevel) {
    const VolumeCase cases[] = {
        {255, 1.0}, {128, 128.0 / 255}, {0, 0.0}, {64, 64.0 / 255}, {900, 1.0}, {-20, 0.0},
    };
    Sound sound;
    sound.load(tone("tone.wav").c_str());
    for (const VolumeCase& c : cases) {
        sound.play();
        sound.setVolume(c.volume);
        pause(250);
        sound.stop();
        pause(150);
    }
    const std::vector<Stretch> heard = listen();
    std::vector<VolumeCase> audible;
    for (const VolumeCase& c : cases) {
        if (c.gain > 0.0) audible.push_back(c);
    }
    ASSERT_EQ(heard.size(), audible.size()) << describe(heard);
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i].level / heard[0].level, audible[i].gain, 0.05)
            << "volume " << audible[i].volume;
    }
}

struct FrequencyCase {
    const char* what;
    int sampleRate;
    int frequency;
    double hz;  // of the 441 Hz tone as heard
};

TEST_F(SoundHeard, FrequencyIsRelativeToTheSampleRate) {
    const FrequencyCase cases[] = {
        {"the sample's own rate", 22050, 22050, 441.0},
        {"double", 22050, 44100, 882.0},
        {"half", 22050, 11025, 220.5},
        {"a little slower", 22050, 22000, 440.0},
        {"a fast rover's engine", 22050, 200000, 4000.0},
        {"the sign is ignored", 22050, -44100, 882.0},
        {"a 44100 Hz sample at 22050 Hz", 44100, 22050, 220.5},
    };
    Sound at22050, at44100;
    at22050.load(tone("22050.wav", 441.0, 1.0, 22050).c_str());
    at44100.load(tone("44100.wav", 441.0, 1.0, 44100).c_str());
    for (const FrequencyCase& c : cases) {
        Sound& sound = c.sampleRate == 22050 ? at22050 : at44100;
        sound.playLooped();
        sound.setFrequency(c.frequency);
        pause(250);
        sound.stop();
        pause(150);
    }
    const std::vector<Stretch> heard = listen();
    ASSERT_EQ(heard.size(), std::size(cases)) << describe(heard);
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i].tone, cases[i].hz, cases[i].hz * 0.0015) << cases[i].what;
    }
}

TEST_F(SoundHeard, DisabledSoundStartsAndStopsNothingButTakesVolumeAndFrequency) {
    Sound sound;
    sound.load(tone("tone.wav").c_str());
    sound.playLooped();
    const int32_t channel = sound.getChannel();
    pause(200);

    sound.enabled = false;
    sound.play();
    sound.playLooped();
    EXPECT_EQ(sound.getChannel(), channel);
    sound.stop();
    EXPECT_TRUE(soundsystem::isPlaying(channel));
    sound.setVolume(0);
    pause(200);
    sound.setFrequency(44100);
    sound.setVolume(255);
    pause(300);
    EXPECT_TRUE(soundsystem::isPlaying(channel));

    sound.enabled = true;
    sound.stop();
    EXPECT_FALSE(soundsystem::isPlaying(channel));
    pause(200);

    const std::vector<Stretch> heard = listen();
    ASSERT_EQ(heard.size(), 2u) << "volume 0 makes the gap; " << describe(heard);
    EXPECT_NEAR(heard[0].tone, 441.0, 441.0 * 0.01);
    EXPECT_NEAR(heard[1].tone, 882.0, 882.0 * 0.01) << "frequency set while disabled";
    EXPECT_NEAR(heard[1].level, heard[0].level, heard[0].level * 0.1)
        << "the disabled plays added no voice";
    EXPECT_NEAR(heard[1].length(), 0.3, 0.1) << "the disabled stop left it playing";
}

TEST_F(SoundHeard, TwoPlaysOverlapAndStopEndsOnlyTheSecond) {
    const std::string noise = dir.file("noise.wav");
    heard::writeNoise(noise, 22050, 1.2, 0.3);
    Sound sound;
    sound.load(noise.c_str());

    sound.play();
    const int32_t first = sound.getChannel();
    pause(300);
    sound.play();
    const int32_t second = sound.getChannel();
    EXPECT_NE(soundsystem::slotOf(first), soundsystem::slotOf(second));
    pause(300);
    sound.stop();
    EXPECT_TRUE(soundsystem::isPlaying(first));
    EXPECT_FALSE(soundsystem::isPlaying(second));
    pause(900);

    const std::vector<Stretch> heard = listen();
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    const double t = heard[0].start;
    EXPECT_NEAR(heard[0].length(), 1.2, 0.1) << "the first voice plays out";
    const Recording recording(heard::outputFile());
    const double alone = recording.level(t + 0.05, t + 0.25);
    const double together = recording.level(t + 0.375, t + 0.525);
    const double afterStop = recording.level(t + 0.7, t + 1.1);
    EXPECT_NEAR(together / alone, std::sqrt(2.0), 0.2) << "two uncorrelated voices";
    EXPECT_NEAR(afterStop / alone, 1.0, 0.15);
}

TEST_F(SoundHeard, StaleHandleLeavesTheReusedChannelAlone) {
    Sound low, shortLow, high;
    low.load(tone("low.wav", 441.0, 1.0).c_str());
    shortLow.load(tone("short.wav", 441.0, 0.1).c_str());
    high.load(tone("high.wav", 882.0, 1.0).c_str());
    auto touchStale = [](Sound& stale) {
        stale.setVolume(0);
        stale.setFrequency(88200);
        stale.stop();
    };

    low.play();  // stopped, then its channel reused
    pause(150);
    low.stop();
    pause(150);
    high.play();
    EXPECT_EQ(soundsystem::slotOf(high.getChannel()), soundsystem::slotOf(low.getChannel()));
    touchStale(low);
    pause(250);
    high.stop();
    pause(150);

    shortLow.play();  // ended, then its channel reused
    pause(250);
    high.play();
    EXPECT_EQ(soundsystem::slotOf(high.getChannel()), soundsystem::slotOf(shortLow.getChannel()));
    touchStale(shortLow);
    pause(250);
    high.stop();
    pause(150);

    const std::vector<Stretch> heard = listen();
    ASSERT_EQ(heard.size(), 4u) << describe(heard);
    const double expectedTones[] = {441.0, 882.0, 441.0, 882.0};
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i].tone, expectedTones[i], expectedTones[i] * 0.01) << i;
    }
    for (size_t i : {1u, 3u}) {
        EXPECT_NEAR(heard[i].level, heard[0].level, heard[0].level * 0.1) << i;
        EXPECT_NEAR(heard[i].length(), 0.25, 0.08) << i << ": " << describe(heard);
    }
}

struct BadFileCase {
    const char* what;
    const char* name;
    std::string bytes;  // not written when empty and the name says missing
};

TEST_F(SoundHeard, UnreadableFileIsReportedAndSilent) {
    const std::string good = tone("good.wav");
    std::string header;
    {
        FILE* f = std::fopen(good.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char bytes[20];
        header.assign(bytes, std::fread(bytes, 1, sizeof bytes, f));
        std::fclose(f);
    }
    const BadFileCase cases[] = {
        {"missing", "missing.wav", ""},
        {"empty", "empty.wav", ""},
        {"not a sound", "text.wav", "this is not a sound file at all"},
        {"header cut short", "cut.wav", header},
        {"MP3 name, text inside", "text.mp3", "ID3 but nothing follows"},
    };
    for (const BadFileCase& c : cases) {
        const std::string path = std::string(c.what) == "missing" ? dir.file(c.name)
                                                                  : dir.write(c.name, c.bytes);
        Sound sound;
        CaptureStdout();
        sound.load(path.c_str());
        std::fflush(stdout);
        EXPECT_EQ(GetCapturedStdout(), "[ERROR] could not open file\n") << c.what;
        EXPECT_TRUE(sound.enabled) << c.what;
        EXPECT_FALSE(sound.hasSample()) << c.what;
        sound.play();
        EXPECT_EQ(sound.getChannel(), soundsystem::noChannel) << c.what;
        sound.playLooped();
        sound.setVolume(255);
        sound.setFrequency(22050);
        sound.stop();
    }
    pause(300);
    const std::vector<Stretch> heard = listen();
    EXPECT_TRUE(heard.empty()) << describe(heard);
    EXPECT_GT(Recording(heard::outputFile()).seconds(), 0.2) << "the output was written";
}

TEST_F(SoundHeard, SecondInitKeepsTheSystemAndItsSoundsRunning) {
    Sound music, later;
    music.load(tone("music.wav", 441.0, 0.1).c_str());
    later.load(tone("later.wav", 882.0, 0.3).c_str());
    music.playLooped();
    pause(200);

    CaptureStdout();
    EXPECT_TRUE(initSound());
    std::fflush(stdout);
    EXPECT_EQ(GetCapturedStdout(), "");
    pause(200);
    EXPECT_TRUE(soundsystem::isPlaying(music.getChannel()));
    music.stop();
    pause(150);
    later.play();  // loaded before the second initSound
    pause(450);

    const std::vector<Stretch> heard = listen();
    ASSERT_EQ(heard.size(), 2u) << describe(heard);
    EXPECT_NEAR(heard[0].length(), 0.4, 0.1) << "the loop went on through initSound";
    EXPECT_NEAR(heard[0].tone, 441.0, 441.0 * 0.01);
    EXPECT_NEAR(heard[1].length(), 0.3, 0.08);
    EXPECT_NEAR(heard[1].tone, 882.0, 882.0 * 0.01);
}

// Not a SoundHeard: here the output cannot be opened. The wave writer stands for the sound
// card; a folder where its file should go makes opening the device fail.
TEST(SoundWithoutDevice, FailedInitReportsOnceAndEveryCallIsHarmless) {
    testsupport::TempDir dir;
    const std::string good = dir.file("good.wav");
    heard::writeTone(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 441.0, 0.5);
    std::filesystem::remove(heard::outputFile());
    std::filesystem::create_directory(heard::outputFile());

    CaptureStdout();
    const bool started = initSound();
    Sound quiet, missing;
    quiet.load(good.c_str());
    missing.load(dir.file("missing.wav").c_str());
    std::fflush(stdout);
    EXPECT_FALSE(started);
    EXPECT_EQ(GetCapturedStdout(),
              "[ERROR] Could not initialise fmod\n"
              "[ERROR] could not open file\n")
        << "a good file is only checked, a missing one still reported";
    EXPECT_TRUE(quiet.enabled);
    EXPECT_TRUE(missing.enabled);

    for (Sound* sound : {&quiet, &missing}) {
        sound->play();
        EXPECT_EQ(sound->getChannel(), soundsystem::noChannel);
        sound->playLooped();
        sound->setVolume(100);
        sound->setFrequency(22000);
        sound->stop();
    }
    closeSound();
    closeSound();

    std::filesystem::remove(heard::outputFile());
    EXPECT_TRUE(initSound()) << "with the output back, the system starts";
    closeSound();
}

}  // namespace
