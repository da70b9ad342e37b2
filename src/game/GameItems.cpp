// The match's items: the list of those in play (lying, rolling or armed), every item ever
// made (the match owns them), and spawning. The match puts one random item at a point, at
// set-up for every item point of the level and whenever a held item is used (at that item's
// spawn point).
//
// The rule that matters: the kind is drawn before the limit is tested, so a spawn refused
// because more than 30 items are in play (tuning::kItemLimit) still consumes one random
// number.
#include "game/Game.h"

#include "game/Tuning.h"
#include "items/Item.h"
#include "items/ItemKinds.h"
#include "terrain/Terrain.h"

#include <algorithm>

void Game::spawnItems() {
    const Vec3* points = terrain->getItemSpawnPoints();
    for (int i = 0; i < terrain->getItemSpawnCount(); ++i) spawnItem(points[i].x, points[i].y, points[i].z);
}

void Game::spawnItem(float x, float y, float z) {
    const ItemKind kind = itemKindForDraw(dRandReal());
    if (getItemCount() > tuning::kItemLimit) return;
    Item* item = createItem(kind, *this);
    adoptItem(item);
    addItem(item);
    item->place(x, y, z);
    item->setSpawnPoint(x, y, z);
}

void Game::addItem(Item* item) { items.push_back(item); }

void Game::removeItem(Item* item) {
    const auto found = std::find(items.begin(), items.end(), item);
    if (found != items.end()) items.erase(found);
}

void Game::adoptItem(Item* item) { ownedItems.emplace_back(item); }
