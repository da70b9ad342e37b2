// One soak run: the real game started on the current X display, walked through the menu
// into a two-player match on each shipped map with each rover type in turn, both players
// on seeded random keys until the match ends with a winner or a draw, back to the menu,
// again, until the time is up. Then Escape, given in the menu, must end it with status 0.
// The console must stay free of sanitizer reports and GL errors, resident memory must
// stay flat over the second half of a game's play, and every match must end by itself.
// Memory is sampled while matches are played: the menu that opens after a match builds
// its own things while freed match memory is still held, a step that is no leak.
//
// A game lives for its maps' share of the run but at least kMinLifeSeconds (its memory
// trend needs the time); the match under way when that is used up is played to its end,
// then the game is ended from the menu, judged, and a new game goes on with the next map.
// A match still running after kMatchLimitSeconds fails the run. A short run is one game
// on the first map.
#pragma once

#include "ConsoleScan.h"
#include "GameProcess.h"
#include "KeyPlan.h"
#include "RssTrend.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SoakSettings {
    std::string game;      // path of the game binary
    double seconds = 120;  // length of the run
    unsigned seed = 1;
    std::string consoleFile;  // where the game's console goes
};

class SoakRun {
public:
    static constexpr double kMinLifeSeconds = 120;
    static constexpr double kMatchLimitSeconds = 900;

    explicit SoakRun(SoakSettings settings);
    // Plays the run and prints the summary; true when the verdict is a pass.
    bool run();

private:
    struct Match {
        int map = 0, rover0 = 0, rover1 = 0;
        double startedAt = 0, seconds = 0;
        int winner = -1;  // -1: no winner (a draw, or the match did not end)
        bool draw = false;
        int putBacks = 0;  // rovers the game put back at their start
        bool ended() const { return winner >= 0 || draw; }
    };

    // One game process from start to exit.
    struct Life {
        double startedAt = 0, endsAt = 0;
        double playedUntil = 0;      // the end of its last match
        std::vector<RssSample> rss;  // seconds from the start of this life, during matches
        int exitStatus = 0;
    };

    double elapsed() const;
    void pause(int ms);
    void poll();
    void take(const std::string& line);
    void keys(const std::vector<KeyChange>& changes);
    void tap(const std::string& key, int times = 1);
    bool startGame();
    double titleDifference();
    void leaveTitle();
    bool walkMenu(Match& match);
    bool playMatch(Match& match);
    void afterMatch();
    bool quitGame();
    bool live(int& matchNumber);
    bool summary();
    bool judgeMemory();
    void writeRssSamples() const;

    SoakSettings settings;
    std::vector<std::string> mapFiles, roverFiles, roverModels;
    std::vector<PlayerKeys> players;
    std::unique_ptr<KeyPlan> plan;
    std::unique_ptr<GameProcess> game;
    std::string window;  // X id of the game's window
    bool titleReferenceMade = false;
    std::chrono::steady_clock::time_point begin;
    double lastSample = -1;
    bool playing = false;  // a match is being played: memory is sampled

    std::vector<Match> matches;
    std::vector<Life> lives;
    std::vector<std::string> reports;  // failing console lines, the first ones kept whole
    int reportCount = 0;
    std::vector<bool> itemTaken;
    int winnerSeen = -1;
    bool drawSeen = false;
    int putBacksSeen = 0;
    std::vector<std::string> modelsSeen;  // rover models loaded since the last menu walk
    std::vector<std::string> problems;    // what went wrong in the run itself
};
