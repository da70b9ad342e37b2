// One soak run: the real game started on the current X display, walked through the menu
// into a two-player match on each shipped map with each rover type in turn, both players
// on seeded random keys until a winner, back to the menu, again, until the time is up.
// Then Escape must end it with status 0. The console must stay free of sanitizer reports
// and GL errors, and resident memory must stay flat over the second half of a game's life.
//
// Random hands rarely find enough items to end a match in minutes, so a game lives for
// its maps' share of the run but at least kMinLifeSeconds (its memory trend needs the
// time): when that is used up without a winner it is ended with Escape, judged, and a new
// game goes on with the next map. A short run is one game on the first map.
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
    std::string game;         // path of the game binary
    double seconds = 120;     // length of the run
    unsigned seed = 1;
    std::string consoleFile;  // where the game's console goes
};

class SoakRun {
public:
    static constexpr double kMinLifeSeconds = 120;

    explicit SoakRun(SoakSettings settings);
    // Plays the run and prints the summary; true when the verdict is a pass.
    bool run();

private:
    struct Match {
        int map = 0, rover0 = 0, rover1 = 0;
        double startedAt = 0, seconds = 0;
        int winner = -1;  // -1: no winner before the run ended
    };

    // One game process from start to exit.
    struct Life {
        double startedAt = 0, endsAt = 0;
        std::vector<RssSample> rss;  // seconds from the start of this life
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
    bool playMatch(Match& match, double until);
    void afterWinner();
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

    std::vector<Match> matches;
    std::vector<Life> lives;
    std::vector<std::string> reports;  // failing console lines, the first ones kept whole
    int reportCount = 0;
    std::vector<bool> itemTaken;
    int winnerSeen = -1;
    std::vector<std::string> modelsSeen;  // rover models loaded since the last menu walk
    std::vector<std::string> problems;    // what went wrong in the run itself
};
