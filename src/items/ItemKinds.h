// The kinds of items, one row each: what it is built as, what it costs the player it hits,
// how it looks and how it sounds. Adding a kind is a row here, a class for what it does
// when used (Item.h), and its models and sound in data/.
//
// The rule that matters: a spawn draws the kind from one random number u in [0, 1) as
// int(10 u) modulo the number of kinds, each kind twice over the unit interval; a match
// played with the same seed sees the same kinds only while the rows keep their order.
#pragma once

#include <ode/common.h>

class Game;
class Item;

enum ItemKind { BallKind = 0, MineKind = 1, BallDirectKind = 2, BeamerKind = 3, ShieldKind = 4 };

constexpr int kItemKindCount = 5;

struct ItemKindRow {
    ItemKind kind;
    // A new item of the kind, built lying at (0, 0, 3) with a random rotation.
    Item* (*make)(Game& game);
    int damage;              // points an armed one costs (tuning: src/game/Tuning.h)
    const char* model;       // "data/<model>.ms3d" while it lies or is held; null: none
    const char* armedModel;  // once used; null: none
    const char* soundFile;   // played when it is used
    int volume;              // of that sound, 0 to 255
};

// The row of a kind; every kind has one.
const ItemKindRow& itemKindRow(ItemKind kind);

// The kind a spawn draw u in [0, 1) picks: each kind twice over the unit interval.
ItemKind itemKindForDraw(dReal u);
// A new item of the kind, built lying at (0, 0, 3) with a random rotation. The caller hands
// it to the match (adoptItem), which releases it when the match ends.
Item* createItem(ItemKind kind, Game& game);
