// Spawning: the match puts one random item at a point, at set-up for every item point of
// the level and whenever a held item is used (at that item's spawn point).
//
// The rule that matters: the kind is drawn before the limit is tested, so a spawn refused
// because more than 30 items are in play still consumes one random number.
#include "game/Game.h"
#include "items/BallItem.h"
#include "items/Item.h"
#include "items/MineItem.h"
#include "items/ShieldItem.h"

namespace {

constexpr int itemLimit = 30;

}  // namespace

ItemKind itemKindForDraw(dReal u) {
    return static_cast<ItemKind>(static_cast<int>(u * 10) % 5);
}

Item* createItem(ItemKind kind, Game& game) {
    switch (kind) {
    case BallKind: return new BallItem(game);
    case MineKind: return new MineItem(game);
    case BallDirectKind: return new BallDirectItem(game);
    case BeamerKind: return new BeamerItem(game);
    case ShieldKind: return new ShieldItem(game);
    }
    return nullptr;
}

void Game::spawnItem(float x, float y, float z) {
    const ItemKind kind = itemKindForDraw(dRandReal());
    if (getItemCount() > itemLimit) return;
    Item* item = createItem(kind, *this);
    adoptItem(item);
    addItem(item);
    item->place(x, y, z);
    item->setSpawnPoint(x, y, z);
}
