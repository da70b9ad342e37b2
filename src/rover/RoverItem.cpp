// The rover's side of items: it holds at most one, takes it on touch, and uses it when its
// player presses the action key.
//
// The rule that matters: every use spawns one new item of a freshly drawn kind at the used
// item's spawn point, so a point whose item was taken stays empty until that item is used.
#include "game/Game.h"
#include "game/Player.h"
#include "items/Item.h"
#include "rover/Rover.h"

void Rover::takeItem(Item* item) {
    heldItem = item;
    holdingItem = 1;
}

void Rover::useItem(bool pressed) {
    if (!pressed || holdingItem != 1 || !game) return;
    int user = -1;
    for (int i = 0; i < game->getPlayerCount() && user < 0; ++i) {
        if (game->getPlayer(i)->getRover() == this) user = i;
    }
    if (user < 0) return;
    heldItem->use(user);
    holdingItem = 0;
    const Vec3& spawnPoint = heldItem->getSpawnPoint();
    game->spawnItem(spawnPoint.x, spawnPoint.y, spawnPoint.z);
}
