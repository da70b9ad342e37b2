/*
 * Builds the bench scene in a fixed order. Option-file lookups pick the map and the rovers. The
 * constructor sets up the game with a still clock and a seeded physics random generator. It then
 * fills the items, lets 300 updates settle them, and lays aged dust along each rover's track.
 * Later, topUpParticles reuses emitOnTrack to keep the particle count at its cap. Each emission
 * pass sets the particle system's interval to 0 and restores the old interval afterwards.
 */
#include "BenchMatch.h"

#include "config/OptionFile.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

int32_t stillClock() { return 0; }

// Collects, in file order, the string value of every entry whose key equals `key`; no match gives
// an empty list.
std::vector<std::string> entries(const char* file, const char* key) {
    OptionFile list(file);
    std::vector<std::string> values;
    for (bool more = list.first(); more; more = list.next()) {
        if (std::string(list.getKey()) == key) values.emplace_back(list.getString());
    }
    return values;
}

constexpr int kSettleSteps = 300;
// Wheel dust lives 200 steps; a rover at 5 units a second leaves a track of 20 units.
constexpr float kTrackLength = 20;
constexpr float kWheelSpread = 0.6f;
constexpr int kAgeSteps = 1000;

}  // namespace

std::string firstMapFile() {
    const std::vector<std::string> maps = entries("data/maps.opt", "map");
    // An empty string when the list has no map entry.
    return maps.empty() ? std::string() : maps.front();
}

std::vector<std::string> roverFiles(int players) {
    const std::vector<std::string> rovers = entries("data/rovers.opt", "rover");
    std::vector<std::string> files;
    // Cycles through the list: with 4 players and 3 rovers, player 3 gets rover 0. With no rover
    // entries the result is empty, whatever `players` is.
    for (int i = 0; i < players && !rovers.empty(); ++i)
        files.push_back(rovers[static_cast<size_t>(i) % rovers.size()]);
    return files;
}

BenchMatch::BenchMatch(int players, RenderSettings& settings) : clock(&stillClock) {
    const std::vector<std::string> rovers = roverFiles(players);
    std::vector<const char*> files;
    // These pointers point into `rovers`, which lives until the constructor ends, past the setup
    // call.
    for (const std::string& rover : rovers) files.push_back(rover.c_str());
    const std::string map = firstMapFile();
    dRandSetSeed(1);
    std::fflush(stdout);
    game.setup(players, map.c_str(), files.data(), settings);
    game.setFrameClock(&clock);
    // Reset after being attached, so the first settling update starts from a fresh clock.
    clock.reset();
    fillItems();
    for (int i = 0; i < kSettleSteps; ++i) game.update();  // items land, rovers settle
    fillTracks();
}

// Beyond the map's own item points, rounds of items beside them (towards the middle),
// dropped from one unit above the ground.
void BenchMatch::fillItems() {
    Terrain& terrain = *game.getTerrain();
    const int points = terrain.getItemSpawnCount();
    // Starts after the items the map already placed and stops at the cap; a map with no spawn
    // points adds nothing.
    for (int n = game.getItemCount(); n < kItemCap && points > 0; ++n) {
        const Vec3 point = terrain.getItemSpawnPoints()[n % points];
        // Round n / points moves 1.5 units per round towards x = 0: with 10 points, item 23 uses
        // point 3 in round 2, moved 3 units inwards.
        const float shift = (point.x > 0 ? -1.5f : 1.5f) * static_cast<float>(n / points);
        // groundHeightAt writes into `ground`, which starts one unit below the point.
        float ground = point.z - 1;
        terrain.groundHeightAt(point.x + shift, point.y, ground);
        game.spawnItem(point.x + shift, point.y, ground + 1);
    }
}

void BenchMatch::emitOnTrack(int index, float age, float ageRate) {
    const Vec3 at = game.getPlayer(index % game.getPlayerCount())->getRover()->getPosition();
    // The unit vector from the rover towards the origin; clamping the length at 1 avoids dividing
    // by nearly zero near the middle.
    const float length = std::max(std::hypot(at.x, at.y), 1.0f);
    const float backX = -at.x / length;
    const float backY = -at.y / length;
    std::uniform_real_distribution<float> jitter(-kWheelSpread, kWheelSpread);
    // Age 0.5 places a particle 10 units back along the track, shifted sideways by up to 0.6
    // units.
    const float along = age * kTrackLength;
    const float across = jitter(scatter);
    const float x = at.x + backX * along - backY * across;
    const float y = at.y + backY * along + backX * across;
    float ground = at.z;
    game.getTerrain()->groundHeightAt(x, y, ground);
    game.getParticles()->emit(x, y, ground + 0.05f, 0, 0, 0, ageRate);
}

// Particles are born at age 0: each gets the rate that brings it to its age in kAgeSteps
// updates of the dust alone.
void BenchMatch::fillTracks() {
    ParticleSystem& particles = *game.getParticles();
    const int interval = particles.getInterval();
    particles.setInterval(0);
    for (int i = particles.getCount(); i < kParticles; ++i) {
        // Consecutive indices share an age, one per rover: with 2 players, i = 0 and 1 get (0 +
        // 0.5) * 2 / 500 = 0.002, and i = 498 and 499 get 0.998.
        const float age = (static_cast<float>(i / game.getPlayerCount()) + 0.5f) * game.getPlayerCount() / kParticles;
        emitOnTrack(i, age, age / kAgeSteps);
    }
    // Only the dust updates here, so the rovers stay where they settled while the particles age.
    for (int i = 0; i < kAgeSteps; ++i) particles.update();
    particles.setInterval(interval);
}

void BenchMatch::topUpParticles() {
    ParticleSystem& particles = *game.getParticles();
    const int interval = particles.getInterval();
    particles.setInterval(0);
    // New particles start halfway back, and a rate of 1e-5 per update keeps them almost unchanged
    // through a measured run.
    for (int i = particles.getCount(); i < kParticles; ++i) emitOnTrack(i, 0.5f, 1e-5f);
    particles.setInterval(interval);
}

}  // namespace bench
