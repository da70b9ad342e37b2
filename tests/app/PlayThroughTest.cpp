// The real game played through on a private X display with xdotool: the menu's screens
// with the shipped data into a match, and a match that ends going back to the menu.
// Every screen is captured (import) and compared with the pictures it should show.
#include "PrivateDisplay.h"
#include "support/DataFolder.h"
#include "support/LevelFiles.h"

#include "game/Replay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace {

using testsupport::TempDir;

const std::string kGame = ROVER_TEST_BINARY_DIR "/rover-rumble";
const std::string kData = ROVER_RUMBLE_SOURCE_DIR "/data/";

// The map preview and the rover frames on the 1024 x 768 window, in image rows from the top.
const std::string kMapPreview = "700x350+250+268";
const std::string kUpperFrame = "512x241+409+268";
const std::string kLowerFrame = "512x241+409+536";
// The screens' headings above the previews.
const std::string kMapHeading = "1024x200+0+0";
const std::string kRoverHeading = "1024x95+0+0";

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A flat 32 x 32 map for two, the rovers 8 apart, player 1 straight ahead of player 0,
// with an item lying at each start position: taken at once, used with the action key,
// spawned again on the spot.
void writeFlatMap(testsupport::DataFolder& folder) {
    folder.write("flat_height.txt", testsupport::heightText(7, 7));
    folder.write("flat.opt",
                 testsupport::levelText(
                     {32, 1, 7, 7, "data/flat_height.txt", {{3, 4, 0}, {5, 4, 0}}, {{3, 4, 0.5f}, {5, 4, 0.5f}}}));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The map a fuzzer found: one of its heights is too large for the physics library.
void writeBrokenMap(testsupport::DataFolder& folder) {
    const std::string kept =
        readFile(ROVER_RUMBLE_SOURCE_DIR "/tests/terrain/regressions/terrain-heightfield-assert.map");
    const std::string separator = "\n%%height%%\n";
    const size_t split = kept.find(separator);
    std::string level = kept.substr(0, split);
    level.replace(level.find("height.txt"), 10, "data/broken_height.txt");
    folder.write("broken.opt", level);
    folder.write("broken_height.txt", kept.substr(split + separator.size()));
}

std::vector<std::string> replaysIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        files.push_back(it->path().string());
    return files;
}

class PlayThrough : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(x.name().empty()) << "Xvfb did not start"; }

    void start(const std::string& cwd, std::vector<std::string> arguments = {}) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
        arguments.insert(arguments.begin(), kGame);
        game = std::make_unique<ChildProcess>(
            arguments, cwd,
            std::vector<std::string>{"DISPLAY=" + x.name(), asanOptions, "XDG_DATA_HOME=" + scratch.file("share")},
            scratch.file("game.out"));
        std::string id;
        pollUntil(kStartupTimeoutMs, [&] {
            id = sh("xdotool search --name 'rover-rumble$'");
            return !id.empty() || !game->running();
        });
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty()) << game->output();
        sh("xdotool windowfocus --sync " + window);
    }

    // A shell command line on the private display; its output with errors, from the last
    // command.
    std::string sh(const std::string& commands) {
        return x.run("export DISPLAY=" + x.name() + "; " + commands + " 2>&1; true");
    }

    // One press and one release, then time for a few frames.
    void tap(const std::string& key) {
        sh("xdotool keydown " + key + "; sleep 0.15; xdotool keyup " + key + "; sleep 0.6");
    }

    // With ROVER_SHOTS set to a folder, the screenshots are kept there to be looked at.
    std::string shot(const std::string& name) {
        const std::string file = scratch.file(name + ".png");
        sh("import -window " + window + " " + file);
        const char* keep = std::getenv("ROVER_SHOTS");
        if (keep && *keep) sh("cp " + file + " " + keep + "/");
        return file;
    }

    // A shipped picture as it fills the 1024 x 768 window (its rows are stored bottom first).
    std::string reference(const std::string& picture) {
        const std::string file = scratch.file("ref-" + picture + ".png");
        sh("convert " + kData + picture + ".tga -flip -resize '1024x768!' " + file);
        return file;
    }

    // Normalised root-mean-square difference of the same region of two images, 0 to 1.
    double difference(const std::string& a, const std::string& b, const std::string& region = "1024x768+0+0") {
        const std::string out =
            sh("compare -metric RMSE '" + a + "[" + region + "]' '" + b + "[" + region + "]' null:");
        std::smatch m;
        if (!std::regex_search(out, m, std::regex(R"(\(([0-9.e+-]+)\))"))) return -1;
        return std::stod(m[1]);
    }

    // Standard deviation of the grey values in a region, 0 to 1: 0 for a plain colour.
    double spread(const std::string& image, const std::string& region) {
        const std::string out =
            sh("convert '" + image + "[" + region + "]' -colorspace Gray -format '%[fx:standard_deviation]' info:");
        try {
            return std::stod(out);
        } catch (...) {
            return -1;
        }
    }

    // Screenshots until one passes the check (a busy machine may take a while to draw the
    // next screen); the last one taken either way.
    template <typename Check>
    std::string shotWhen(const std::string& name, Check check, int timeoutMs = 20000) {
        std::string file;
        pollUntil(timeoutMs, [&] {
            file = shot(name);
            return check(file);
        });
        return file;
    }

    int exitStatus() {
        int status = -2;
        EXPECT_TRUE(game->waitForExit(kStartupTimeoutMs, &status)) << "still running";
        return status;
    }

    TempDir scratch;
    PrivateDisplay x{scratch.path()};
    std::unique_ptr<ChildProcess> game;
    std::string window;
};

TEST_F(PlayThrough, MenuScreensWithTheShippedDataLeadIntoAMatch) {
    start(ROVER_RUMBLE_SOURCE_DIR);
    const std::string titlePicture = reference("title");
    const std::string mapPicture = reference("menuterrain");
    const std::string roverPicture = reference("menurover");
    auto showsMapScreen = [&](const std::string& f) {
        return difference(f, mapPicture, kMapHeading) < 0.06 && spread(f, kMapPreview) > 0.03;
    };

    const std::string title =
        shotWhen("1-title", [&](const std::string& f) { return difference(f, titlePicture) < 0.06; });
    EXPECT_LT(difference(title, titlePicture), 0.06) << "the title picture fills the window";
    // The title ignores keys for its first 200 frames, which a sanitizer build on a busy
    // machine may still be drawing: the key again until the map screen shows.
    std::string map;
    pollUntil(60000, [&] {
        tap("x");
        map = shot("2-map-dunes");
        return showsMapScreen(map);
    });
    EXPECT_LT(difference(map, mapPicture, kMapHeading), 0.06) << "the map screen's heading";
    EXPECT_GT(spread(map, kMapPreview), 0.03) << "a terrain under the picture";
    EXPECT_GT(difference(map, mapPicture, kMapPreview), 0.1);

    // Right, right (player 1), left, left, and left once more from the first map: the last.
    const char* const browse[] = {"Right", "d", "Left", "a", "Left"};
    int step = 3;
    for (const char* key : browse) {
        tap(key);
        const std::string next = shot(std::to_string(step++) + "-map-" + key);
        EXPECT_TRUE(showsMapScreen(next)) << key;
    }

    tap("space");
    auto showsRoverScreen = [&](const std::string& f) { return difference(f, roverPicture, kRoverHeading) < 0.06; };
    const std::string rovers = shotWhen("8-rovers", showsRoverScreen);
    EXPECT_TRUE(showsRoverScreen(rovers)) << "the rover screen's heading";
    EXPECT_GT(difference(rovers, roverPicture, kUpperFrame), 0.05) << "player 0's rover";
    EXPECT_GT(difference(rovers, roverPicture, kLowerFrame), 0.05) << "player 1's rover";

    tap("Right");
    tap("Next");
    tap("a");
    shot("9-rovers-chosen");
    tap("space");
    const std::string match = shotWhen("10-match", [&](const std::string& f) {
        return difference(f, rovers) > 0.1 && spread(f, "1024x384+0+0") > 0.03 && spread(f, "1024x384+0+384") > 0.03;
    });
    EXPECT_GT(difference(match, rovers), 0.1) << "the match replaced the menu";
    EXPECT_GT(spread(match, "1024x384+0+0"), 0.03) << "player 0's view";
    EXPECT_GT(spread(match, "1024x384+0+384"), 0.03) << "player 1's view";
    const std::string console = game->output();
    EXPECT_EQ(countOf(console, "new model data/scout.ms3d"), 1) << "player 0's choice\n" << console;
    EXPECT_EQ(countOf(console, "new model data/crawler.ms3d"), 1) << "player 1's choice\n" << console;

    sh("xdotool keydown Up");
    const std::string driven =
        shotWhen("11-match-driven", [&](const std::string& f) { return difference(f, match, "1024x384+0+0") > 0.02; });
    sh("xdotool keyup Up; sleep 0.3");
    EXPECT_GT(difference(driven, match, "1024x384+0+0"), 0.02) << "player 0's view moved";
    EXPECT_TRUE(game->running());

    tap("Escape");
    EXPECT_EQ(exitStatus(), 0) << game->output();
}

// Items at the start positions and player 0's action key pressed now and then: balls
// rolled and aimed at player 1 make a winner within seconds, the end five seconds later, and the next release opens the menu, which then
// starts a second match.
TEST_F(PlayThrough, DirectStartMatchEndsAndTheNextReleaseOpensTheMenu) {
    testsupport::DataFolder folder;
    writeFlatMap(folder);
    folder.write("maps.opt", "maps\nwritten by a test\nmap:[s:data/flat.opt]\nmap:[s:data/level_dunes.opt]\n");
    start(folder.path(), {"--match", "data/flat.opt", "data/rover_buggy.opt", "data/rover_buggy.opt"});
    tap("plus");
    tap("plus");
    // A few seconds here; minutes under the sanitizers.
    const bool won = pollUntil(480000, [&] {
        sh("xdotool key Next");
        return game->output().find("GAME OVER") != std::string::npos || !game->running();
    });
    ASSERT_TRUE(won) << game->output();
    shot("1-winner");
    sh("sleep 6");
    const std::string titlePicture = reference("title");
    shot("2-over");
    sh("xdotool keydown x; sleep 0.5");
    EXPECT_GT(difference(shot("3-pressed"), titlePicture), 0.1) << "a press after the end returned";
    sh("xdotool keyup x");
    const std::string title =
        shotWhen("4-title-again", [&](const std::string& f) { return difference(f, titlePicture) < 0.06; });
    EXPECT_LT(difference(title, titlePicture), 0.06) << "the release opened the menu";
    // The match went to the replay folder, whole.
    const std::vector<std::string> replays = replaysIn(scratch.file("share/rover-rumble/replays"));
    ASSERT_EQ(replays.size(), 1u) << game->output();
    EXPECT_NE(replays[0].find("_flat_buggy-vs-buggy.replay"), std::string::npos) << replays[0];
    Replay replay;
    std::string error;
    EXPECT_TRUE(Replay::readFile(replays[0], replay, error)) << error;
    EXPECT_EQ(replay.end.points.size(), 2u);
    EXPECT_NE(game->output().find("Replay saved as \"" + replays[0] + "\""), std::string::npos) << game->output();

    sh("sleep 2");
    tap("x");
    const std::string mapPicture = reference("menuterrain");
    const std::string map = shotWhen("5-map", [&](const std::string& f) {
        return difference(f, mapPicture, kMapHeading) < 0.06 && spread(f, kMapPreview) > 0.01;
    });
    EXPECT_LT(difference(map, mapPicture, kMapHeading), 0.06);
    EXPECT_GT(spread(map, kMapPreview), 0.01) << "the flat map's preview";
    tap("space");
    tap("Next");
    tap("space");
    pollUntil(20000, [&] { return countOf(game->output(), "new model data/buggy.ms3d") == 2; });
    shot("6-second-match");
    EXPECT_EQ(countOf(game->output(), "new model data/buggy.ms3d"), 2) << "a second match started";
    EXPECT_TRUE(game->running());
    tap("Escape");
    EXPECT_EQ(exitStatus(), 0) << game->output();
}

// A kept replay plays with the views of its people (player 0 and player 2 of four), the
// console names the match, it ends as recorded and the menu follows; keys do not reach it.
TEST_F(PlayThrough, AReplayPlaysTheMatchAgainAndTheMenuFollows) {
    const std::string file = ROVER_RUMBLE_SOURCE_DIR "/tests/game/replays/crater-four-players.replay";
    start(scratch.path(), {"--replay", file});
    const std::string named = "Replay \"" + file + "\": the match on data/level_crater.opt";
    ASSERT_TRUE(pollUntil(20000, [&] { return game->output().find(named) != std::string::npos; })) << game->output();
    // The console names the match before it is built, which takes a while under the sanitizers.
    const std::string match = shotWhen("1-replay", [&](const std::string& f) {
        return spread(f, "1024x384+0+0") > 0.03 && spread(f, "1024x384+0+384") > 0.03;
    });
    EXPECT_GT(spread(match, "1024x384+0+0"), 0.03) << "player 0's view";
    EXPECT_GT(spread(match, "1024x384+0+384"), 0.03) << "player 2's view";
    tap("Up");
    tap("w");
    const std::string over = "Replay over: the match ended as recorded";
    ASSERT_TRUE(pollUntil(480000, [&] { return game->output().find("Replay over") != std::string::npos; }))
        << game->output();
    EXPECT_NE(game->output().find(over), std::string::npos) << game->output();
    const std::string titlePicture = reference("title");
    const std::string title =
        shotWhen("2-title", [&](const std::string& f) { return difference(f, titlePicture) < 0.06; });
    EXPECT_LT(difference(title, titlePicture), 0.06) << "the menu followed";
    EXPECT_TRUE(replaysIn(scratch.file("share/rover-rumble/replays")).empty()) << "a replay is not recorded again";
    tap("Escape");
    EXPECT_EQ(exitStatus(), 0) << game->output();
}

// Key repeat is off: a key held for longer than the display's repeat delay (the X server
// repeats a held key after about 0.6 s, some 25 times a second) is one press and one
// release. Player 0's item key held for 1.5 s uses one item: the item lying at its start
// is taken again once (the new one appears on the spot), and no more.
TEST_F(PlayThrough, HoldingAKeyIsOnePressAndOneRelease) {
    testsupport::DataFolder folder;
    writeFlatMap(folder);
    start(folder.path(), {"--match", "data/flat.opt", "data/rover_buggy.opt", "data/rover_buggy.opt"});
    const std::string taken = "player 0 hat item aufgenommen";
    ASSERT_TRUE(pollUntil(kStartupTimeoutMs, [&] { return countOf(game->output(), taken) == 1; })) << game->output();
    sh("xdotool keydown Next; sleep 1.5; xdotool keyup Next");
    EXPECT_TRUE(pollUntil(20000, [&] { return countOf(game->output(), taken) >= 2; })) << game->output();
    sh("sleep 1");
    EXPECT_EQ(countOf(game->output(), taken), 2) << game->output();
    tap("Escape");
    EXPECT_EQ(exitStatus(), 0) << game->output();
}

// A map the physics library cannot take is refused: started with --match the game opens the
// menu instead; chosen in the menu, the menu stays at the map screen, and the next map plays.
TEST_F(PlayThrough, AMapThatCannotBeUsedIsRefusedAndTheMenuStays) {
    testsupport::DataFolder folder;
    writeFlatMap(folder);
    writeBrokenMap(folder);
    folder.write("maps.opt", "maps\nwritten by a test\nmap:[s:data/broken.opt]\nmap:[s:data/flat.opt]\n");
    // --match names the file from the working folder, the menu from the data home.
    const std::string refused = "data/broken.opt\" cannot be used; no match is started\n";
    start(folder.path(), {"--match", "data/broken.opt", "data/rover_buggy.opt", "data/rover_buggy.opt"});
    pollUntil(20000, [&] { return countOf(game->output(), refused) == 1; });
    EXPECT_EQ(countOf(game->output(), refused), 1) << game->output();
    EXPECT_NE(game->output().find("Height file \"data/broken_height.txt\": vertex 3 has height inf"), std::string::npos)
        << game->output();
    const std::string titlePicture = reference("title");
    const std::string title =
        shotWhen("1-title", [&](const std::string& f) { return difference(f, titlePicture) < 0.06; });
    EXPECT_LT(difference(title, titlePicture), 0.06) << "the menu opened instead";

    const std::string mapPicture = reference("menuterrain");
    auto showsMapScreen = [&](const std::string& f) { return difference(f, mapPicture, kMapHeading) < 0.06; };
    pollUntil(60000, [&] {
        tap("x");
        return showsMapScreen(shot("2-map-broken"));
    });
    tap("space");
    tap("Next");
    tap("space");
    pollUntil(20000, [&] { return countOf(game->output(), refused) == 2; });
    EXPECT_EQ(countOf(game->output(), refused), 2) << game->output();
    const std::string again = shotWhen("3-map-again", showsMapScreen);
    EXPECT_TRUE(showsMapScreen(again)) << "the menu stayed at the map screen";
    EXPECT_EQ(countOf(game->output(), "new model"), 0) << game->output();

    tap("Right");
    tap("space");
    tap("Next");
    tap("space");
    pollUntil(20000, [&] { return countOf(game->output(), "new model data/buggy.ms3d") == 1; });
    EXPECT_EQ(countOf(game->output(), "new model data/buggy.ms3d"), 1) << "the flat map's match started";
    shot("4-match");
    EXPECT_TRUE(game->running());
    tap("Escape");
    EXPECT_EQ(exitStatus(), 0) << game->output();
}

}  // namespace
