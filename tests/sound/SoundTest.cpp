// The game's Sound, heard: every scene plays through OpenAL Soft into a WAV file, and the
// checks look at what came out.
#include "Heard.h"
#include "sound/Sound.h"
#include "sound/SoundSystem.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using heard::kLengthTolerance;
using heard::pause;
using heard::Recording;
using heard::Stretch;

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Fixture for scenes heard through the output file; TearDown calls closeSound, so a scene whose
// ASSERT failed still leaves the system closed for the next test.
class SoundHeard : public testing::Test {
protected:
    void TearDown() override { closeSound(); }

    // One scene from initSound to closeSound; the recording holds that scene alone.
    Recording hear(const std::function<void()>& scene) {
        // This is an EXPECT, not an ASSERT, because gtest's ASSERT cannot be used in a function
        // returning a value; if init fails, the scene still runs and the recording shows what came
        // out.
        EXPECT_TRUE(initSound());
        scene();
        pause(100);  // the writer mixes a little behind the calls
        // The recording is read only after closeSound, so it covers exactly this scene from
        // initSound to closeSound.
        closeSound();
        return Recording(heard::outputFile());
    }

    // Tone files of a whole number of periods, so that they loop cleanly.
    std::string tone(const char* name, double hz = 441.0, double seconds = 1.0, int rate = 22050) {
        // With the defaults, a period is 22050 / 441 = 50 samples and 1 s holds 441 whole periods.
        const std::string path = dir.file(name);
        heard::writeTone(path, kWav16, rate, 1, hz, seconds);
        return path;
    }

    // One sound started by `start` (Sound::play or Sound::playLooped), stopped after `ms` and
    // heard on for `afterMs` (with `stopAgain`, stopped once more at the end); `played` is the
    // time from the start to the stop, by the watch.
    std::vector<Stretch> startAndStop(const std::string& file, void (Sound::*start)(), int ms, double& played,
                                      int afterMs = 200, bool stopAgain = false) {
        // Everything is captured by reference; played is written inside the scene and read by the
        // caller once hear has returned.
        return hear([&] {
                   Sound sound;
                   sound.load(file.c_str());
                   const double begin = watch.seconds();
                   (sound.*start)();
                   pause(ms);
                   sound.stop();
                   // Measured right after the stop, so the heard length is compared with the real
                   // time the sound ran, pause overshoot included.
                   played = watch.seconds() - begin;
                   pause(afterMs);
                   // A second stop with nothing left playing must leave the recording unchanged.
                   if (stopAgain) sound.stop();
               })
            .stretches();
    }

    // The level of the 441 Hz tone file played once at full volume.
    double fullLevel() {
        // A 0.3 s file and a 300 ms pause, so it plays out inside the scene as one stretch.
        const std::string file = tone("reference.wav", 441.0, 0.3);
        const std::vector<Stretch> heard = hear([&] {
                                               Sound reference;
                                               reference.load(file.c_str());
                                               reference.play();
                                               pause(300);
                                           }).stretches();
        // Gives 0 unless exactly one stretch was heard; callers ASSERT the level is above 0.1, so
        // a broken reference stops the test before any ratio is taken against it.
        return heard.size() == 1 ? heard[0].level : 0.0;
    }

    testsupport::TempDir dir;
    heard::Stopwatch watch;
};

// Formats each stretch's bounds, level and tone for failure messages.
std::string describe(const std::vector<Stretch>& stretches) {
    std::string text;
    char line[128];
    for (const Stretch& s : stretches) {
        std::snprintf(line, sizeof line, "[%.3f s .. %.3f s, level %.4f, %.1f Hz] ", s.start, s.end, s.level, s.tone);
        text += line;
    }
    return text;
}

// Tone and level of the last `seconds` of a stretch, where it ended by a stop or on its own.
struct Ending {
    double tone;
    double level;
};

Ending endingOf(const Recording& recording, const Stretch& stretch, double seconds) {
    // The window ends 30 ms before the stretch end to skip the cut-off edge; for example, seconds
    // 0.25 and an end of 3.0 measure 2.75 s to 2.97 s.
    const double from = stretch.end - seconds, to = stretch.end - 0.03;
    return Ending{recording.tone(from, to), recording.level(from, to)};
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
    // The expected tone is the file's own tone, so a file played at the wrong rate would be heard
    // shifted; for example, the 11025 Hz file treated as 22050 Hz would come out at 661.5 Hz.
    const FormatCase cases[] = {
        {"16-bit mono WAV", "mono.wav", kWav16, 22050, 1, 441.0},
        {"16-bit stereo WAV", "stereo.wav", kWav16, 44100, 2, 882.0},
        {"8-bit WAV", "eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1, 661.5},
        {"float WAV", "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 11025, 1, 330.75},
        {"MP3", "music.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1, 551.25},
    };
    // The first case, mono WAV, sets the reference level, and the other mono cases must come
    // within 25% of it.
    double monoLevel = 0.0;
    for (const FormatCase& c : cases) {
        heard::writeTone(dir.file(c.name), c.format, c.rate, c.channels, c.hz, 0.25);
        const Recording recording = hear([&] {
            Sound sound;
            sound.load(dir.file(c.name).c_str());
            EXPECT_TRUE(sound.hasSample()) << c.what;
            sound.play();
            pause(350);
        });
        // Whatever the file's rate, the output is written at the mixing rate.
        EXPECT_EQ(recording.rate(), 44000) << "the mixing rate";
        const std::vector<Stretch> heard = recording.stretches();
        ASSERT_EQ(heard.size(), 1u) << c.what << ": " << describe(heard);
        EXPECT_NEAR(heard[0].tone, c.hz, c.hz * 0.01) << c.what;
        EXPECT_NEAR(heard[0].length(), 0.25, 0.1) << c.what;  // MP3 adds some padding
        if (monoLevel == 0.0) monoLevel = heard[0].level;
        if (c.channels == 1) {  // a stereo file is not panned, so it comes out louder
            EXPECT_NEAR(heard[0].level, monoLevel, monoLevel * 0.25) << c.what;
        }
    }
}

TEST_F(SoundHeard, LoopKeepsSoundingUntilStop) {
    const std::string file = tone("short.wav", 441.0, 0.1);
    double looped = 0.0;
    // A 0.1 s tone looped for 500 ms must be one stretch as long as the measured time, not 0.1 s.
    const std::vector<Stretch> heard = startAndStop(file, &Sound::playLooped, 500, looped);
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    EXPECT_NEAR(heard[0].length(), looped, kLengthTolerance) << "a 0.1 s sample looped";
    EXPECT_NEAR(heard[0].tone, 441.0, 441.0 * 0.01);
}

// Long files play from the file while they sound, a quarter second at a time; here every
// file over half a second does. What is heard must be the whole file, its loop and its stop,
// also past the first two seconds that are queued at the start.
struct StreamCase {
    const char* what;
    const char* name;
    int format;
    double fileSeconds;
    bool looped;
    int stopAfterMs;  // 0: not stopped, it plays out
};

TEST_F(SoundHeard, StreamedFileSoundsWholeLoopsAndStops) {
    const StreamCase cases[] = {
        {"WAV played out", "out.wav", kWav16, 3.0, false, 0},
        {"MP3 played out", "out.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2.5, false, 0},
        {"WAV looped round three times", "loop.wav", kWav16, 0.8, true, 2600},
        {"MP3 looped", "loop.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.8, true, 1800},
        {"WAV stopped early", "stop.wav", kWav16, 3.0, false, 400},
    };
    // A guard object lowers the streaming threshold to 0.5 s for this test and sets it to 10 on
    // the way out, even when an ASSERT ends the test early.
    struct StreamShortFiles {
        StreamShortFiles() { soundsystem::streamFilesLongerThan(0.5); }
        ~StreamShortFiles() { soundsystem::streamFilesLongerThan(10); }
    } streamShortFiles;
    for (const StreamCase& c : cases) {
        heard::writeTone(dir.file(c.name), c.format, 22050, 1, 441.0, c.fileSeconds);
        // Played-out cases keep the file length as the expected heard length; stopped cases
        // overwrite it with the measured time.
        double played = c.fileSeconds;
        bool soundingAtEnd = true;
        const std::vector<Stretch> heard = hear([&] {
                                               Sound sound;
                                               sound.load(dir.file(c.name).c_str());
                                               const double start = watch.seconds();
                                               if (c.looped)
                                                   sound.playLooped();
                                               else
                                                   sound.play();
                                               if (c.stopAfterMs > 0) {
                                                   pause(c.stopAfterMs);
                                                   // Checked just before the stop: a stopped or looped
                                                   // stream must still be sounding then, even 2.6 s in,
                                                   // past the first two seconds queued at the start.
                                                   soundingAtEnd = soundsystem::isPlaying(sound.getChannel());
                                                   sound.stop();
                                                   played = watch.seconds() - start;
                                               } else {
                                                   // Waits the file length plus 400 ms, so a played-out
                                                   // stream has ended and isPlaying must then be false.
                                                   pause(static_cast<int>(c.fileSeconds * 1000) + 400);
                                                   soundingAtEnd = soundsystem::isPlaying(sound.getChannel());
                                               }
                                               pause(200);
                                           }).stretches();
        ASSERT_EQ(heard.size(), 1u) << c.what << ": " << describe(heard);
        EXPECT_NEAR(heard[0].length(), played, kLengthTolerance + 0.1) << c.what;  // MP3 adds padding
        EXPECT_NEAR(heard[0].tone, 441.0, 441.0 * 0.01) << c.what;
        // For example, the 0.8 s WAV looped for 2600 ms passes the loop point three times and must
        // still be one unbroken 441 Hz stretch.
        EXPECT_EQ(soundingAtEnd, c.stopAfterMs > 0) << c.what << ": sounding until stopped, over once played out";
    }
}

// The match music is started with a plain play; the file itself asks to repeat.
TEST_F(SoundHeard, FileMarkedAsLoopRepeatsOnPlainPlay) {
    const std::string file = dir.file("marked.wav");
    {
        // The file is written by hand to add an instrument chunk whose single forward loop spans
        // all 2205 frames; the loop start stays 0 from the zeroed struct.
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = kWav16;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> frames(2205);  // 0.1 s of 441 Hz: a whole number of periods
        for (size_t i = 0; i < frames.size(); ++i) {
            // An amplitude of 16000, about half of full 16-bit scale, so the tone does not clip.
            frames[i] = static_cast<short>(16000 * std::sin(2 * M_PI * 441.0 * i / 22050.0));
        }
        SF_INSTRUMENT instrument{};
        instrument.basenote = 60;
        instrument.velocity_hi = 127;
        instrument.key_hi = 127;
        instrument.loop_count = 1;
        instrument.loops[0].mode = SF_LOOP_FORWARD;
        instrument.loops[0].end = static_cast<unsigned>(frames.size());
        // sf_command must accept the instrument data, or the file would carry no loop and the test
        // would be measuring nothing.
        ASSERT_EQ(sf_command(f, SFC_SET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
        sf_writef_short(f, frames.data(), static_cast<sf_count_t>(frames.size()));
        sf_close(f);
    }
    double played = 0.0;
    // A plain play for 500 ms must follow the loop mark in the file, so the heard length matches
    // the stop, not 0.1 s.
    const std::vector<Stretch> heard = startAndStop(file, &Sound::play, 500, played);
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    EXPECT_NEAR(heard[0].length(), played, kLengthTolerance) << "a 0.1 s sample marked as a loop";
}

TEST_F(SoundHeard, StopSilencesALongSound) {
    const std::string file = tone("long.wav", 441.0, 2.0);
    double played = 0.0;
    // Stopped again at the end, when nothing is left to stop.
    const std::vector<Stretch> heard = startAndStop(file, &Sound::play, 250, played, 400, true);
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    EXPECT_NEAR(heard[0].length(), played, kLengthTolerance) << "a 2 s sample stopped early";
}

struct VolumeCase {
    int volume;
    double gain;  // 0: nothing to hear
};

// The expected gain is volume / 255, so 128 gives about 0.502; 900 counts as full and -20 as
// silence.
TEST_F(SoundHeard, VolumeScalesTheLevel) {
    const VolumeCase cases[] = {
        {255, 1.0}, {128, 128.0 / 255}, {64, 64.0 / 255}, {0, 0.0}, {900, 1.0}, {-20, 0.0},
    };
    const double full = fullLevel();
    ASSERT_GT(full, 0.1);
    const std::string file = tone("tone.wav");
    for (const VolumeCase& c : cases) {
        const std::vector<Stretch> heard = hear([&] {
                                               Sound sound;
                                               sound.load(file.c_str());
                                               sound.play();
                                               // The volume is set after play, so it must reach the
                                               // channel that is already sounding.
                                               sound.setVolume(c.volume);
                                               pause(300);
                                           }).stretches();
        // A gain of 0 means no stretch may be heard at all, not just a quiet one.
        if (c.gain == 0.0) {
            EXPECT_TRUE(heard.empty()) << "volume " << c.volume << ": " << describe(heard);
            continue;
        }
        ASSERT_EQ(heard.size(), 1u) << "volume " << c.volume << ": " << describe(heard);
        EXPECT_NEAR(heard[0].level / full, c.gain, 0.05) << "volume " << c.volume;
    }
}

struct FrequencyCase {
    const char* what;
    int sampleRate;
    int frequency;
    double hz;  // of the 441 Hz tone as heard
};

// The heard tone is 441 × frequency / file rate: 22000 gives 440, 200000 gives 4000, -44100 is
// taken as 44100 and gives 882, and the 44100 Hz file at 22050 gives 220.5.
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
    const std::string at22050 = tone("22050.wav", 441.0, 1.0, 22050);
    const std::string at44100 = tone("44100.wav", 441.0, 1.0, 44100);
    for (const FrequencyCase& c : cases) {
        const std::vector<Stretch> heard = hear([&] {
                                               Sound engine;
                                               engine.load((c.sampleRate == 22050 ? at22050 : at44100).c_str());
                                               // Looped, so the tone lasts the whole 300 ms
                                               // whatever the speed.
                                               engine.playLooped();
                                               engine.setFrequency(c.frequency);
                                               pause(300);
                                           }).stretches();
        ASSERT_EQ(heard.size(), 1u) << c.what << ": " << describe(heard);
        // A tolerance of 0.15% (about 0.66 Hz at 441) is tight enough to tell 440 from 441.
        EXPECT_NEAR(heard[0].tone, c.hz, c.hz * 0.0015) << c.what;
    }
}

TEST_F(SoundHeard, DisabledSoundStartsNothingAndKeepsItsChannel) {
    const std::string file = tone("short.wav", 441.0, 0.1);
    const std::vector<Stretch> heard = hear([&] {
                                           Sound sound;
                                           sound.load(file.c_str());
                                           sound.play();
                                           // The channel from the enabled play; it has ended by
                                           // the time enabled is cleared.
                                           const int32_t channel = sound.getChannel();
                                           pause(300);  // it has ended
                                           // enabled is a public field; while it is false, play
                                           // and playLooped must start nothing and leave
                                           // getChannel as it was.
                                           sound.enabled = false;
                                           sound.play();
                                           sound.playLooped();
                                           EXPECT_EQ(sound.getChannel(), channel);

                                           // A sound that was never played while enabled keeps
                                           // kNoChannel.
                                           Sound neverOn;
                                           neverOn.load(file.c_str());
                                           neverOn.enabled = false;
                                           neverOn.playLooped();
                                           EXPECT_EQ(neverOn.getChannel(), soundsystem::kNoChannel);
                                           pause(300);
                                       }).stretches();
    ASSERT_EQ(heard.size(), 1u) << "only the enabled play: " << describe(heard);
    EXPECT_NEAR(heard[0].length(), 0.1, 0.05);
}

TEST_F(SoundHeard, DisabledSoundIgnoresStopButTakesVolumeAndFrequency) {
    const double full = fullLevel();
    ASSERT_GT(full, 0.1);
    const std::string file = tone("tone.wav");
    double played = 0.0;
    const std::vector<Stretch> heard = hear([&] {
                                           Sound sound;
                                           sound.load(file.c_str());
                                           const double start = watch.seconds();
                                           sound.playLooped();
                                           // Disabled after the loop has started: stop is ignored,
                                           // but volume and frequency still reach the channel.
                                           sound.enabled = false;
                                           sound.stop();
                                           sound.setVolume(64);
                                           sound.setFrequency(44100);
                                           pause(400);
                                           // The loop is still sounding 400 ms later, so the
                                           // disabled stop did nothing.
                                           EXPECT_TRUE(soundsystem::isPlaying(sound.getChannel()));
                                           sound.enabled = true;
                                           sound.stop();
                                           played = watch.seconds() - start;
                                           EXPECT_FALSE(soundsystem::isPlaying(sound.getChannel()));
                                           pause(200);
                                       }).stretches();
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    EXPECT_NEAR(heard[0].length(), played, kLengthTolerance) << "the disabled stop did nothing";
    EXPECT_NEAR(heard[0].level / full, 64.0 / 255, 0.05) << "volume set while disabled";
    // 44100 on a 22050 Hz file doubles the 441 Hz tone.
    EXPECT_NEAR(heard[0].tone, 882.0, 882.0 * 0.01) << "frequency set while disabled";
}

// Noise, so that two voices of one sample add up to sqrt(2) times the level wherever they
// overlap. The first voice plays its 2 s to the end; the stop comes in the middle.
TEST_F(SoundHeard, TwoPlaysOverlapAndStopEndsOnlyTheSecond) {
    const std::string noise = dir.file("noise.wav");
    heard::writeNoise(noise, 22050, 2.0, 0.3);
    const Recording recording = hear([&] {
        Sound sound;
        sound.load(noise.c_str());
        sound.play();
        // Kept before the second play, which makes getChannel report the new channel.
        const int32_t first = sound.getChannel();
        pause(600);
        sound.play();
        const int32_t second = sound.getChannel();
        // The second play takes a new slot instead of restarting the first voice.
        EXPECT_NE(soundsystem::slotOf(first), soundsystem::slotOf(second));
        pause(600);
        // stop acts only on the most recent channel.
        sound.stop();
        EXPECT_TRUE(soundsystem::isPlaying(first));
        EXPECT_FALSE(soundsystem::isPlaying(second));
        pause(1000);
    });
    const std::vector<Stretch> heard = recording.stretches();
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    const Stretch& s = heard[0];
    // The second voice runs from 0.6 s to 1.2 s inside the first voice's 2 s, so the whole
    // recording is one stretch of 2 s.
    EXPECT_NEAR(s.length(), 2.0, 0.05) << "the first voice plays out, and only it";

    // Windows of 0.2 s: one right after the start with one voice, one at the end after the stop,
    // and a sliding one moved in 0.05 s steps to find the overlap.
    const double window = 0.2;
    const double alone = recording.level(s.start + 0.03, s.start + 0.03 + window);
    const double end = recording.level(s.end - 0.03 - window, s.end - 0.03);
    double loudest = 0.0;
    for (double at = s.start; at + window < s.end; at += 0.05) {
        loudest = std::max(loudest, recording.level(at, at + window));
    }
    EXPECT_NEAR(loudest / alone, std::sqrt(2.0), 0.15) << "two voices at once";
    EXPECT_NEAR(end / alone, 1.0, 0.1) << "one voice after the stop";
}

TEST_F(SoundHeard, StaleHandleLeavesTheReusedChannelAlone) {
    const double full = fullLevel();
    ASSERT_GT(full, 0.1);
    const std::string low = tone("low.wav", 441.0, 1.0);
    const std::string blip = tone("blip.wav", 441.0, 0.1);
    const std::string high = tone("high.wav", 882.0, 1.0);
    // Holds references to the file strings above, which outlive the loop.
    struct StaleCase {
        const char* what;
        const std::string& file;
        bool stopIt;
    };
    // The low tone is stopped at 150 ms; the 0.1 s blip has ended by then on its own.
    const StaleCase cases[] = {{"stopped", low, true}, {"ended", blip, false}};
    for (const StaleCase& c : cases) {
        double highPlayed = 0.0;
        const Recording recording = hear([&] {
            Sound before, after;
            before.load(c.file.c_str());
            after.load(high.c_str());
            before.play();
            pause(150);
            if (c.stopIt) before.stop();
            pause(200);
            const double start = watch.seconds();
            after.play();
            // The new play must reuse the freed slot, so before.getChannel() is now a stale handle
            // to the slot that after is using.
            EXPECT_EQ(soundsystem::slotOf(after.getChannel()), soundsystem::slotOf(before.getChannel())) << c.what;
            // Each call through the stale handle must leave after's sound unmuted, unshifted and
            // still playing.
            before.setVolume(0);
            before.setFrequency(88200);
            before.stop();
            pause(400);
            after.stop();
            highPlayed = watch.seconds() - start;
        });
        const std::vector<Stretch> heard = recording.stretches();
        ASSERT_FALSE(heard.empty()) << c.what;
        // The last 0.25 s of the last stretch must be the 882 Hz tone at full level, untouched by
        // the stale calls.
        const Ending ending = endingOf(recording, heard.back(), 0.25);
        EXPECT_NEAR(ending.tone, 882.0, 882.0 * 0.01) << c.what << ": " << describe(heard);
        EXPECT_NEAR(ending.level / full, 1.0, 0.1) << c.what;
        EXPECT_GT(heard.back().length(), highPlayed - kLengthTolerance) << c.what;
    }
}

struct BadFileCase {
    const char* what;
    const char* name;
    std::string bytes;
};

TEST_F(SoundHeard, UnreadableFileIsReportedAndSilent) {
    std::string header;
    {
        FILE* f = std::fopen(tone("good.wav").c_str(), "rb");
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
    const Recording recording = hear([&] {
        for (const BadFileCase& c : cases) {
            // The missing case writes nothing; the others write their bytes, the empty case as a
            // zero-byte file.
            const std::string path = std::string(c.what) == "missing" ? dir.file(c.name) : dir.write(c.name, c.bytes);
            Sound sound;
            // Each bad file prints exactly this one message, leaves enabled true and loads no
            // sample.
            EXPECT_EQ(testsupport::printedBy([&] { sound.load(path.c_str()); }), "[ERROR] could not open file\n")
                << c.what;
            EXPECT_TRUE(sound.enabled) << c.what;
            EXPECT_FALSE(sound.hasSample()) << c.what;
            // Every call after a refused load must be harmless and start nothing.
            sound.play();
            EXPECT_EQ(sound.getChannel(), soundsystem::kNoChannel) << c.what;
            sound.playLooped();
            sound.setVolume(255);
            sound.setFrequency(22050);
            sound.stop();
        }
        pause(200);
    });
    EXPECT_TRUE(recording.stretches().empty()) << describe(recording.stretches());
    // A recording longer than 0.2 s shows the output was written, so the empty stretch list means
    // silence rather than a missing file.
    EXPECT_GT(recording.seconds(), 0.2) << "the output was written";
}

TEST_F(SoundHeard, SecondInitKeepsTheSystemAndItsSoundsRunning) {
    const std::string musicFile = tone("music.wav", 441.0, 0.1);
    const std::string laterFile = tone("later.wav", 882.0, 0.3);
    double musicPlayed = 0.0;
    const Recording recording = hear([&] {
        Sound music, later;
        music.load(musicFile.c_str());
        later.load(laterFile.c_str());
        const double start = watch.seconds();
        music.playLooped();
        pause(300);
        // A second initSound while running prints nothing and returns true.
        EXPECT_EQ(testsupport::printedBy([] { EXPECT_TRUE(initSound()); }), "");
        pause(300);
        EXPECT_TRUE(soundsystem::isPlaying(music.getChannel()));
        music.stop();
        musicPlayed = watch.seconds() - start;
        pause(200);
        later.play();  // loaded before the second initSound
        pause(400);
    });
    const std::vector<Stretch> heard = recording.stretches();
    ASSERT_FALSE(heard.empty());
    const Stretch& first = heard.front();
    // The first 0.22 s of the first stretch must be the 441 Hz music from before the second init.
    EXPECT_NEAR(recording.tone(first.start + 0.03, first.start + 0.25), 441.0, 441.0 * 0.01)
        << "the music from before is still in the file";
    EXPECT_GT(first.length(), musicPlayed - kLengthTolerance) << "it looped through initSound";
    // The last stretch ends on the 882 Hz tone of the sound loaded before the second init.
    EXPECT_NEAR(endingOf(recording, heard.back(), 0.2).tone, 882.0, 882.0 * 0.01)
        << "a sample loaded before plays after";
}

// Not a SoundHeard scene: here the output cannot be opened. The wave writer stands for the
// sound card, and a folder where its file should go makes opening the device fail.
TEST(SoundWithoutDevice, FailedInitReportsOnceAndEveryCallIsHarmless) {
    testsupport::TempDir dir;
    const std::string good = dir.file("good.wav");
    heard::writeTone(good, kWav16, 22050, 1, 441.0, 0.5);
    // Replaces the output file with a folder, so opening the output device fails.
    std::filesystem::remove(heard::outputFile());
    std::filesystem::create_directory(heard::outputFile());

    // Preset to true, so the EXPECT_FALSE below shows that initSound itself returned false.
    bool started = true;
    Sound quiet, missing;
    const std::string printed = testsupport::printedBy([&] {
        started = initSound();
        quiet.load(good.c_str());
        missing.load(dir.file("missing.wav").c_str());
    });
    EXPECT_FALSE(started);
    // The two messages in this exact order: the failed init, then the missing file; the good file
    // prints nothing.
    EXPECT_EQ(printed,
              "[ERROR] Could not initialise fmod\n"
              "[ERROR] could not open file\n")
        << "a good file is only checked, a missing one still reported";
    EXPECT_TRUE(quiet.enabled);
    EXPECT_TRUE(missing.enabled);

    // Neither sound has a channel, and every call on it must do nothing.
    for (Sound* sound : {&quiet, &missing}) {
        sound->play();
        EXPECT_EQ(sound->getChannel(), soundsystem::kNoChannel);
        sound->playLooped();
        sound->setVolume(100);
        sound->setFrequency(22000);
        sound->stop();
    }
    // closeSound after a failed init, and twice in a row, must be harmless.
    closeSound();
    closeSound();

    // Removes the folder so the output can be opened again, here and in later tests.
    std::filesystem::remove(heard::outputFile());
    EXPECT_TRUE(initSound()) << "with the output back, the system starts";
    closeSound();
}

}  // namespace
