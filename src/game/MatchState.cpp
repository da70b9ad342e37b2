// What a replay compares; see MatchState.h.
#include "game/MatchState.h"

#include "app/FrameClock.h"
#include "game/Game.h"
#include "game/Player.h"
#include "items/Item.h"
#include "items/ItemKinds.h"
#include "rover/Rover.h"

#include <ode/ode.h>

#include <cstring>

namespace {

constexpr int kRoverBodies = 5;

// A missing body adds a single 0; a present one adds 1, then 21 numbers: 3 position, 12 rotation,
// 3 linear and 3 angular velocity, 22 values in all. The flag keeps a missing body apart from one
// at rest at the origin.
void addBody(std::vector<double>& state, dBodyID body) {
    if (!body) {
        state.push_back(0);
        return;
    }
    state.push_back(1);
    auto add = [&](const dReal* values, int n) {
        for (int i = 0; i < n; ++i) state.push_back(static_cast<double>(values[i]));
    };
    add(dBodyGetPosition(body), 3);
    add(dBodyGetRotation(body), 12);
    add(dBodyGetLinearVel(body), 3);
    add(dBodyGetAngularVel(body), 3);
}

// Three cases are kept apart: -1 for no item, -2 for an item without a kind row, otherwise the
// kind itself.
double kindOf(const Item* item) {
    if (!item) return -1;
    const ItemKindRow* row = item->getKindRow();
    return row ? row->kind : -2;
}

}  // namespace

// Five match values come first. Each player then adds points, winner flag and a completeness flag.
// A complete rover adds its five bodies and held kind: 3 + 5 × 22 + 1 = 114 values when every body
// exists.
std::vector<double> matchState(const Game& game) {
    std::vector<double> state;
    state.push_back(game.getPlayerCount());
    state.push_back(game.getWinner());
    state.push_back(game.isDraw() ? 1 : 0);
    state.push_back(game.getEndTime());
    state.push_back(game.getFrameClock() ? game.getFrameClock()->getTime() : 0);
    for (int i = 0; i < game.getPlayerCount(); ++i) {
        const Player& player = *game.getPlayer(i);
        state.push_back(player.getPoints());
        state.push_back(player.isWinner());
        const Rover* rover = player.getRover();
        if (!rover || !rover->isComplete()) {
            state.push_back(0);
            continue;
        }
        state.push_back(1);
        for (int k = 0; k < kRoverBodies; ++k) addBody(state, rover->getBody(k));
        state.push_back(kindOf(rover->getHeldItem()));
    }
    // The count goes before the list, so lists of different lengths cannot line up by chance.
    state.push_back(game.getItemCount());
    for (int i = 0; i < game.getItemCount(); ++i) {
        const Item* item = game.getItem(i);
        state.push_back(kindOf(item));
        state.push_back(item->isArmed());
        const Vec3& spawn = item->getSpawnPoint();
        state.insert(state.end(), {spawn.x, spawn.y, spawn.z});
        addBody(state, item->getBody());
    }
    return state;
}

uint64_t matchStateDigest(const std::vector<double>& state) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (double value : state) {
        // The bytes go in the machine's memory order, so 0.0 and -0.0 give different digests.
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char b : bytes) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}
