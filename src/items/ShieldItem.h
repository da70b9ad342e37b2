// The shield: drawn without a model, and the only item with a limited life. Lying, it is a
// small glowing textured sphere. Used, it becomes a translucent sphere around its owner's
// rover that follows the rover and spins; it plays a 70-step switch-on animation, then
// waits. The first other rover that touches it at rest loses a point; any item that touches
// it (armed or not) while switching on or at rest sets off the 70-step hit animation, and an
// armed one is destroyed, also during the hit. After the hit animation the shield is spent.
//
// An armed shield makes no contact joints, so rovers and the terrain pass through it.
#pragma once

#include "game/Tuning.h"
#include "items/Item.h"

#include <GL/glew.h>

class Player;

class ShieldItem : public Item {
public:
    explicit ShieldItem(Game& game);
    ~ShieldItem() override;

    void createBody(float x, float y, float z, const dMatrix3 R) override;
    void releaseBody() override;
    void step() override;
    void collide(dGeomID other) override;
    void use(int playerIndex) override;
    void drawModel() override;
    void switchSounds(bool on) override;

    // The pose that faces a hit with normal n: first axis a = (-n.y, n.x, n.z), second
    // n x a. A vertical normal gives a parallel to n and no second axis: false, and the
    // shield keeps the rotation it has.
    static bool hitRotation(const dReal* n, dMatrix3 R);
    // The animation frame (1 to 5) drawn at a phase, or 0 for the resting texture.
    int frameAt(int phaseValue) const;

    GLuint getLyingTexture() const { return lyingTexture; }
    GLuint getFrameTexture(int frame) const { return frameTextures[frame - 1]; }
    GLuint getSphereList() const { return sphereList; }
    float getRadius() const { return radius; }
    Player* getOwner() const { return owner; }
    float getSpinAngle() const { return spinAngle; }
    int getPhase() const { return phase; }
    int getDuration() const { return duration; }
    const dReal* getHitNormal() const { return hitNormal; }
    Sound& getShieldSound() { return shieldSound; }

private:
    GLuint loadTexture(int slot, const char* key, const char* file);
    void loadTextures();
    void obtainSphereList();
    void hitByRover(int j, const dContact& first);
    void hitByItem(int k, const dContact& first);
    void setHitRotation();

    GLuint lyingTexture = 0;
    GLuint sphereList = 0;
    GLuint frameTextures[5] = {0, 0, 0, 0, 0};
    Sound shieldSound;
    float radius = tuning::kShieldLyingRadius;
    Player* owner = nullptr;
    float spinAngle = 0;
    int phase = 0;
    int duration = tuning::kShieldAnimationSteps;
    dVector3 hitNormal = {0, 0, 1, 0};

    // Textures this shield loaded itself (not the cache's): lying, then frames 1 to 5.
    bool ownsTexture[6] = {false, false, false, false, false, false};
};
