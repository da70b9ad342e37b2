// The heartbeat of a match: every frame runs 1 to 5 fixed steps of 0.02 s, chosen from the
// frame's length (one step per 5 ms, at least one, at most five), so the world runs faster
// than the wall clock on short frames and falls behind on very long ones.
//
// Each step: the collision pass hands pairs to the handlers (items for either geometry,
// rovers only as the first), then the world steps, then players, items and particles do
// their per-step work. Handlers may remove items while the list is walked, so every loop
// over the items reads the list afresh at each position; an item that leaves during its
// turn lets the next one slip by for that pass.
#include "game/Game.h"

#include "app/FrameClock.h"
#include "game/Player.h"
#include "items/Item.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"

#include <algorithm>

namespace {

constexpr dReal kStepSize = 0.02;

}  // namespace

int Game::stepsForFrame(int32_t frameTimeMs) { return std::clamp(frameTimeMs / 5, 1, 5); }

void Game::update() {
    const int steps = stepsForFrame(frameClock ? frameClock->getFrameTime() : 0);
    for (int i = 0; i < steps; ++i) step();
}

void Game::step() {
    dSpaceCollide(space, this, &Game::nearCallback);
    flushDiscarded();
    dWorldQuickStep(world, kStepSize);
    for (int i = 0; i < playerCount; ++i) players[static_cast<size_t>(i)]->update();
    for (size_t i = 0; i < items.size(); ++i) items[i]->step();
    particles->update();
}

// The sub-spaces are the identities: the callback never looks inside them and makes no
// contacts itself. A rover's space is far smaller than the terrain's, so the hash space
// reports rover-terrain pairs with the rover first, which is what lets rovers see the
// ground.
void Game::nearCallback(void* data, dGeomID o1, dGeomID o2) {
    Game& game = *static_cast<Game*>(data);
    for (size_t i = 0; i < game.items.size(); ++i) {
        Item* item = game.items[i];
        const dGeomID itemSpace = reinterpret_cast<dGeomID>(item->getSpace());
        if (o1 == itemSpace)
            item->collide(o2);
        else if (o2 == itemSpace)
            item->collide(o1);
    }
    for (int i = 0; i < game.playerCount; ++i) {
        Rover* rover = game.players[static_cast<size_t>(i)]->getRover();
        if (rover && o1 == reinterpret_cast<dGeomID>(rover->getRoverSpace())) rover->onCollide(o2);
    }
}

void Game::discardGeometry(dGeomID geom, dSpaceID itemSpace) { discarded.emplace_back(geom, itemSpace); }

void Game::flushDiscarded() {
    for (const auto& [geom, itemSpace] : discarded) {
        if (geom) dGeomDestroy(geom);
        if (itemSpace) dSpaceDestroy(itemSpace);
    }
    discarded.clear();
}
