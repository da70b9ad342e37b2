// A rover's construction from its description file, its driving, its per-step update and
// its contacts. The description keys are read in file order, interleaved with the build:
// models first, then the bodies and wheel placement, then the joints and their suspension.
// A model that will not load ends the construction there; such a rover has no bodies and
// every operation below leaves it alone. So does a number the physics library cannot take
// (kRanges): it is said on the console with the file and the key, and no key after it is
// read. All of them are checked before the first body is made.
#include "rover/Rover.h"

#include "app/ConsoleTexts.h"
#include "assets/ErrorBox.h"
#include "assets/Ms3dModel.h"
#include "assets/ResourceCache.h"
#include "assets/SharedModel.h"
#include "config/OptionFile.h"
#include "game/Game.h"
#include "game/Physics.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "particles/ParticleSystem.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kBuildHeight = 50.0f;  // where a match rover is built before it is placed
constexpr int kMaxContacts = 10;
constexpr dReal kWheelTurn = 1.5707964;  // a wheel's quarter turn about x: its z axis is the axle

// The numbers of a rover file that reach the physics library, and what it can take. Outside
// these it aborts the process (a body without mass or extent, a motor or contact fed with
// what is not a number, softness below zero) or its solver runs away within a few steps.
struct KeyRange {
    const char* key;
    float lowest;
    float highest;
};

constexpr KeyRange kRanges[] = {
    // clang-format off
    {"length", 0.01f, 100},       {"width", 0.01f, 100},          {"height", 0.01f, 100},
    {"wheelradius", 0.01f, 100},  {"rovermass", 0.001f, 10000},   {"wheelmass", 0.001f, 10000},
    {"speedlimit", -1000, 1000},  {"steerspeed", -1000, 1000},    {"steerangle", -1000, 1000},
    {"speedstep", -10000, 10000}, {"slip1", 0, 100},              {"slip2", 0, 100},
    {"soft_erp", 0, 1},           {"soft_cfm", 0, 1},
    {"frontwheelx", -100, 100},   {"frontwheely", -100, 100},     {"frontwheelz", -100, 100},
    {"rearwheelx", -100, 100},    {"rearwheely", -100, 100},      {"rearwheelz", -100, 100},
    {"hingesuspension_erp", 0, 1}, {"hingesuspension_cfm", 0, 1},
    // clang-format on
};

const KeyRange& rangeOf(const char* key) {
    for (const KeyRange& range : kRanges)
        if (std::strcmp(range.key, key) == 0) return range;
    std::abort();  // every checked key has a row
}

float readFloat(OptionFile& file, const char* key) {
    file.find(key);
    return static_cast<float>(file.getFloat());
}

int readInt(OptionFile& file, const char* key) {
    file.find(key);
    return file.getInt();
}

void reportModelFailure() { showErrorBox(console::kModelNotLoaded, console::kErrorCaption); }

}  // namespace

// --- Construction -----------------------------------------------------------------------

Rover::Rover(const char* descriptionFile, Game& match) : game(&match) {
    readDetail();
    OptionFile file(descriptionFile);
    file.setReportMissing(true);
    if (!readDriving(file)) return;
    loadSounds(file);
    if (!cachedModel(file, "rovermodel", roverModel) || !cachedModel(file, "wheelmodel", wheelModel)) return;
    if (!build(file, match.getWorld(), kBuildHeight)) return;
    space = dSimpleSpaceCreate(match.getSpace());
    addGeomsTo(space);
    lastPosition = getPosition();
}

Rover::Rover(const char* descriptionFile) {
    readDetail();
    OptionFile file(descriptionFile);
    file.setReportMissing(true);
    if (!readDriving(file)) return;
    if (!ownModel(file, "rovermodel", ownedRoverModel, roverModel) ||
        !ownModel(file, "wheelmodel", ownedWheelModel, wheelModel))
        return;

    ensurePhysicsInitialised();
    previewWorld = dWorldCreate();
    if (!build(file, previewWorld, 0)) return;
    previewSpace = dHashSpaceCreate(nullptr);
    addGeomsTo(previewSpace);
    lastPosition = getPosition();
}

// Bodies, joints and geoms go with the world and space they live in: the match's for a
// match rover (destroyed by the match first), the rover's own for the preview.
Rover::~Rover() {
    engineSound.stop();
    crashSound.stop();
    if (contactGroup) dJointGroupDestroy(contactGroup);
    if (previewSpace) dSpaceDestroy(previewSpace);
    if (previewWorld) dWorldDestroy(previewWorld);
}

void Rover::readDetail() {
    OptionFile detail("data/detail.opt");
    detail.setReportMissing(true);
    wheelDust = readInt(detail, "wheeldust");
    explosionDust = readInt(detail, "explosiondust");
}

// Stops at the first key out of range; the later ones are not read.
bool Rover::readDriving(OptionFile& file) {
    targetSpeed = targetSteer = driveForce = 0;
    return readNumber(file, "length", length) && readNumber(file, "width", width) &&
           readNumber(file, "height", height) && readNumber(file, "wheelradius", wheelRadius) &&
           readNumber(file, "rovermass", roverMass) && readNumber(file, "wheelmass", wheelMass) &&
           readNumber(file, "speedlimit", speedLimit) && readNumber(file, "steerspeed", steerSpeed) &&
           readNumber(file, "steerangle", steerAngle) && readNumber(file, "speedstep", speedStep) &&
           readNumber(file, "slip1", slip1) && readNumber(file, "slip2", slip2) &&
           readNumber(file, "soft_erp", softErp) && readNumber(file, "soft_cfm", softCfm);
}

// A value out of its range is said and not kept.
bool Rover::readNumber(OptionFile& file, const char* key, float& value) {
    const float read = readFloat(file, key);
    const KeyRange& range = rangeOf(key);
    if (read >= range.lowest && read <= range.highest) {  // false for NaN
        value = read;
        return true;
    }
    std::printf("Rover \"%s\": %s %g is out of range (%g to %g); the rover is left without a body\n",
                file.getFileName(), key, static_cast<double>(read), static_cast<double>(range.lowest),
                static_cast<double>(range.highest));
    return false;
}

void Rover::loadSounds(OptionFile& file) {
    file.find("enginesound");
    engineSound.load(file.getString());
    engineVolume = readInt(file, "enginevolume");
    startEngineSound();
    file.find("crashsound");
    crashSound.load(file.getString());
    crashVolume = readInt(file, "crashvolume");
}

// The model named by the key, shared through the match's cache; false when it will not load.
bool Rover::cachedModel(OptionFile& file, const char* key, Model*& model) {
    file.find(key);
    const char* name = file.getString();
    std::unique_ptr<Model> failed;
    model = obtainSharedModel(*game->getResourceCache(), name, name, name, failed);
    if (!model) reportModelFailure();
    return model != nullptr;
}

// A model of the preview rover's own, unshared and unreported; false when it will not load.
bool Rover::ownModel(OptionFile& file, const char* key, std::unique_ptr<Model>& owned, Model*& model) {
    file.find(key);
    auto loaded = std::make_unique<Ms3dModel>();
    if (!loaded->load(file.getString())) {
        reportModelFailure();
        return false;
    }
    owned = std::move(loaded);
    model = owned.get();
    return true;
}

// Bodies, wheel placement, joints and suspension, with the chassis centre at height z. The
// keys are read in that order, all before the first body is made; false (and nothing made)
// when one is out of range.
bool Rover::build(OptionFile& file, dWorldID world, float z) {
    modelScale = readFloat(file, "modelscale");
    wheelModelScale = readFloat(file, "wheelmodelscale");
    float place[6];  // frontwheelx, y, z, rearwheelx, y, z
    const char* const placeKeys[6] = {"frontwheelx", "frontwheely", "frontwheelz",
                                      "rearwheelx",  "rearwheely",  "rearwheelz"};
    for (int i = 0; i < 6; ++i)
        if (!readNumber(file, placeKeys[i], place[i])) return false;
    float erp = 0;
    float cfm = 0;
    if (!readNumber(file, "hingesuspension_erp", erp) || !readNumber(file, "hingesuspension_cfm", cfm)) return false;

    contactGroup = dJointGroupCreate(0);
    makeChassis(world, z);
    for (int k = 0; k < 4; ++k) makeWheel(world, k);
    placeWheels(place, z);
    for (int i = 0; i < 4; ++i) makeHinge(world, i);
    for (dJointID hinge : hinges) {
        dJointSetHinge2Param(hinge, dParamSuspensionERP, erp);
        dJointSetHinge2Param(hinge, dParamSuspensionCFM, cfm);
    }
    for (int i = 1; i < 4; ++i) {
        dJointSetHinge2Param(hinges[i], dParamLoStop, 0);
        dJointSetHinge2Param(hinges[i], dParamHiStop, 0);
    }
    return true;
}

void Rover::makeChassis(dWorldID world, float z) {
    chassisBody = dBodyCreate(world);
    dBodySetPosition(chassisBody, 0, 0, z);
    dMass mass;
    dMassSetBox(&mass, 1, length, width, height);
    dMassAdjust(&mass, roverMass);
    dBodySetMass(chassisBody, &mass);
    chassisGeom = dCreateBox(nullptr, length, width, height);
    dGeomSetBody(chassisGeom, chassisBody);
}

// Wheel bodies start a quarter turn about x: the sphere's own z axis lies along the axle.
void Rover::makeWheel(dWorldID world, int k) {
    dBodyID body = dBodyCreate(world);
    dQuaternion q;
    dQFromAxisAndAngle(q, 1, 0, 0, kWheelTurn);
    dBodySetQuaternion(body, q);
    dMass mass;
    dMassSetSphere(&mass, 1, wheelRadius);
    dMassAdjust(&mass, wheelMass);
    dBodySetMass(body, &mass);
    wheelGeoms[k] = dCreateSphere(nullptr, wheelRadius);
    dGeomSetBody(wheelGeoms[k], body);
    wheelBodies[k] = body;
}

void Rover::placeWheels(const float place[6], float z) {
    const float fx = place[0], fy = place[1], fz = place[2];
    const float rx = place[3], ry = place[4], rz = place[5];
    dBodySetPosition(wheelBodies[0], fx * length, fy * width, z - fz * height);
    dBodySetPosition(wheelBodies[1], fx * length, -fy * width, z - fz * height);
    dBodySetPosition(wheelBodies[2], -rx * length, ry * width, z - rz * height);
    dBodySetPosition(wheelBodies[3], -rx * length, -ry * width, z - rz * height);
}

// Front hinges steer about z and spin about y; the rear ones keep the library's first axis
// (the chassis's x axis), so their suspension acts along the chassis's length.
void Rover::makeHinge(dWorldID world, int i) {
    dJointID hinge = dJointCreateHinge2(world, nullptr);
    dJointAttach(hinge, chassisBody, wheelBodies[i]);
    const dReal* anchor = dBodyGetPosition(wheelBodies[i]);
    dJointSetHinge2Anchor(hinge, anchor[0], anchor[1], anchor[2]);
    const dReal steerAxis[3] = {0, 0, 1};
    const dReal spinAxis[3] = {0, 1, 0};
    dJointSetHinge2Axes(hinge, i < 2 ? steerAxis : nullptr, spinAxis);
    hinges[i] = hinge;
}

void Rover::addGeomsTo(dSpaceID target) {
    // The rover's geoms go with its space, and the space with the match's.
    dSpaceSetCleanup(target, 1);
    dSpaceAdd(target, chassisGeom);
    for (dGeomID geom : wheelGeoms) dSpaceAdd(target, geom);
}

// --- Placing ----------------------------------------------------------------------------

void Rover::placeAt(float x, float y, float z) {
    startPoint = {x, y, z + 2 * height};
    positionBodies(startPoint.x, startPoint.y, startPoint.z);
}

// Only positions change; the wheels always go to the chassis's half sizes, and the hinges
// pull them back to their anchors.
void Rover::positionBodies(float x, float y, float z) {
    if (!isComplete()) return;
    const float hx = length / 2, hy = width / 2, hz = height / 2;
    dBodySetPosition(chassisBody, x, y, z);
    dBodySetPosition(wheelBodies[0], x + hx, y + hy, z - hz);
    dBodySetPosition(wheelBodies[1], x + hx, y - hy, z - hz);
    dBodySetPosition(wheelBodies[2], x - hx, y + hy, z - hz);
    dBodySetPosition(wheelBodies[3], x - hx, y - hy, z - hz);
}

void Rover::setUprightRotation(dBodyID body, int k) {
    dMatrix3 R;
    if (k == 0) {
        dRSetIdentity(R);
    } else {
        dRFromAxisAndAngle(R, 1, 0, 0, kWheelTurn);
    }
    dBodySetRotation(body, R);
}

void Rover::returnToStart() {
    if (!isComplete()) return;
    positionBodies(startPoint.x, startPoint.y, startPoint.z);
    for (int k = 0; k < 5; ++k) {
        dBodyID part = getBody(k);
        setUprightRotation(part, k);
        dBodySetForce(part, 0, 0, 0);
        dBodySetTorque(part, 0, 0, 0);
    }
}

// The jump of the move does not count as travel: the engine keeps its pitch and no dust
// trails behind.
void Rover::putBack() {
    if (!isComplete()) return;
    returnToStart();
    for (int k = 0; k < 5; ++k) {
        dBodySetLinearVel(getBody(k), 0, 0, 0);
        dBodySetAngularVel(getBody(k), 0, 0, 0);
    }
    jumpRequested = 0;
    lastPosition = getPosition();
}

Vec3 Rover::getPosition() const {
    if (!isComplete()) return startPoint;
    const dReal* p = dBodyGetPosition(chassisBody);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

float Rover::getSize() const { return std::max(length, std::max(width, height)); }

void Rover::setLight(GLenum lightName) {
    light = lightName;
    glEnable(light);
}

void Rover::startEngineSound() {
    engineSound.playLooped();
    engineSound.setVolume(engineVolume);
}

// --- Driving ----------------------------------------------------------------------------
// A release sets its values whatever other keys are still held.

float Rover::idleForce() const { return roverMass / 200; }

void Rover::accelerate(bool pressed) {
    targetSpeed = pressed ? speedLimit : 0;
    driveForce = pressed ? speedStep : idleForce();
}

void Rover::reverse(bool pressed) {
    targetSpeed = pressed ? -speedLimit / 2 : 0;
    driveForce = pressed ? speedStep / 2 : idleForce();
}

void Rover::steerLeft(bool pressed) { targetSteer = pressed ? -steerSpeed : 0; }

void Rover::steerRight(bool pressed) { targetSteer = pressed ? steerSpeed : 0; }

void Rover::brake(bool pressed) {
    targetSpeed = 0;
    driveForce = pressed ? 3 * speedStep : idleForce();
}

void Rover::jump(bool pressed) {
    if (pressed) jumpRequested = 1;
}

// --- Per step ---------------------------------------------------------------------------

void Rover::update() {
    if (!isComplete()) return;
    for (int i = 0; i < 2; ++i) {
        dJointID hinge = hinges[i];
        dJointSetHinge2Param(hinge, dParamVel2, -targetSpeed);
        dJointSetHinge2Param(hinge, dParamFMax2, std::fabs(driveForce));
        dJointSetHinge2Param(hinge, dParamVel, targetSteer - dJointGetHinge2Angle1(hinge));
        dJointSetHinge2Param(hinge, dParamFMax, tuning::kSteeringMaxForce);
        dJointSetHinge2Param(hinge, dParamLoStop, -steerAngle);
        dJointSetHinge2Param(hinge, dParamHiStop, steerAngle);
        dJointSetHinge2Param(hinge, dParamFudgeFactor, tuning::kSteeringFudgeFactor);
    }
    dJointGroupEmpty(contactGroup);
    const Vec3 p = getPosition();
    stepDistance[0] = std::fabs(p.x - lastPosition.x);
    stepDistance[1] = std::fabs(p.y - lastPosition.y);
    engineFrequency = engineFrequencyFor(stepDistance[0], stepDistance[1]);
    engineSound.setFrequency(engineFrequency);
    lastPosition = p;
}

// 22 kHz at rest, 1 Hz more per micro-unit of travel in x and y during the step. Rounded to
// the nearest hertz: the distances are floats, and 0.01 must give 10 kHz, not 9999 Hz.
int32_t Rover::engineFrequencyFor(float dx, float dy) {
    return static_cast<int32_t>(std::lround((static_cast<double>(dx) + dy) * 1000000.0)) + tuning::kEngineRestFrequency;
}

// --- Contacts ---------------------------------------------------------------------------

void Rover::onCollide(dGeomID other) {
    if (!game || !isComplete()) return;
    const Terrain* terrain = game->getTerrain();
    const bool terrainContact = terrain && other == asGeom(terrain->getSpace());
    const bool roverContact = !terrainContact && game->playerOfSpace(other) >= 0;
    if (!terrainContact && !roverContact) return;

    dContact contacts[kMaxContacts];
    const int n = dCollide(asGeom(space), other, kMaxContacts, &contacts[0].geom, sizeof(dContact));
    if (n < 1) return;
    if (jumpRequested) {
        explode(tuning::kJumpForce);
        jumpRequested = 0;
    }
    for (int i = 0; i < n; ++i) makeContactJoint(contacts[i]);
    if (roverContact) {
        crashSound.play();
        crashSound.setVolume(crashVolume);
    }
    if (wheelDust) raiseWheelDust(contacts, n);
}

// Unbounded friction with the rover's own slip and softness; no bounce, no second mu.
dSurfaceParameters Rover::contactSurface() const {
    dSurfaceParameters surface{};
    surface.mode =
        dContactSoftERP | dContactSoftCFM | dContactSlip1 | dContactSlip2 | dContactApprox1_1 | dContactApprox1_2;
    surface.mu = 3.4028235e38;
    surface.slip1 = slip1;
    surface.slip2 = slip2;
    surface.soft_erp = softErp;
    surface.soft_cfm = softCfm;
    return surface;
}

void Rover::makeContactJoint(dContact& contact) {
    contact.surface = contactSurface();
    dJointID joint = dJointCreateContact(game->getWorld(), contactGroup, &contact);
    dJointAttach(joint, dGeomGetBody(contact.geom.g1), dGeomGetBody(contact.geom.g2));
}

// Denser dust the faster the rover went in the last step; none while it (nearly) stands.
void Rover::raiseWheelDust(const dContact* contacts, int n) {
    ParticleSystem* particles = game->getParticles();
    if (!particles) return;
    const float s = stepDistance[0] + stepDistance[1];
    if (s >= 0.01f) {
        particles->setInterval(10);
    } else if (s >= 0.003f) {
        particles->setInterval(40);
    } else {
        return;
    }
    for (int i = 0; i < n; ++i) {
        const dReal* pos = contacts[i].geom.pos;
        particles->emit(static_cast<float>(pos[0]), static_cast<float>(pos[1]), static_cast<float>(pos[2]),
                        stepDistance[0] * 0.5f, stepDistance[1] * 0.5f, 0.005f);
    }
}

void Rover::explode(float force) {
    if (!isComplete()) return;
    dBodyAddForce(chassisBody, 0, 0, force);
    if (explosionDust && game && game->getParticles()) burst(*game->getParticles());
}

// 1000 rated emits from the last step's chassis position; the draws go r1, r2, r3.
void Rover::burst(ParticleSystem& particles) {
    particles.setInterval(1);
    for (int i = 0; i < 1000; ++i) {
        const float r1 = static_cast<float>(dRandReal());
        const float r2 = static_cast<float>(dRandReal());
        const float r3 = static_cast<float>(dRandReal());
        particles.emit(lastPosition.x, lastPosition.y, lastPosition.z, r3 * 0.03f, r2 * 0.03f, 0.0005f, r1 * 0.05f);
    }
}
