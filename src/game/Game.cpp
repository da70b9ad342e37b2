// Building and tearing down a match. Set-up runs in a fixed order (sound, cache, split
// screen, particles, physics, terrain, players, items, music; the HUD's pictures are decoded
// on a thread beside the first parts) and teardown in another
// (music, space and world, cache, terrain, players, particles, items): whatever a later
// part looks up must already exist, and nothing may outlive what it points into.
//
// The match owns every item ever made (adoptItem) and releases them last, once the world
// and the space that held their bodies and geometry are gone.
#include "game/Game.h"

#include "ai/ComputerDriver.h"
#include "app/ConsoleTexts.h"
#include "app/StartupTiming.h"
#include "assets/ResourceCache.h"
#include "config/OptionFile.h"
#include "game/Physics.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "gfx/RenderSettings.h"
#include "items/Item.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cstdio>

namespace {

// Room for the items and released geometry of a busy match, so that a physics step
// normally allocates nothing.
constexpr size_t kExpectedItems = 64;

}  // namespace

Game::Game() {
    items.reserve(kExpectedItems);
    ownedItems.reserve(kExpectedItems);
    discarded.reserve(kExpectedItems);
}

Game::~Game() {
    music.stop();
    // Geometry released during the last collision pass belongs to no item any more.
    flushDiscarded();
    if (space) dSpaceDestroy(space);
    if (world) dWorldDestroy(world);
    computers.clear();
    resourceCache.reset();
    terrain.reset();
    for (auto& player : players) player.reset();
    particles.reset();
    items.clear();
    ownedItems.clear();
}

void Game::setSeats(const std::vector<Seat>& given, uint64_t seed) {
    seats = given;
    computerSeed = seed;
}

bool Game::setup(int count, const char* levelFile, const char* const roverFiles[], RenderSettings& settings) {
    // The first player takes them after the map and its rover have loaded.
    Player::prefetchHudPictures();
    initSound();
    timingPieceDone("sound system");
    resourceCache = std::make_unique<ResourceCache>();
    renderSettings = &settings;
    playerCount = count;
    seats.resize(static_cast<size_t>(std::max(count, 0)));
    viewPlayers.clear();
    for (int i = 0; i < count; ++i)
        if (!seats[static_cast<size_t>(i)].computer) viewPlayers.push_back(i);
    if (viewPlayers.empty())
        for (int i = 0; i < count; ++i) viewPlayers.push_back(i);
    settings.setPlayerCount(static_cast<int>(viewPlayers.size()));
    particles = std::make_unique<ParticleSystem>();
    winner = -1;
    items.clear();
    createPhysics();
    terrain = std::make_unique<Terrain>(levelFile, *this);
    timingPieceDone("map");
    if (!terrain->isUsable()) {
        std::printf("Map \"%s\" cannot be used; no match is started\n", levelFile ? levelFile : "");
        playerCount = 0;
        viewPlayers.clear();
        return false;
    }
    if (terrain->getMaxPlayerCount() < count) std::printf(console::kTooManyPlayers);
    players.resize(static_cast<size_t>(std::max(count, 0)));
    int people = 0;
    for (int i = 0; i < count; ++i) addPlayer(i, roverFiles[i], seats[static_cast<size_t>(i)].computer ? -1 : people++);
    timingPieceDone("rovers");
    rescue.setMap(*terrain);
    rescue.setPlayerCount(count);
    seatComputers();
    spawnItems();
    timingPieceDone("items");
    music.load("data/drumloop.wav");
    toggleMusic();
    timingPieceDone("drum loop");
    return true;
}

void Game::createPhysics() {
    ensurePhysicsInitialised();
    world = dWorldCreate();
    dWorldSetGravity(world, 0, 0, tuning::kGravity);
    dWorldSetContactMaxCorrectingVel(world, tuning::kMaxCorrectingVelocity);
    dWorldSetCFM(world, tuning::kWorldCfm);
    space = dHashSpaceCreate(nullptr);
}

void Game::addPlayer(int index, const char* roverFile, int controlsIndex) {
    auto& player = players[static_cast<size_t>(index)];
    player = std::make_unique<Player>(roverFile, *this);
    Rover* rover = player->getRover();
    if (rover) rover->setLight(renderSettings->getLight(index));
    if (controlsIndex >= 0) bindControls(*player, controlsIndex);
    if (rover) {
        const Vec3 start = startPositionFor(index, rover->getSize());
        rover->placeAt(start.x, start.y, start.z);
    }
    player->setNumber(index);
}

// The position of an entry decides the control, not its key. A file with more than seven
// entries binds only the first seven.
void Game::bindControls(Player& player, int controlsIndex) {
    char fileName[] = "data/controls?.opt";
    fileName[13] = static_cast<char>('0' + controlsIndex);
    OptionFile controls(fileName);
    controls.setReportMissing(false);
    int k = 0;
    for (bool more = controls.first(); more && k < Player::kBindingCount; more = controls.next(), ++k) {
        if (controls.isInt())
            player.setKeyCode(k, controls.getInt());
        else
            player.setKeyChar(k, controls.getChar());
    }
}

// Players beyond the level's start positions share them round by round, each round moved
// sideways (towards the middle of the map) by two rover sizes and set onto the ground there
// as high above it as the original position was. A level without start positions lines
// the rovers up from the middle of the map, each on the ground at its point (placeAt adds
// the same clearance as for a given position).
Vec3 Game::startPositionFor(int index, float roverSize) const {
    const int positions = terrain->getMaxPlayerCount();
    if (index < positions) return terrain->getStartPositions()[index];
    const Vec3 shared = positions > 0 ? terrain->getStartPositions()[index % positions] : Vec3{0, 0, 0};
    const int round = positions > 0 ? index / positions : index + 1;
    const float spacing = 2 * std::max(roverSize, 1.0f);
    Vec3 start = shared;
    start.x += (shared.x > 0 ? -1.0f : 1.0f) * spacing * static_cast<float>(round);
    float ground = 0;
    if (!terrain->groundHeightAt(start.x, start.y, ground)) return start;
    if (positions == 0) {
        start.z = ground;
        return start;
    }
    float sharedGround = 0;
    if (terrain->groundHeightAt(shared.x, shared.y, sharedGround)) start.z += ground - sharedGround;
    return start;
}

// Each computer draws from a generator of its own, seeded apart from the others.
void Game::seatComputers() {
    computers.clear();
    computers.resize(players.size());
    for (int i = 0; i < playerCount; ++i) {
        const Seat& seat = seats[static_cast<size_t>(i)];
        Player& player = *players[static_cast<size_t>(i)];
        if (!seat.computer || !player.getRover() || !player.getRover()->isComplete()) continue;
        const uint64_t seed = computerSeed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(i) + 1;
        computers[static_cast<size_t>(i)] = std::make_unique<ComputerDriver>(*this, i, seat.level, seed);
    }
}

ComputerDriver* Game::computerOf(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= computers.size()) return nullptr;
    return computers[static_cast<size_t>(index)].get();
}

void Game::setFrameClock(FrameClock* clock) {
    frameClock = clock;
    for (auto& player : players)
        if (player && player->getRover()) player->getRover()->setFrameClock(clock);
}
