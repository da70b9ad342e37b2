// The scene the in-process figures are measured on: a match on the first shipped map (the
// first entry of data/maps.opt) with two or four players (rovers in the order of
// data/rovers.opt) and the item list filled to the match's cap of 31, all settled, with 500
// live dust particles (the cap) as wheels leave them: lying on the ground along each
// rover's track from the middle of the map, the oldest (largest) farthest back. The frame
// clock stands still, so every update is one physics step, and the random numbers are
// seeded, so the scene is the same on every run.
#pragma once

#include "app/FrameClock.h"
#include "game/Game.h"

#include <random>
#include <string>
#include <vector>

class RenderSettings;

namespace bench {

constexpr int kItemCap = 31;
constexpr int kParticles = 500;

std::string firstMapFile();
// The rover files of the players, in the order of data/rovers.opt, round after round.
std::vector<std::string> roverFiles(int players);

class BenchMatch {
public:
    BenchMatch(int players, RenderSettings& settings);

    // Tops the dust up to 500 particles that hardly age (the physics step is measured with
    // the cap of live particles throughout).
    void topUpParticles();
    Game& getGame() { return game; }

private:
    void fillItems();
    void fillTracks();
    // Particle `index` of the track of rover index % players, of the given age.
    void emitOnTrack(int index, float age, float ageRate);

    FrameClock clock;
    Game game;
    std::mt19937 scatter{20261216};
};

}  // namespace bench
