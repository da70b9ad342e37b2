// The two box-shaped kinds, which share their body (a 0.35 x 0.35 x 0.4 box of mass 5).
//
// The mine is dropped one unit behind its user's chassis and half a unit up, and lies
// there armed: the first rover to touch it, its layer's included, costs its player two
// points. The beamer acts at once: it puts the opponent's rover back where the match
// started it, upright and facing +x, keeping its velocity, and is then spent; it never
// returns to the match and never hurts anyone.
#pragma once

#include "items/Item.h"

class BoxItem : public Item {
public:
    void createBody(float x, float y, float z, const dMatrix3 R) override;
    void releaseBody() override;

protected:
    using Item::Item;
};

class MineItem : public BoxItem {
public:
    explicit MineItem(Game& game);

    void use(int playerIndex) override;
};

class BeamerItem : public BoxItem {
public:
    explicit BeamerItem(Game& game);

    void createBody(float x, float y, float z, const dMatrix3 R) override;
    void releaseBody() override;
    void step() override;
    void use(int playerIndex) override;

    bool getHasBody() const { return hasBody; }

private:
    bool hasBody = false;
};
