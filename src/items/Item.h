// Items are the pick-ups and weapons of a match: small rigid bodies lying on the terrain.
// A rover that touches one while holding none takes it; its player uses it with the action
// key and it becomes, by kind, a rolling ball, an aimed ball, a mine, a beamer effect or a
// shield. A used item is armed: an armed item that touches a rover hurts that rover's
// player, whoever used it.
//
// Every item keeps its one geometry in a simple space of its own inside the match's space;
// that space is how the match, the rovers and the other items recognise it.
#pragma once

#include "game/Vec3.h"
#include "sound/Sound.h"

#include <ode/ode.h>

class Game;
class Model;

enum ItemKind { BallKind = 0, MineKind = 1, BallDirectKind = 2, BeamerKind = 3, ShieldKind = 4 };

class Item {
public:
    explicit Item(Game& game);
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual void createBody(float x, float y, float z, const dMatrix3 R);
    virtual void releaseBody();
    virtual void step();
    virtual void collide(dGeomID other);
    virtual void draw();
    virtual void use(int playerIndex);
    virtual void arm();
    virtual void drawModel();
    virtual void drawAt(const float position[3], const dReal* R);
    virtual void applyTransform(const float position[3], const dReal* R);

    void place(float x, float y, float z);
    void setSpawnPoint(float x, float y, float z);
    int isArmed() const { return armed; }
    dSpaceID getSpace() const { return space; }
    dBodyID getBody() const { return body; }
    const Vec3& getSpawnPoint() const { return spawnPoint; }
    int getDamage() const { return damage; }
    Sound& getSound() { return sound; }
    Sound& getCrashSound() { return crashSound; }

protected:
    dSpaceID space = nullptr;
    Game* game;
    dJointGroupID contactGroup = nullptr;
    int damage = 0;
    dBodyID body = nullptr;
    int armed = 0;
    Model* model = nullptr;
    Model* armedModel = nullptr;
    Sound sound;
    Sound crashSound;
    Vec3 spawnPoint{0, 0, 0};
};
