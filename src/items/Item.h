// Items are the pick-ups and weapons of a match: small rigid bodies lying on the terrain.
// A rover that touches one while holding none takes it; its player uses it with the action
// key and it becomes, by kind, a rolling ball, an aimed ball, a mine, a beamer effect or a
// shield. A used item is armed: an armed item that touches a rover hurts that rover's
// player, whoever used it.
//
// Every item keeps its one geometry in a simple space of its own inside the match's space;
// that space is how the match, the rovers and the other items recognise it. A released
// body leaves its geometry and space to the match, which destroys them after the collision
// pass; the next body gets a new geometry and a new space.
//
// What each kind is made of (damage, models, sound) is its row in ItemKinds.h.
#pragma once

#include "app/NonCopyable.h"
#include "game/Vec3.h"
#include "items/ItemKinds.h"
#include "sound/Sound.h"

#include <ode/ode.h>

#include <memory>

class Game;
class Model;

class Item : private NonCopyable {
public:
    // An item of no kind: no damage, no models, no sound of its own.
    explicit Item(Game& game);
    // An item of the kind: its damage from the kind's row.
    Item(Game& game, ItemKind kind);
    virtual ~Item();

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
    // The match's sound switch ("v"): off stops and mutes every sound the item has, on
    // lets them play again (nothing starts). Reaches items held or spent as well as listed.
    virtual void switchSounds(bool on);

    void place(float x, float y, float z);
    void setSpawnPoint(float x, float y, float z);
    int isArmed() const { return armed; }
    dSpaceID getSpace() const { return space; }
    dBodyID getBody() const { return body; }
    dGeomID getGeom() const { return geom; }
    const Vec3& getSpawnPoint() const { return spawnPoint; }
    int getDamage() const { return damage; }
    Model* getModel() const { return model; }
    Model* getArmedModel() const { return armedModel; }
    Sound& getSound() { return sound; }
    Sound& getCrashSound() { return crashSound; }
    // The kind's row, or null for an item of no kind.
    const ItemKindRow* getKindRow() const { return kindRow; }

    // Four draws of dRandReal, in the order the game has always used them.
    static void randomRotation(dMatrix3 R);

protected:
    // The crash an armed item makes when it hits a rover.
    static constexpr int kCrashVolume = 120;

    // The start of every kind's constructor: a body lying at (0, 0, 3) with a random
    // rotation, the kind's sound loaded into useSound, and its models.
    void setUpLying(Sound& useSound);
    // Looks the model up in the match's cache or loads "data/<name>.ms3d" into the field;
    // false (after the error box) when the file would not load.
    bool obtainModel(const char* name, Model*& field);
    // The shared body part of createBody: position, rotation, no user data.
    void createBareBody(float x, float y, float z, const dMatrix3 R);
    // Attaches the geometry (made in no space) to the body and gives it a new simple space
    // of its own inside the match's space.
    void attachGeometry(dGeomID newGeom);
    // Destroys the body and hands geometry and space to the match for destruction.
    void destroyBody();
    void makeContacts(const dContact* contacts, int count);
    // Pick-up by player j's rover: out of the match, body gone, rover holds this item.
    void pickUp(int j);
    void playSound(Sound& what, int volume);
    static void switchSound(Sound& what, bool on);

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
    dGeomID geom = nullptr;
    const ItemKindRow* kindRow = nullptr;

private:
    // A model that failed to load is kept by its item, not by the cache.
    std::unique_ptr<Model> failedModels[2];
};

// The player the aimed ball and the beamer act on for user i: in a two-player match the
// other player; in larger matches the nearest other player who still has points, else the
// nearest other player; -1 when the user is alone (or no other rover has a body).
int findOpponent(const Game& game, int user);
