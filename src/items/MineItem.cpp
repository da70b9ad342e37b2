// Mine and beamer: the shared box body, the mine's drop behind the rover and the beamer's
// jump of the opponent back to its start point.
//
// The rule that matters for the beamer: the rover's wheels were built turned a quarter
// turn about x, and their hinge joints hold that. Giving the wheels the chassis' rotation
// would turn each wheel's axle onto its steering axis, which the front joints cannot solve
// (Rover::returnToStart keeps the wheels' turn).
#include "items/MineItem.h"

#include "game/Game.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "rover/Rover.h"

void BoxItem::createBody(float x, float y, float z, const dMatrix3 R) {
    const dReal* sides = tuning::kBoxSides;
    createBareBody(x, y, z, R);
    dMass mass;
    dMassSetBox(&mass, tuning::kBoxDensity, sides[0], sides[1], sides[2]);
    dMassAdjust(&mass, tuning::kBoxMass);
    dBodySetMass(body, &mass);
    attachGeometry(dCreateBox(nullptr, sides[0], sides[1], sides[2]));
}

void BoxItem::releaseBody() { destroyBody(); }

// ---------------------------------------------------------------------------------------
// Mine

MineItem::MineItem(Game& game) : BoxItem(game, MineKind) { setUpLying(sound); }

void MineItem::use(int playerIndex) {
    dBodyID chassis = game->getPlayer(playerIndex)->getRover()->getChassisBody();
    dVector3 forward;
    dBodyVectorToWorld(chassis, 1, 0, 0, forward);
    dNormalize3(forward);
    const dReal* p = dBodyGetPosition(chassis);
    dMatrix3 R;
    randomRotation(R);
    createBody(static_cast<float>(p[0] - forward[0]), static_cast<float>(p[1] - forward[1]),
               static_cast<float>(p[2] - forward[2] + 0.5), R);
    arm();
    game->addItem(this);
    playSound(sound, kindRow->volume);
}

// ---------------------------------------------------------------------------------------
// Beamer

BeamerItem::BeamerItem(Game& game) : BoxItem(game, BeamerKind) { setUpLying(sound); }

void BeamerItem::createBody(float x, float y, float z, const dMatrix3 R) {
    hasBody = true;
    BoxItem::createBody(x, y, z, R);
}

void BeamerItem::releaseBody() {
    BoxItem::releaseBody();
    hasBody = false;
}

void BeamerItem::step() {
    if (hasBody) Item::step();
}

void BeamerItem::use(int playerIndex) {
    arm();  // spent either way: it never goes back into the match
    const int target = findOpponent(*game, playerIndex);
    if (target < 0) return;  // alone in the match: nobody to beam
    game->getPlayer(target)->getRover()->returnToStart();
    playSound(sound, kindRow->volume);
}
