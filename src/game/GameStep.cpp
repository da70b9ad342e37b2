// The heartbeat of a match: every frame runs a few fixed steps of 0.02 s, as many as the
// StepPacer gives for the frame's length (classic: one per 5 ms, one to five; realtime: a
// steady 180 a second of wall clock, at most five a frame).
//
// Each step: the computers press and release their controls, then the collision pass hands
// pairs to the handlers (items for either geometry, rovers only as the first), then the
// world steps, then rovers that cannot go on are put back, then players, items and
// particles do their per-step work. Handlers may remove items while the list is walked, so
// every loop over the items reads the list afresh at each position; an item that leaves
// during its turn lets the next one slip by for that pass.
#include "game/Game.h"

#include "ai/ComputerDriver.h"
#include "app/ConsoleTexts.h"
#include "app/FrameClock.h"
#include "game/Player.h"
#include "game/StepMemory.h"
#include "game/Tuning.h"
#include "items/Item.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"

#include <cstdio>

int Game::stepsForFrame(int32_t frameTimeMs) { return StepPacer::classicSteps(frameTimeMs); }

void Game::update() {
    const int steps = pacer.stepsFor(frameClock ? frameClock->getFrameTime() : 0);
    for (int i = 0; i < steps; ++i) step();
}

void Game::step() {
    const stepmemory::Scope stepBlocks;
    for (const auto& computer : computers)
        if (computer) computer->think();
    dSpaceCollide(space, this, &Game::nearCallback);
    flushDiscarded();
    dWorldQuickStep(world, tuning::kStepSize);
    rescueRovers();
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
        const dGeomID itemSpace = asGeom(item->getSpace());
        if (o1 == itemSpace)
            item->collide(o2);
        else if (o2 == itemSpace)
            item->collide(o1);
    }
    for (int i = 0; i < game.playerCount; ++i) {
        Rover* rover = game.players[static_cast<size_t>(i)]->getRover();
        if (rover && o1 == asGeom(rover->getRoverSpace())) rover->onCollide(o2);
    }
}

// A rover without a body has no space, and no geometry of a pair is null.
int Game::playerOfSpace(dGeomID geom) const {
    for (int j = 0; j < playerCount; ++j)
        if (geom == asGeom(players[static_cast<size_t>(j)]->getRover()->getRoverSpace())) return j;
    return -1;
}

int Game::itemOfSpace(dGeomID geom) const {
    for (int k = 0; k < getItemCount(); ++k)
        if (geom == asGeom(items[static_cast<size_t>(k)]->getSpace())) return k;
    return -1;
}

// Right after the world step: the step's contact joints still tell what each rover touches.
void Game::rescueRovers() {
    const int32_t now = frameClock ? frameClock->getTime() : 0;
    for (int i = 0; i < playerCount; ++i) {
        Player& player = *players[static_cast<size_t>(i)];
        Rover* rover = player.getRover();
        if (!rover || !rescue.check(i, *rover, now)) continue;
        rover->putBack();
        std::printf(console::kPutBack, player.getNumber());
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
