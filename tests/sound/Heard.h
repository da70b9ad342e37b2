// What the sound system actually played. This test program sends OpenAL Soft's output to a
// WAV file through its wave-file writer (set up before the first OpenAL call, since the
// library reads its configuration once). Each device open starts the file afresh, so after
// closeSound it holds exactly what was mixed since the last initSound, and a Recording reads
// it back.
//
// The writer renders in real time on its own thread. On a busy machine that thread can fall
// a tenth of a second or more behind and then catch up, which stretches or shrinks what is
// heard between two calls, even the silence between two sounds. Tests therefore play one
// scene per initSound, compare lengths with a Stopwatch and a generous tolerance, and look
// at sound near the natural start or end of a stretch rather than at clock times.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace heard {

const std::string& outputFile();

// One run of sound between silences, in seconds from the start of the file. Level (RMS) and
// tone (Hz, from rising zero crossings) are measured away from the edges.
struct Stretch {
    double start;
    double end;
    double level;
    double tone;
    double length() const { return end - start; }
};

class Recording {
public:
    explicit Recording(const std::string& file);

    int rate() const { return sampleRate; }
    double seconds() const;
    std::vector<Stretch> stretches() const;
    double level(double from, double to) const;
    double tone(double from, double to) const;

private:
    size_t frameAt(double seconds) const;

    std::vector<float> mono;  // the channels averaged
    int sampleRate = 0;
};

// Fixtures, written with libsndfile. A tone file of a whole number of periods loops cleanly.
void writeTone(const std::string& path, int format, int rate, int channels, double hz, double seconds,
               double amplitude = 0.5);
void writeNoise(const std::string& path, int rate, double seconds, double amplitude);

void pause(int milliseconds);

// Seconds since it was made, to compare the length of what was heard with the time that
// really passed between two calls.
class Stopwatch {
public:
    Stopwatch();
    double seconds() const;

private:
    std::chrono::steady_clock::time_point origin;
};

// How far a length heard may stray from the time measured between the calls.
constexpr double kLengthTolerance = 0.15;

}  // namespace heard
