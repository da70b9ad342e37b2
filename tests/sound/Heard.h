// What the sound system actually played. This test program sends OpenAL Soft's output to a
// WAV file through its wave-file writer (set up before the first OpenAL call, since the
// library reads its configuration once); after closeSound the file holds everything mixed
// since the last initSound, and a Recording reads it back. The writer renders in real time,
// so a test shapes its timeline with pauses and looks at audible stretches, not at clock
// times: events land in the file a few tens of milliseconds late.
#pragma once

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
void writeTone(const std::string& path, int format, int rate, int channels, double hz,
               double seconds, double amplitude = 0.5);
void writeNoise(const std::string& path, int rate, double seconds, double amplitude);

void pause(int milliseconds);

}  // namespace heard
