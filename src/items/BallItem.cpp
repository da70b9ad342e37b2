// Ball and aimed ball: launch, rolling, the stuck flip, and the aim at the opponent.
//
// The rule that matters: after the launch a ball is only ever pushed horizontally, with
// 0.1 along its direction per step; the launch (100 along it, 1 up, on a mass of 0.5) gives
// 4 units per second in the first step. The numbers are tuning (src/game/Tuning.h).
#include "items/BallItem.h"

#include "game/Game.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "rover/Rover.h"

#include <cmath>

namespace {

dBodyID chassisOf(Game& game, int player) { return game.getPlayer(player)->getRover()->getChassisBody(); }

}  // namespace

BallItem::BallItem(Game& game) : BallItem(game, BallKind) {}

BallItem::BallItem(Game& game, ItemKind kind) : Item(game, kind) { setUpLying(sound); }

void BallItem::createBody(float x, float y, float z, const dMatrix3 R) {
    createBareBody(x, y, z, R);
    const dReal* p = dBodyGetPosition(body);
    lastPosition = Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    dMass mass;
    dMassSetSphere(&mass, tuning::kBallDensity, tuning::kBallRadius);
    dMassAdjust(&mass, tuning::kBallMass);
    dGeomID sphere = dCreateSphere(nullptr, tuning::kBallRadius);
    attachGeometry(sphere);
    dBodySetMass(body, &mass);
}

void BallItem::releaseBody() { destroyBody(); }

void BallItem::step() {
    if (armed) {
        const dReal* p = dBodyGetPosition(body);
        const dReal moved =
            std::fabs(p[0] - lastPosition.x) + std::fabs(p[1] - lastPosition.y) + std::fabs(p[2] - lastPosition.z);
        if (moved < tuning::kBallStuckDistance) {
            direction[0] = -direction[0];
            direction[1] = -direction[1];
        }
        dBodyAddForce(body, tuning::kBallRollingForce * direction[0], tuning::kBallRollingForce * direction[1], 0);
        lastPosition = Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }
    Item::step();
}

void BallItem::use(int playerIndex) {
    dBodyID chassis = chassisOf(*game, playerIndex);
    setDirectionForwardOf(chassis);
    launch(dBodyGetPosition(chassis));
}

void BallItem::setDirectionForwardOf(dBodyID chassis) {
    dBodyVectorToWorld(chassis, 1, 0, 0, direction);
    dNormalize3(direction);
}

void BallItem::launch(const dReal* from) {
    dMatrix3 R;
    randomRotation(R);
    createBody(static_cast<float>(from[0] + 2 * direction[0]), static_cast<float>(from[1] + 2 * direction[1]),
               static_cast<float>(from[2] + 2 * direction[2] + 0.5), R);
    dBodyAddForce(body, tuning::kBallLaunchForce * direction[0], tuning::kBallLaunchForce * direction[1],
                  tuning::kBallLaunchLift);
    arm();
    game->addItem(this);
    playSound(sound, kindRow->volume);
}

BallDirectItem::BallDirectItem(Game& game) : BallItem(game, BallDirectKind) {}

void BallDirectItem::use(int playerIndex) {
    dBodyID self = chassisOf(*game, playerIndex);
    const dReal* from = dBodyGetPosition(self);
    const int target = findOpponent(*game, playerIndex);
    if (target < 0) {
        setDirectionForwardOf(self);  // alone in the match: straight ahead
    } else {
        const dReal* to = dBodyGetPosition(chassisOf(*game, target));
        direction[0] = to[0] - from[0];
        direction[1] = to[1] - from[1];
        direction[2] = to[2] - from[2];
        // Two chassis in one place give no direction: then straight ahead as well.
        if (!dSafeNormalize3(direction)) setDirectionForwardOf(self);
    }
    launch(from);
}
