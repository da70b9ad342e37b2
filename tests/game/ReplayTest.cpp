// Replays: a match recorded as it is played and played back in the same process comes out
// bit for bit the same; the file keeps everything that takes; damaged files are refused; and
// the kept replays in tests/game/replays/ still play to the state they recorded.
#include "game/GameTestSupport.h"
#include "game/MatchState.h"
#include "game/Replay.h"
#include "game/ReplayFolder.h"
#include "game/ReplayPlayback.h"
#include "game/ReplayRecorder.h"

#include "app/FrameClock.h"

#include <ode/ode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gametest::Point;

const KeyEvent kUp(int32_t{101}), kAction0(int32_t{105}), kJump0(int32_t{106});
const KeyEvent kForward1('w'), kJump1('e');

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A match played the way the shell plays one, recorded on the way: keys go to the recorder
// and the match, every frame's time to the recorder, the clock and the match.
class RecordedMatch {
public:
    RecordedMatch(RenderSettings& settings, const std::string& level, const std::vector<Seat>& seats, bool realtime,
                  uint32_t physicsSeed, uint64_t computerSeed = 7) {
        ReplayStart start;
        start.date = "2026-12-17 01:02:03";
        start.levelFile = level;
        start.physicsSeed = physicsSeed;
        start.computerSeed = computerSeed;
        start.realtime = realtime;
        start.clock = 1000;
        std::vector<const char*> rovers;
        for (size_t i = 0; i < seats.size(); ++i) {
            rovers.push_back(gametest::kRovers[i]);
            start.players.push_back({gametest::kRovers[i], seats[i], {}});
        }
        dRandSetSeed(physicsSeed);
        game.setSeats(seats, computerSeed);
        console += testsupport::printedBy(
            [&] { game.setup(static_cast<int>(seats.size()), level.c_str(), rovers.data(), settings); });
        game.setRealtime(realtime);
        clock.resetTo(start.clock);
        game.setFrameClock(&clock);
        recorder.begin(start, game);
    }

    void key(const KeyEvent& event, bool pressed) {
        recorder.key(event, pressed);
        game.keyEvent(event, pressed);
    }
    void control(int player, int control, bool pressed) {
        recorder.control(player, control, pressed);
        game.controlEvent(player, control, pressed);
    }
    void tap(const KeyEvent& event) {
        key(event, true);
        key(event, false);
    }
    void frame(int32_t ms) {
        recorder.frame(ms);
        clock.advance(ms);
        console += testsupport::printedBy([&] { game.update(); });
    }
    const Replay& finish() { return recorder.finish(game); }

    Game game;
    FrameClock clock;
    ReplayRecorder recorder;
    std::string console;
};

// Plays the replay into a new match, to its end.
struct PlayedBack {
    PlayedBack(const Replay& replay, RenderSettings& settings) : playback(replay) {
        console = testsupport::printedBy([&] {
            set = playback.setUp(game, settings);
            while (set && playback.playFrame(game)) {}
        });
    }
    Game game;
    ReplayPlayback playback;
    bool set = false;
    std::string console;
};

std::string written(const Replay& replay) {
    std::ostringstream out;
    replay.write(out);
    return out.str();
}

bool readBack(const std::string& text, Replay& replay, std::string& error) {
    std::istringstream in(text);
    return Replay::read(in, replay, error);
}

class ReplayMatch : public gametest::GameFixture {
protected:
    // Player 1 starts 8 units straight ahead of player 0 and 6 from the map's edge; an item
    // lies at each start, so player 0 takes one whenever it stands at its own.
    std::string duel() { return gametest::flatLevel(dir, {{5, 8, 0}, {9, 8, 0}}, {{5, 8, 0.5f}, {9, 8, 0.5f}}); }
};

// Player 1 drives off the map and is put back, jumps and backs up on its controller;
// player 0 jumps, then uses every item it
// takes (balls at player 1, mines that may get itself) until one of them is out, and the
// match runs on to its end. Frames of
// 16 ms with a long one now and then.
TEST_F(ReplayMatch, AScriptedMatchPlaysBackBitForBitAndTwiceTheSame) {
    RecordedMatch match(settings, duel(), {Seat(), Seat()}, false, 42);
    int frame = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) match.frame(frame % 50 == 49 ? 90 : 16);
    };
    match.key(kForward1, true);
    frames(30);
    match.tap(kJump0);
    while (countOf(match.console, "put back") == 0 && frame < 3000) frames(1);
    match.key(kForward1, false);
    match.tap(kJump1);
    // Player 1's controller backs it up a little and lets go.
    match.control(1, Player::Backward, true);
    frames(20);
    match.control(1, Player::Backward, false);
    while (!match.game.isOver() && frame < 20000) {
        frames(25);
        match.tap(kAction0);
    }
    frames(10);
    match.tap(kUp);
    const Replay& recorded = match.finish();
    const std::vector<double> end = matchState(match.game);

    const std::string& c = match.console;
    ASSERT_GT(countOf(c, "hat item aufgenommen"), 2) << c;
    ASSERT_GT(countOf(c, "abgeschossen"), 2) << c;
    ASSERT_GE(countOf(c, "player 1 put back"), 1) << c;
    ASSERT_EQ(countOf(c, "HAT GEWONNEN"), 1) << c;
    ASSERT_TRUE(match.game.isOver());
    const int winner = match.game.getWinner();
    ASSERT_GE(winner, 0);

    // Through the file and back, twice.
    for (int run = 0; run < 2; ++run) {
        Replay replay;
        std::string error;
        ASSERT_TRUE(readBack(written(recorded), replay, error)) << error;
        PlayedBack played(replay, settings);
        ASSERT_TRUE(played.set);
        const std::vector<double> again = matchState(played.game);
        ASSERT_EQ(again.size(), end.size());
        EXPECT_EQ(std::memcmp(again.data(), end.data(), end.size() * sizeof(double)), 0) << "run " << run;
        EXPECT_TRUE(played.playback.endsAsRecorded(played.game)) << "run " << run;
        EXPECT_EQ(played.game.getWinner(), winner);
        EXPECT_TRUE(played.game.isOver());
        EXPECT_EQ(countOf(played.console, "abgeschossen"), countOf(c, "abgeschossen")) << "run " << run;
    }
}

// The frame times decide the steps (and, paced by the wall clock, what is carried from one
// frame to the next): very short, very long and irregular frames play back the same, with
// computers driving both rovers so that every step matters.
TEST_F(ReplayMatch, FrameTimesLongAndShortPlayBackTheSame) {
    const std::vector<int32_t> patterns[] = {
        {16},
        {0, 1, 2, 250, 3, 40, 9, 10, 4, 5, 1000, 6},
        {33, 17, 16, 100, 0, 0, 7},
    };
    const std::string level = duel();
    const Seat cpu{true, ComputerLevel::Hard};
    for (bool realtime : {false, true}) {
        for (const auto& pattern : patterns) {
            RecordedMatch match(settings, level, {cpu, cpu}, realtime, 5, 11);
            for (int i = 0; i < 300; ++i) match.frame(pattern[static_cast<size_t>(i) % pattern.size()]);
            const Replay& recorded = match.finish();
            PlayedBack played(recorded, settings);
            ASSERT_TRUE(played.set);
            const std::vector<double> end = matchState(match.game), again = matchState(played.game);
            ASSERT_EQ(again.size(), end.size());
            EXPECT_EQ(std::memcmp(again.data(), end.data(), end.size() * sizeof(double)), 0)
                << "realtime " << realtime << ", pattern of " << pattern.size();
        }
    }
}

// A playback that differs shows: another physics seed, or a frame time changed by 5 ms.
TEST_F(ReplayMatch, AChangedSeedOrFrameTimeEndsDifferently) {
    RecordedMatch match(settings, duel(), {Seat{true, ComputerLevel::Normal}, Seat()}, false, 3);
    for (int i = 0; i < 300; ++i) match.frame(16);
    const Replay recorded = match.finish();
    Replay seed = recorded;
    seed.start.physicsSeed += 1;
    Replay time = recorded;
    time.ops[10].value += 5;
    for (const Replay* changed : {&seed, &time}) {
        PlayedBack played(*changed, settings);
        ASSERT_TRUE(played.set);
        EXPECT_FALSE(played.playback.endsAsRecorded(played.game));
    }
    PlayedBack same(recorded, settings);
    EXPECT_TRUE(same.playback.endsAsRecorded(same.game));
}

// ------------------------------------------------------------------ the file

Replay smallReplay() {
    Replay replay;
    replay.start.date = "2026-12-17 01:02:03";
    replay.start.levelFile = "/home/a b/level_dunes.opt";
    replay.start.physicsSeed = 4294967295u;
    replay.start.computerSeed = 18446744073709551615ull;
    replay.start.realtime = true;
    replay.start.clock = 1234;
    ReplayPlayerStart person{"data/rover_buggy.opt", Seat(), {}};
    person.bindings[0] = KeyEvent(int32_t{101});
    person.bindings[5] = KeyEvent(' ');
    person.bindings[6] = KeyEvent(static_cast<char>(200));
    replay.start.players = {person, {"data/rover_scout.opt", Seat{true, ComputerLevel::Easy}, {}}};
    replay.ops = {ReplayOp::key(KeyEvent(int32_t{101}), true), ReplayOp::frame(16), ReplayOp::control(1, 6, true),
                  ReplayOp::key(KeyEvent(' '), false), ReplayOp::frame(0)};
    replay.end = {1, false, {0, 3}, 0x0123456789abcdefull};
    return replay;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const Replay replay = smallReplay();
    Replay read;
    std::string error;
    ASSERT_TRUE(readBack(written(replay), read, error)) << error;
    EXPECT_EQ(read.start.date, replay.start.date);
    EXPECT_EQ(read.start.levelFile, replay.start.levelFile);
    EXPECT_EQ(read.start.physicsSeed, replay.start.physicsSeed);
    EXPECT_EQ(read.start.computerSeed, replay.start.computerSeed);
    EXPECT_EQ(read.start.realtime, true);
    EXPECT_EQ(read.start.clock, 1234);
    ASSERT_EQ(read.start.players.size(), 2u);
    EXPECT_TRUE(read.start.players[0].bindings[0].matches(KeyEvent(int32_t{101})));
    EXPECT_TRUE(read.start.players[0].bindings[5].matches(KeyEvent(' ')));
    EXPECT_TRUE(read.start.players[0].bindings[6].matches(KeyEvent(static_cast<char>(200))));
    EXPECT_FALSE(read.start.players[0].bindings[1].matches(read.start.players[0].bindings[1])) << "unset stays unset";
    EXPECT_TRUE(read.start.players[1].seat.computer);
    EXPECT_EQ(read.start.players[1].seat.level, ComputerLevel::Easy);
    EXPECT_EQ(read.start.players[1].roverFile, "data/rover_scout.opt");
    EXPECT_EQ(read.ops, replay.ops);
    EXPECT_EQ(read.end.winner, 1);
    EXPECT_EQ(read.end.points, (std::vector<int>{0, 3}));
    EXPECT_EQ(read.end.stateDigest, replay.end.stateDigest);
    EXPECT_EQ(written(read), written(replay));
}

// Each damaged form of a good file is refused with a reason, never read as something else.
TEST(ReplayFile, DamagedFilesAreRefusedWithAReason) {
    const std::string good = written(smallReplay());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "ends early"},
        {"another file", "forward:[i:101]\n", "not a Rover Rumble replay"},
        {"cut after the header", good.substr(0, good.find("ops ")), "ends early"},
        {"cut in the middle of the ops", good.substr(0, good.find("f 0")), "ends early"},
        {"no end line", good.substr(0, good.find("end ")), "ends early"},
        {"another rules version", replaced("rules 1", "rules 99"), "rules version 99"},
        {"another format", replaced("format 1", "format 2"), "file format 2"},
        {"five players", replaced("players 2", "players 5"), "players"},
        {"a pad of a player who is not there", replaced("c+ 1 6", "c+ 2 6"), "controller"},
        {"a control past jump", replaced("c+ 1 6", "c+ 1 7"), "controller"},
        {"a negative frame", replaced("f 16", "f -16"), "frame time"},
        {"a frame of an hour", replaced("f 16", "f 3600000"), "frame time"},
        {"a character past 255", replaced("k- c32", "k- c256"), "bad key"},
        {"more ops announced", replaced("ops 5", "ops 6"), "unknown line"},
        {"fewer ops announced", replaced("ops 5", "ops 4"), "\"end\" expected"},
        {"a huge op count", replaced("ops 5", "ops 99999999999"), "ops"},
        {"an unknown level", replaced("computer easy", "computer expert"), "level"},
        {"six keys", replaced("keys s101", "keys"), "seven keys"},
        {"a winner who is not there", replaced("winner 1", "winner 2"), "winner"},
        {"a short digest", replaced("0123456789abcdef", "0123"), "digest"},
        {"a clock near its end", replaced("clock 1234", "clock 2147480000"), "clock"},
        {"a seed with a sign", replaced("physics-seed 4294967295", "physics-seed -1"), "seed"},
        {"text after the end", good + "f 16\n", "after the end"},
    };
    for (const auto& c : cases) {
        Replay read;
        std::string error;
        EXPECT_FALSE(readBack(c.text, read, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// The folder from the environment, the name from the date, map and players, and only the
// last 20 kept; a folder that cannot be made is one console line and nothing else.
TEST(ReplayFolder, SavesNamedReplaysAndKeepsTheLastTwenty) {
    testsupport::TempDir dir;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedData = data ? data : "", savedHome = home ? home : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(replayFolder(), dir.path() + "/rover-rumble/replays");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    setenv("HOME", dir.path().c_str(), 1);
    EXPECT_EQ(replayFolder(), dir.path() + "/.local/share/rover-rumble/replays");
    data ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");

    Replay replay = smallReplay();
    EXPECT_EQ(replayFileName(replay), "2026-12-17_01-02-03_dunes_buggy-vs-cpu-scout.replay");
    const std::string folder = dir.file("replays");
    for (int i = 0; i < 23; ++i) {
        replay.start.date = "2026-12-17 01:02:" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        const std::string said = testsupport::printedBy([&] { EXPECT_FALSE(saveReplay(replay, folder).empty()); });
        EXPECT_EQ(said, "") << "saving says nothing itself";
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "2026-12-17_01-02-03_dunes_buggy-vs-cpu-scout.replay");
    Replay read;
    std::string error;
    EXPECT_TRUE(Replay::readFile(folder + "/" + names.back(), read, error)) << error;

    dir.write("blocked", "a file where the folder would be");
    const std::string said =
        testsupport::printedBy([&] { EXPECT_EQ(saveReplay(replay, dir.file("blocked/replays")), ""); });
    EXPECT_EQ(countOf(said, "\n"), 1) << said;
    EXPECT_NE(said.find("Replay not saved"), std::string::npos) << said;
}

// The kept replays were recorded by the game; a change to the physics or the rules makes
// them end differently (raise kRulesVersion and record them anew, saying why in the commit).
TEST_F(ReplayMatch, KeptReplaysPlayToTheStateTheyRecorded) {
    const std::string folder = ROVER_RUMBLE_SOURCE_DIR "/tests/game/replays";
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".replay") continue;
        Replay replay;
        std::string error;
        ASSERT_TRUE(Replay::readFile(entry.path(), replay, error)) << entry.path() << ": " << error;
        PlayedBack back(replay, settings);
        ASSERT_TRUE(back.set) << entry.path();
        EXPECT_TRUE(back.playback.endsAsRecorded(back.game)) << entry.path();
        EXPECT_EQ(back.game.getWinner(), replay.end.winner) << entry.path();
        for (int i = 0; i < back.game.getPlayerCount(); ++i)
            EXPECT_EQ(back.game.getPlayer(i)->getPoints(), replay.end.points[static_cast<size_t>(i)]) << entry.path();
        ++played;
    }
    EXPECT_GE(played, 2);
}

}  // namespace
