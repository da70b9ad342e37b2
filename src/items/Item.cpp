// The part every item shares: its body and space, models from the match's cache, the
// contact, pick-up and hit rules, and drawing at the body's pose.
//
// The rule that matters: collide runs inside the match's collision pass, so it may destroy
// bodies and change the item list, but every geometry and space it gives up goes to the
// match (discardGeometry) and is destroyed only after the pass.
#include "items/Item.h"

#include "app/ConsoleTexts.h"
#include "assets/ErrorBox.h"
#include "assets/Model.h"
#include "assets/ResourceCache.h"
#include "assets/SharedModel.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "gfx/BodyPose.h"
#include "rover/Rover.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kMaxContacts = 5;

void setContactSurface(dSurfaceParameters& surface) {
    surface.mode =
        dContactSoftERP | dContactSoftCFM | dContactSlip1 | dContactSlip2 | dContactApprox1_1 | dContactApprox1_2;
    surface.mu = dInfinity;
    surface.soft_erp = tuning::kItemContactSoftness;
    surface.soft_cfm = tuning::kItemContactSoftness;
    surface.slip1 = tuning::kItemContactSlip;
    surface.slip2 = tuning::kItemContactSlip;
}

}  // namespace

Item::Item(Game& game) : game(&game), contactGroup(dJointGroupCreate(0)) { crashSound.load("data/crash.wav"); }

Item::Item(Game& game, ItemKind kind) : Item(game) {
    kindRow = &itemKindRow(kind);
    damage = kindRow->damage;
}

Item::~Item() {
    // The match's space may already be gone (it takes our space with it, not our geometry,
    // since our space does not clean up); the geometry is ours to destroy either way.
    if (geom) dGeomDestroy(geom);
    dJointGroupDestroy(contactGroup);
}

void Item::randomRotation(dMatrix3 R) {
    const dReal u1 = dRandReal();
    const dReal u2 = dRandReal();
    const dReal u3 = dRandReal();
    const dReal u4 = dRandReal();
    dRFromAxisAndAngle(R, 2 * u4 - 1, 2 * u3 - 1, 2 * u2 - 1, 10 * u1 - 5);
}

// ---------------------------------------------------------------------------------------
// Body and space

void Item::createBody(float x, float y, float z, const dMatrix3 R) { createBareBody(x, y, z, R); }

void Item::createBareBody(float x, float y, float z, const dMatrix3 R) {
    body = dBodyCreate(game->getWorld());
    dBodySetPosition(body, x, y, z);
    dBodySetRotation(body, R);
    dBodySetData(body, nullptr);
}

void Item::attachGeometry(dGeomID newGeom) {
    geom = newGeom;
    dGeomSetBody(geom, body);
    space = dSimpleSpaceCreate(game->getSpace());
    dSpaceSetCleanup(space, 0);
    dSpaceAdd(space, geom);
}

void Item::releaseBody() {}

void Item::destroyBody() {
    if (body) dBodyDestroy(body);
    body = nullptr;
    // Its contacts went limp with the body; an item out of play is not stepped to drop them.
    dJointGroupEmpty(contactGroup);
    if (geom || space) game->discardGeometry(geom, space);
    geom = nullptr;
    space = nullptr;
}

void Item::place(float x, float y, float z) {
    dBodySetPosition(body, x, y, z);
    dBodySetForce(body, 0, 0, 0);
    dBodySetTorque(body, 0, 0, 0);
}

void Item::setSpawnPoint(float x, float y, float z) { spawnPoint = Vec3{x, y, z}; }

void Item::step() { dJointGroupEmpty(contactGroup); }

void Item::use(int) {}

void Item::arm() { armed = 1; }

// ---------------------------------------------------------------------------------------
// Set-up and models

// The second model is asked for only when the first one loaded.
void Item::setUpLying(Sound& useSound) {
    dMatrix3 R;
    randomRotation(R);
    createBody(0, 0, 3, R);
    useSound.load(kindRow->soundFile);
    if (kindRow->model && obtainModel(kindRow->model, model) && kindRow->armedModel)
        obtainModel(kindRow->armedModel, armedModel);
}

// A model that will not load stays in the field, empty, and is kept by the item.
bool Item::obtainModel(const char* name, Model*& field) {
    const std::string file = std::string(name) + ".ms3d";
    std::unique_ptr<Model> failed;
    field = obtainSharedModel(*game->getResourceCache(), name, ("data/" + file).c_str(), file.c_str(), failed);
    if (field) return true;
    showErrorBox((std::string(console::kModelNotLoaded) + "\\" + file).c_str(), console::kErrorCaption);
    field = failed.get();
    (failedModels[0] ? failedModels[1] : failedModels[0]) = std::move(failed);
    return false;
}

// ---------------------------------------------------------------------------------------
// Contacts, pick-up and hits

void Item::collide(dGeomID other) {
    dContact contacts[kMaxContacts] = {};
    const int n = dCollide(other, asGeom(space), kMaxContacts, &contacts[0].geom, sizeof(dContact));
    if (n <= 0) return;
    makeContacts(contacts, n);

    const int j = game->playerOfSpace(other);
    if (j < 0) return;
    Player* player = game->getPlayer(j);
    if (armed) {
        std::printf(console::kItemHit, player->getNumber());
        player->hit(damage);
        game->removeItem(this);
        playSound(crashSound, kCrashVolume);
        releaseBody();
    } else if (!player->getRover()->hasItem()) {
        pickUp(j);
    }
}

void Item::makeContacts(const dContact* contacts, int count) {
    for (int k = 0; k < count; ++k) {
        dContact contact = contacts[k];
        setContactSurface(contact.surface);
        dJointID joint = dJointCreateContact(game->getWorld(), contactGroup, &contact);
        dJointAttach(joint, dGeomGetBody(contact.geom.g1), dGeomGetBody(contact.geom.g2));
    }
}

void Item::pickUp(int j) {
    Player* player = game->getPlayer(j);
    player->getRover()->takeItem(this);
    game->removeItem(this);
    releaseBody();
    std::printf(console::kItemTaken, player->getNumber());
}

// A disabled Sound ignores stop, so it is stopped first.
void Item::switchSound(Sound& what, bool on) {
    if (!on) what.stop();
    what.enabled = on;
}

void Item::switchSounds(bool on) {
    switchSound(sound, on);
    switchSound(crashSound, on);
}

void Item::playSound(Sound& what, int volume) {
    if (!game->soundsOn) return;
    what.play();
    what.setVolume(volume);
}

// ---------------------------------------------------------------------------------------
// Drawing

void Item::draw() {
    const dReal* p = dBodyGetPosition(body);
    const float position[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    drawAt(position, dBodyGetRotation(body));
}

void Item::drawAt(const float position[3], const dReal* R) {
    glPushMatrix();
    applyTransform(position, R);
    drawModel();
    glPopMatrix();
}

void Item::applyTransform(const float position[3], const dReal* R) { multiplyBodyPose(position, R); }

void Item::drawModel() {
    if (armed == 1 && armedModel) {
        armedModel->draw();
    } else if (model) {
        model->draw();
    }
}

// ---------------------------------------------------------------------------------------
// Choosing the opponent

namespace {

dReal squaredDistance(dBodyID a, dBodyID b) {
    const dReal* p = dBodyGetPosition(a);
    const dReal* q = dBodyGetPosition(b);
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

// The nearest other player with a body, among those with points when that is asked for.
int nearestOther(const Game& game, int user, bool needPoints) {
    dBodyID self = game.getPlayer(user)->getRover()->getChassisBody();
    int best = -1;
    dReal bestDistance = 0;
    for (int j = 0; j < game.getPlayerCount(); ++j) {
        const Player* other = game.getPlayer(j);
        dBodyID chassis = other->getRover()->getChassisBody();
        if (j == user || !chassis || (needPoints && other->getPoints() <= 0)) continue;
        const dReal distance = squaredDistance(self, chassis);
        if (best < 0 || distance < bestDistance) {
            best = j;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

int findOpponent(const Game& game, int user) {
    if (user < 0 || user >= game.getPlayerCount()) return -1;
    if (!game.getPlayer(user)->getRover()->getChassisBody()) return -1;
    const int withPoints = nearestOther(game, user, true);
    return withPoints >= 0 ? withPoints : nearestOther(game, user, false);
}
