// The two ball kinds, the basic weapons. Used, a ball starts two units ahead of its user's
// rover, gets one launch push and then a gentle push along its direction in every step; a
// ball that moved less than 0.001 in a step is stuck and turns back (x and y of its
// direction flip). It rolls until it touches a rover, whoever's, whose player loses a point.
//
// BallItem rolls along its user's chassis forward axis; BallDirectItem is aimed at the
// opponent's chassis at the moment of use. Everything else is shared.
#pragma once

#include "items/Item.h"

class BallItem : public Item {
public:
    explicit BallItem(Game& game);

    void createBody(float x, float y, float z, const dMatrix3 R) override;
    void releaseBody() override;
    void step() override;
    void use(int playerIndex) override;

    const dReal* getDirection() const { return direction; }
    const Vec3& getLastPosition() const { return lastPosition; }

protected:
    // The two kinds differ in their row (ItemKinds.h) besides the aim.
    BallItem(Game& game, ItemKind kind);

    // Builds the armed ball at `from` + 2 * direction (+ 0.5 up), pushes it off and puts it
    // back into the match.
    void launch(const dReal* from);
    void setDirectionForwardOf(dBodyID chassis);

    dVector3 direction = {1, 0, 0, 0};
    Vec3 lastPosition{0, 0, 0};
};

class BallDirectItem : public BallItem {
public:
    explicit BallDirectItem(Game& game);

    void use(int playerIndex) override;
};
