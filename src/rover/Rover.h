// A rover: a box chassis on four sphere wheels, each held by a hinge-2 joint. The front
// wheels steer and drive through the joints' motors; the rear wheels only roll. Key
// commands set a wanted wheel speed, a motor torque and a wanted steering angle, which
// `update` hands to the front joints once per physics step. The rover makes its own
// contact joints with the terrain and other rovers, plays an engine sound whose pitch
// follows its speed, holds at most one item and can be kicked upwards.
//
// Axes: chassis x forwards, y left, z up. Wheels 1 front left, 2 front right, 3 rear left,
// 4 rear right; hinge i joins the chassis and wheel i + 1; body k is the chassis (0) or
// wheel k.
//
// Two constructors: the match rover lives in the match's world and space and shares its
// models through the match's cache; the preview rover (menu) has a world and space of its
// own, owns its models, has no sounds and is never simulated. A construction that stopped
// at a model that would not load, or at a number out of the physics library's reach (see
// Rover.cpp), leaves a rover without bodies (`isComplete` false), which every operation
// tolerates.
#pragma once

#include "app/NonCopyable.h"
#include "game/Tuning.h"
#include "game/Vec3.h"
#include "sound/Sound.h"

#include <GL/glew.h>
#include <ode/ode.h>

#include <cstdint>
#include <memory>

class FrameClock;
class Game;
class Item;
class Model;
class OptionFile;
class ParticleSystem;

class Rover : private NonCopyable {
public:
    Rover(const char* descriptionFile, Game& game);
    explicit Rover(const char* descriptionFile);
    ~Rover();

    void placeAt(float x, float y, float z);
    void positionBodies(float x, float y, float z);
    // Back at the start point, upright and facing +x, forces cleared; the velocities stay
    // (the beamer's jump).
    void returnToStart();
    // Back at the start point, upright and at rest (a rover the match puts back).
    void putBack();
    // The upright pose of body k: the chassis unturned, every wheel with the quarter turn
    // about x it was built with (its hinge axes stay where the joints want them).
    static void setUprightRotation(dBodyID body, int k);

    // Driving actions: pressed on key press, false on release.
    void accelerate(bool pressed);
    void reverse(bool pressed);
    void steerLeft(bool pressed);
    void steerRight(bool pressed);
    void brake(bool pressed);
    void useItem(bool pressed);  // with the item code (RoverItem.cpp)
    void jump(bool pressed);

    void update();  // once per physics step, after the world step
    void onCollide(dGeomID other);
    void explode(float force);

    void takeItem(Item* item);  // RoverItem.cpp
    int hasItem() const { return holdingItem; }
    Item* getHeldItem() const { return heldItem; }

    // Drawing (RoverDraw.cpp).
    void draw();
    void updateHeadlight();
    void drawChassis(const dReal* position, const dReal* rotation);
    void drawWheel(const dReal* position, const dReal* rotation);
    static void applyBodyTransform(const dReal* position, const dReal* rotation);

    Vec3 getPosition() const;
    dSpaceID getRoverSpace() const { return space; }
    dBodyID getBody(int k) const { return k == 0 ? chassisBody : wheelBodies[k - 1]; }
    dBodyID getChassisBody() const { return chassisBody; }
    float getSize() const;
    void setLight(GLenum light);
    GLenum getLight() const { return light; }
    void setFrameClock(FrameClock* clock) { frameClock = clock; }
    void startEngineSound();
    Sound& getEngineSound() { return engineSound; }
    Sound& getCrashSound() { return crashSound; }
    const Vec3& getStartPoint() const { return startPoint; }
    bool isComplete() const { return chassisBody != nullptr; }

    // Read access for checks and tests.
    float getTargetSpeed() const { return targetSpeed; }
    float getTargetSteer() const { return targetSteer; }
    float getDriveForce() const { return driveForce; }
    int isJumpRequested() const { return jumpRequested; }
    const Vec3& getLastPosition() const { return lastPosition; }
    float getStepDistanceX() const { return stepDistance[0]; }
    float getStepDistanceY() const { return stepDistance[1]; }
    dJointID getHinge(int i) const { return hinges[i]; }
    float getLength() const { return length; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    float getWheelRadius() const { return wheelRadius; }
    int32_t getEngineFrequency() const { return engineFrequency; }
    // The surface of every contact joint the rover makes.
    dSurfaceParameters contactSurface() const;
    // The engine pitch for a step in which the chassis moved dx and dy (absolute values).
    static int32_t engineFrequencyFor(float dx, float dy);

private:
    void readDetail();
    bool readDriving(OptionFile& file);
    bool readNumber(OptionFile& file, const char* key, float& value);
    void loadSounds(OptionFile& file);
    bool cachedModel(OptionFile& file, const char* key, Model*& model);
    bool ownModel(OptionFile& file, const char* key, std::unique_ptr<Model>& owned, Model*& model);
    bool build(OptionFile& file, dWorldID world, float z);
    void makeChassis(dWorldID world, float z);
    void makeWheel(dWorldID world, int k);
    void placeWheels(const float place[6], float z);
    void makeHinge(dWorldID world, int i);
    void addGeomsTo(dSpaceID target);
    float idleForce() const;
    void makeContactJoint(dContact& contact);
    void raiseWheelDust(const dContact* contacts, int n);
    void burst(ParticleSystem& particles);

    dSpaceID space = nullptr;
    dJointID hinges[4] = {nullptr, nullptr, nullptr, nullptr};
    dJointGroupID contactGroup = nullptr;
    dGeomID chassisGeom = nullptr;
    dGeomID wheelGeoms[4] = {nullptr, nullptr, nullptr, nullptr};
    Game* game = nullptr;
    FrameClock* frameClock = nullptr;
    GLenum light = 0;
    float length = 0, width = 0, height = 0, wheelRadius = 0, roverMass = 0, wheelMass = 0;
    float modelScale = 1, wheelModelScale = 1;
    float speedLimit = 0, steerSpeed = 0, steerAngle = 0, speedStep = 0;
    float targetSpeed = 0;
    float targetSteer = 0;
    float driveForce = 0;
    float slip1 = 0, slip2 = 0, softErp = 0, softCfm = 0;
    Vec3 lastPosition{0, 0, 0};
    float stepDistance[2] = {0, 0};
    int wheelDust = 0;
    int explosionDust = 0;
    int jumpRequested = 0;
    Item* heldItem = nullptr;
    int holdingItem = 0;  // the `hasItem` flag
    dBodyID chassisBody = nullptr;
    dBodyID wheelBodies[4] = {nullptr, nullptr, nullptr, nullptr};
    Vec3 startPoint{0, 0, 0};
    Model* roverModel = nullptr;
    Model* wheelModel = nullptr;
    Sound engineSound;
    int engineVolume = 0;
    Sound crashSound;
    int crashVolume = 0;
    int32_t engineFrequency = tuning::kEngineRestFrequency;  // last pitch handed to the engine sound

    // The preview rover's own physics and models.
    dWorldID previewWorld = nullptr;
    dSpaceID previewSpace = nullptr;
    std::unique_ptr<Model> ownedRoverModel;
    std::unique_ptr<Model> ownedWheelModel;
};
