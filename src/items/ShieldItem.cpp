// The shield: its animations (phase -70 .. -1 switching on, 0 at rest, 1 .. 70 hit), its
// own contact rules, and its translucent textured sphere.
//
// The rule that matters: only a resting shield hurts a rover, and never its owner's; an
// item that touches an armed shield starts the hit animation unless it already runs, and
// an armed item is destroyed by it. The shield is spent in the step in which the hit phase
// passes 70.
#include "items/ShieldItem.h"

#include "app/ConsoleTexts.h"
#include "assets/ResourceCache.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "gfx/DrawCulling.h"
#include "gfx/Material.h"
#include "rover/Rover.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kFullTurn = 6.2831854820251465f;
constexpr dReal kHalfTurn = 3.1415927;
constexpr int kSphereDivisions = 20;

const char* const kFrameFiles[5] = {"data/shield1.tga", "data/shield2.tga", "data/shield3.tga", "data/shield4.tga",
                                    "data/shield5.tga"};

// Corner j of ring r (0 or 1) of band i of the unit sphere: its position, which is also its
// normal, and its texture coordinate.
struct SphereCorner {
    float e[3];
    float s, t;
};

SphereCorner sphereCorner(int i, int j, int r) {
    const int n = kSphereDivisions;
    const double twoPi = 2 * M_PI;
    const double theta = (i + r) * twoPi / n - M_PI / 2;
    const double theta3 = j * twoPi / n;
    return {{static_cast<float>(std::cos(theta) * std::cos(theta3)), static_cast<float>(std::sin(theta)),
             static_cast<float>(std::cos(theta) * std::sin(theta3))},
            static_cast<float>(j) / n,
            static_cast<float>(2.0 * (i + r) / n)};
}

// The unit sphere as bands of quad strips, turned so its poles lie on the z axis.
void emitSphere() {
    const int n = kSphereDivisions;
    glRotatef(90, 1, 0, 0);
    for (int i = 0; i < n / 2; ++i) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= n; ++j) {
            for (int r = 0; r < 2; ++r) {
                const SphereCorner c = sphereCorner(i, j, r);
                glNormal3fv(c.e);
                glTexCoord2f(c.s, c.t);
                glVertex3fv(c.e);
            }
        }
        glEnd();
    }
}

// What emitSphere leaves behind without drawing: its turn and its last corner's normal and
// texture coordinate.
void leaveSphereState() {
    const int n = kSphereDivisions;
    glRotatef(90, 1, 0, 0);
    const SphereCorner c = sphereCorner(n / 2 - 1, n, 1);
    glNormal3fv(c.e);
    glTexCoord2f(c.s, c.t);
}

constexpr CullBox kUnitSphereBox = {{-1, -1, -1}, {1, 1, 1}};

}  // namespace

ShieldItem::ShieldItem(Game& game) : Item(game, ShieldKind) {
    setUpLying(shieldSound);
    loadTextures();
    obtainSphereList();
}

ShieldItem::~ShieldItem() {
    GLuint* textures[6] = {&lyingTexture,     &frameTextures[0], &frameTextures[1],
                           &frameTextures[2], &frameTextures[3], &frameTextures[4]};
    for (int slot = 0; slot < 6; ++slot) {
        if (ownsTexture[slot] && *textures[slot]) glDeleteTextures(1, textures[slot]);
    }
}

GLuint ShieldItem::loadTexture(int slot, const char* key, const char* file) {
    ResourceCache* cache = game->getResourceCache();
    ownsTexture[slot] = !cache->hasTexture(key);
    return cache->getTexture(key, file);
}

// The cache hands out a new texture for every call under a key it does not hold, so each
// shield loads all six images itself (the five frames all ask under "shield1").
void ShieldItem::loadTextures() {
    lyingTexture = loadTexture(0, "shield", "data/shield.tga");
    for (int frame = 0; frame < 5; ++frame) {
        frameTextures[frame] = loadTexture(frame + 1, "shield1", kFrameFiles[frame]);
    }
}

void ShieldItem::obtainSphereList() {
    ResourceCache* cache = game->getResourceCache();
    if (cache->hasList("shield")) {
        sphereList = cache->getList("shield");
        return;
    }
    sphereList = glGenLists(1);
    glNewList(sphereList, GL_COMPILE);
    emitSphere();
    glEndList();
    cache->addList("shield", sphereList);
}

// ---------------------------------------------------------------------------------------
// Body

void ShieldItem::createBody(float x, float y, float z, const dMatrix3 R) {
    createBareBody(x, y, z, R);
    dMass mass;
    dMassSetSphere(&mass, tuning::kShieldDensity, radius);
    dMassAdjust(&mass, tuning::kShieldMass);
    attachGeometry(dCreateSphere(nullptr, radius));
    dBodySetMass(body, &mass);
}

void ShieldItem::releaseBody() { destroyBody(); }

void ShieldItem::use(int playerIndex) {
    owner = game->getPlayer(playerIndex);
    Rover* rover = owner->getRover();
    radius = rover->getSize() / 2 + tuning::kShieldRoom;
    const dReal* p = dBodyGetPosition(rover->getChassisBody());
    dMatrix3 R;
    randomRotation(R);
    createBody(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), R);
    arm();
    game->addItem(this);
    phase = -duration;
    playSound(shieldSound, kindRow->volume);
}

// ---------------------------------------------------------------------------------------
// Per step: follow the owner, spin, animate

void ShieldItem::step() {
    if (armed) {
        const dReal* p = dBodyGetPosition(owner->getRover()->getChassisBody());
        dBodySetPosition(body, p[0], p[1], p[2]);
        dMatrix3 R;
        dRFromAxisAndAngle(R, 1, 1, 1, spinAngle);
        dBodySetRotation(body, R);
        spinAngle = std::fmod(spinAngle + tuning::kShieldSpinPerStep, kFullTurn);
    }
    if (phase > 0) {
        ++phase;
        setHitRotation();
        if (phase > duration) {
            game->removeItem(this);
            releaseBody();
        }
    } else if (phase < 0) {
        dMatrix3 R;
        dRFromAxisAndAngle(R, 1, 0, 0, kHalfTurn);
        dBodySetRotation(body, R);
        ++phase;
    }
    Item::step();
}

bool ShieldItem::hitRotation(const dReal* n, dMatrix3 R) {
    const dReal a[3] = {-n[1], n[0], n[2]};
    const dReal b[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
    const dReal aLength = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const dReal bLength = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // The physics library leaves R untouched when it gets no second axis.
    if (aLength < 1e-9 || bLength < 1e-9 * aLength) return false;
    dRFrom2Axes(R, a[0], a[1], a[2], b[0], b[1], b[2]);
    return true;
}

void ShieldItem::setHitRotation() {
    dMatrix3 R;
    if (hitRotation(hitNormal, R)) dBodySetRotation(body, R);
}

// ---------------------------------------------------------------------------------------
// Contacts

void ShieldItem::collide(dGeomID other) {
    dContact contacts[5] = {};
    const int n = dCollide(other, asGeom(space), 5, &contacts[0].geom, sizeof(dContact));
    if (n <= 0) return;
    if (!armed) makeContacts(contacts, n);

    const int j = game->playerOfSpace(other);
    if (j >= 0) {
        const dGeomID ownerSpace = owner ? asGeom(owner->getRover()->getRoverSpace()) : nullptr;
        if (armed && other != ownerSpace && phase == 0) {
            hitByRover(j, contacts[0]);
        } else if (!armed && !game->getPlayer(j)->getRover()->hasItem()) {
            pickUp(j);
            return;
        }
    }
    if (!armed) return;
    const int k = game->itemOfSpace(other);
    if (k >= 0) hitByItem(k, contacts[0]);
}

void ShieldItem::hitByRover(int j, const dContact& first) {
    Player* player = game->getPlayer(j);
    std::printf(console::kItemHit, player->getNumber());
    player->hit(damage);
    phase = 1;
    dCopyVector3(hitNormal, first.geom.normal);
    playSound(shieldSound, kindRow->volume);
    playSound(crashSound, kCrashVolume);
}

// An item that stays in touch while the hit animation runs (one resting against the
// shield) neither restarts it nor the sound, which would otherwise start again every step.
void ShieldItem::hitByItem(int k, const dContact& first) {
    Item* item = game->getItem(k);
    if (item->isArmed()) {
        item->releaseBody();
        game->removeItem(item);
    }
    if (phase > 0) return;
    dCopyVector3(hitNormal, first.geom.normal);
    phase = 1;
    if (game->soundsOn) {
        shieldSound.stop();
        playSound(shieldSound, kindRow->volume);
    }
}

void ShieldItem::switchSounds(bool on) {
    Item::switchSounds(on);
    switchSound(shieldSound, on);
}

// ---------------------------------------------------------------------------------------
// Drawing

int ShieldItem::frameAt(int phaseValue) const {
    if (phaseValue == 0) return 0;
    const int s = duration / 8;
    const int a = std::abs(phaseValue);
    if (a < 3 * s) return 1;
    if (a < 4 * s) return 2;
    if (a < 5 * s) return 3;
    if (a < 6 * s) return 4;
    return 5;
}

void ShieldItem::drawModel() {
    const GLfloat emission[4] = {armed ? 0.0f : 1.0f, armed ? 0.0f : 1.0f, armed ? 0.0f : 1.0f, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    setFrontMaterial(kShinyMaterial);

    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);

    const int frame = frameAt(phase);
    glBindTexture(GL_TEXTURE_2D, frame == 0 ? lyingTexture : frameTextures[frame - 1]);
    glScalef(radius, radius, radius);
    if (outsideCurrentView(kUnitSphereBox))
        leaveSphereState();
    else
        glCallList(sphereList);

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}
