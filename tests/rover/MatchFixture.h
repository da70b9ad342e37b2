// A real match for tests of rovers, players and the match itself: built with Game::setup
// from a private data folder (RoverFiles.h), driven by a frame clock the test sets, and
// stepped one physics step at a time (a frame of 0 ms runs exactly one step).
#pragma once

#include "RoverFiles.h"
#include "app/FrameClock.h"
#include "game/Game.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"
#include "support/Console.h"
#include "support/GlContext.h"
#include "support/TestMatch.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace matchfixture {

struct MatchOptions {
    int players = 2;
    int wheelDust = 0;
    int explosionDust = 0;
    std::vector<std::string> roverFiles;      // e.g. "data/rover_buggy.opt"; the test rover for the rest
    std::vector<roverfiles::Keys> roverKeys;  // written as data/rover_<i>.opt, after roverFiles
    // Sets up the graphics context first, as the shell does at start-up, for a window of
    // this size (0: leave the render settings untouched).
    int windowSize = 0;
    // Item points of the flat map, in grid coordinates.
    std::vector<roverfiles::DataFolder::Point> items;
    // Changes to the data folder before the match is built.
    std::function<void(const roverfiles::DataFolder&)> prepare;
    // A flat 40 x 40 map with the rovers 6 units apart unless a level is given.
    std::string level;
};

class Match {
public:
    explicit Match(const MatchOptions& options = MatchOptions())
        : folder(options.wheelDust, options.explosionDust), clock(&testsupport::testClock) {
        testsupport::testTime() = 0;
        std::vector<std::string> files = options.roverFiles;
        for (size_t i = 0; i < options.roverKeys.size(); ++i)
            files.push_back(folder.writeRover("rover_" + std::to_string(i) + ".opt", options.roverKeys[i]));
        const std::string testRover = folder.writeRover("rover_test.opt", roverfiles::testRoverKeys());
        while (static_cast<int>(files.size()) < options.players) files.push_back(testRover);
        std::vector<const char*> names;
        for (const auto& f : files) names.push_back(f.c_str());
        const std::string level = options.level.empty() ? flatLevel(options.items) : options.level;
        if (options.prepare) options.prepare(folder);
        if (options.windowSize > 0) {
            settings.init();
            settings.setWindowSize(options.windowSize, options.windowSize);
        }
        game = testsupport::setUpMatch(options.players, level, names.data(), settings, &clock, &setupOutput);
    }

    ~Match() { game.reset(); }

    // One physics step: a frame of 0 ms.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.tick();
            game->update();
        }
    }

    void setTime(int32_t ms) {
        testsupport::testTime() = ms;
        clock.tick();
    }

    Rover& rover(int i) { return *game->getPlayer(i)->getRover(); }
    Player& player(int i) { return *game->getPlayer(i); }
    ParticleSystem& particles() { return *game->getParticles(); }

    std::string flatLevel(const std::vector<roverfiles::DataFolder::Point>& items = {}) {
        const std::string heights = folder.writeFlatHeights("flat_height.txt", 15);
        // 16 vertices over 40 units, 2.5 units per grid step: rovers 0 and 1 at world x -3
        // and +3 on y = 0, rovers 2 and 3 at y = 6 and y = -6 on x = 0.
        return folder.writeLevel("level_flat.opt", 40, 1, 15, heights,
                                 {{6.8f, 8, 0}, {9.2f, 8, 0}, {8, 5.6f, 0}, {8, 10.4f, 0}}, items);
    }

    roverfiles::DataFolder folder;
    RenderSettings settings;
    FrameClock clock;
    std::unique_ptr<Game> game;
    std::string setupOutput;
};

}  // namespace matchfixture
