// The real game binary on a private X display, driven with xdotool: the window it opens,
// how it ends, and what it says about its data files.
#include "PrivateDisplay.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace {

using testsupport::TempDir;

const std::string kGame = ROVER_TEST_BINARY_DIR "/rover-rumble";
const std::string kHeader = "window file\nwritten by a test\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.name().empty()) << "Xvfb did not start: " << readFile(scratch.file("xvfb.out"));
    }

    // A working folder with its own data/: the given window file and the real detail file.
    std::string folderWithDisplayFile(const std::string& displayOpt) {
        data.write("data/display.opt", kHeader + displayOpt);
        data.write("data/detail.opt", readFile(ROVER_RUMBLE_SOURCE_DIR "/data/detail.opt"));
        return data.path();
    }

    // Under the sanitizers the game's leak check is off: it ends with exit() and leaves
    // everything to the end of the process by design, and the GL driver it unloads on the
    // way out would be reported as an unknown module.
    std::unique_ptr<ChildProcess> startGame(const std::string& cwd) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
        return std::make_unique<ChildProcess>(std::vector<std::string>{kGame}, cwd,
                                              std::vector<std::string>{"DISPLAY=" + x.name(), asanOptions},
                                              scratch.file("game.out"));
    }

    // The id of the window whose title is exactly the game's path; "" when none came.
    std::string waitForWindow(ChildProcess& game) {
        const std::string pattern = std::regex_replace(kGame, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        std::string id;
        pollUntil(kStartupTimeoutMs, [&] {
            id = x.run("xdotool search --name '^" + pattern + "$'");
            return !id.empty() || !game.running();
        });
        return id.substr(0, id.find('\n'));
    }

    Geometry geometryOf(const std::string& id) {
        Geometry g;
        const std::string text = x.run("xdotool getwindowgeometry " + id);
        std::smatch m;
        if (std::regex_search(text, m, std::regex(R"(Position: (-?\d+),(-?\d+))"))) {
            g.x = std::stoi(m[1]);
            g.y = std::stoi(m[2]);
        }
        if (std::regex_search(text, m, std::regex(R"(Geometry: (\d+)x(\d+))"))) {
            g.width = std::stoi(m[1]);
            g.height = std::stoi(m[2]);
        }
        return g;
    }

    TempDir scratch;
    TempDir data;
    PrivateDisplay x{scratch.path()};
};

TEST_F(EndToEnd, WindowTitleIsTheProgramPathAndItsPlaceComesFromTheWindowFile) {
    const std::string cwd = folderWithDisplayFile(
        "gamemode:[i:0]\nwindowsize x:[i:640]\nwindowsize y:[i:400]\n"
        "windowposition x:[i:30]\nwindowposition y:[i:40]\n");
    auto game = startGame(cwd);
    const std::string id = waitForWindow(*game);
    ASSERT_FALSE(id.empty()) << game->output();
    EXPECT_EQ(x.run("xdotool getwindowname " + id), kGame + "\n");
    const Geometry g = geometryOf(id);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 400);
    EXPECT_EQ(g.x, 30);
    EXPECT_EQ(g.y, 40);
    // Said after the window opens: a busy machine may show the window first.
    pollUntil(kStartupTimeoutMs, [&] { return game->output().find("Ready for GLSL\n") != std::string::npos; });
    EXPECT_NE(game->output().find("Ready for GLSL\n"), std::string::npos) << game->output();
}

// Run from the source tree with the game's own data: the 1024 x 768 window of
// data/display.opt, and Escape ends the game when it is released, not when pressed.
TEST_F(EndToEnd, EscapeQuitsWithStatusZeroOnRelease) {
    auto game = startGame(ROVER_RUMBLE_SOURCE_DIR);
    const std::string id = waitForWindow(*game);
    ASSERT_FALSE(id.empty()) << game->output();
    const Geometry g = geometryOf(id);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);

    x.run("xdotool windowfocus --sync " + id);
    x.run("xdotool keydown Escape");
    EXPECT_FALSE(pollUntil(500, [&] { return !game->running(); })) << "ended on the press";
    x.run("xdotool keyup Escape");
    int status = -2;
    ASSERT_TRUE(game->waitForExit(kStartupTimeoutMs, &status)) << "still running after the release";
    EXPECT_EQ(status, 0) << game->output();
    EXPECT_EQ(game->output().find("device not closed"), std::string::npos) << game->output();
}

TEST_F(EndToEnd, UnavailableGameModeEndsWithStatusOne) {
    const std::string cwd = folderWithDisplayFile("gamemode:[i:1]\ngamemodestring:[s:640x480:32@60]\n");
    auto game = startGame(cwd);
    int status = -2;
    ASSERT_TRUE(game->waitForExit(kStartupTimeoutMs, &status)) << game->output();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(game->output(), "The selected mode is not available\n");
}

// "windowsize y" is missing: it is reported, the read gives the entry selected before
// ("windowsize x") and the game starts with a square window.
TEST_F(EndToEnd, MissingWindowKeyIsReportedAndTheGameStarts) {
    const std::string cwd = folderWithDisplayFile(
        "gamemode:[i:0]\nwindowsize x:[i:500]\nwindowposition x:[i:10]\nwindowposition y:[i:20]\n");
    auto game = startGame(cwd);
    const std::string id = waitForWindow(*game);
    ASSERT_FALSE(id.empty()) << game->output();
    EXPECT_NE(game->output().find("Option \"windowsize y\" not found in \"data/display.opt\".\n"), std::string::npos)
        << game->output();
    const Geometry g = geometryOf(id);
    EXPECT_EQ(g.width, 500);
    EXPECT_EQ(g.height, 500);
}

// From a folder without data/ the game moves to the one its program belongs to.
TEST_F(EndToEnd, FindsItsDataFromAnyWorkingFolder) {
    auto game = startGame(data.path());
    const std::string id = waitForWindow(*game);
    ASSERT_FALSE(id.empty()) << game->output();
    EXPECT_EQ(geometryOf(id).width, 1024);
    EXPECT_EQ(game->output().find("not found"), std::string::npos) << game->output();
}

}  // namespace
