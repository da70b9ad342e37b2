// The table of item kinds; see ItemKinds.h.
#include "items/ItemKinds.h"

#include "game/Tuning.h"
#include "items/BallItem.h"
#include "items/MineItem.h"
#include "items/ShieldItem.h"

namespace {

// Each row's make points at one instance of this, so a row builds its own class; the new item is
// allocated with new and returned to the caller.
template <typename Kind>
Item* make(Game& game) {
    return new Kind(game);
}

// In the order of the enum: a row's place is its kind.
constexpr ItemKindRow kKinds[kItemKindCount] = {
    {BallKind, make<BallItem>, tuning::kBallDamage, "ball", "ball_shot", "data/ball.wav", 100},
    {MineKind, make<MineItem>, tuning::kMineDamage, "mine", "mine_shot", "data/mine.wav", 200},
    {BallDirectKind, make<BallDirectItem>, tuning::kBallDamage, "balldirect", "balldirect_shot", "data/balldirect.wav",
     900},
    {BeamerKind, make<BeamerItem>, tuning::kBeamerDamage, "beamer", nullptr, "data/beamer1.wav", 200},
    {ShieldKind, make<ShieldItem>, tuning::kShieldDamage, nullptr, nullptr, "data/shield.wav", 200},
};

// Checked at compile time, so reordering rows or the enum breaks the build instead of mismatching
// kinds.
constexpr bool rowsInKindOrder() {
    for (int k = 0; k < kItemKindCount; ++k)
        if (kKinds[k].kind != k) return false;
    return true;
}
static_assert(rowsInKindOrder(), "every row stands at the place of its kind");

}  // namespace

const ItemKindRow& itemKindRow(ItemKind kind) { return kKinds[kind]; }

// For example, u = 0.73 gives int(7.3) = 7, and 7 % 5 = 2, which is BallDirectKind; u in [0, 1)
// yields 0 to 9.
ItemKind itemKindForDraw(dReal u) { return static_cast<ItemKind>(static_cast<int>(u * 10) % kItemKindCount); }

Item* createItem(ItemKind kind, Game& game) {
    // A kind outside the enum gets null instead of a read past the table.
    if (kind < 0 || kind >= kItemKindCount) return nullptr;
    return kKinds[kind].make(game);
}
