// The match's dust: wheel puffs where moving rovers touch the ground and a burst at every
// upward kick. A particle is a textured square lying flat, drifting by a fixed offset per
// physics step, growing as it ages and changing texture in three age stages; it is removed
// once its age passes 1. Creation is throttled by one skip counter shared by all callers:
// with interval n, one emit call in n + 1 creates a particle. Only the form with an age
// rate is capped by the number of live particles.
#pragma once

#include "app/NonCopyable.h"
#include "game/Tuning.h"

#include <GL/glew.h>

#include <vector>

class Particle {
public:
    Particle(float x, float y, float z, float vx, float vy, float vz, float ageRate, const GLuint* quadList);
    void update();
    bool isAlive() const { return age <= 1.0f; }
    float getAge() const { return age; }
    void draw() const;

    float position[3];
    float velocity[3];
    float age;
    float ageRate;
    const GLuint* quadListRef;
};

class ParticleSystem : private NonCopyable {
public:
    ParticleSystem();
    ~ParticleSystem();

    void emit(float x, float y, float z, float vx, float vy, float vz);
    void emit(float x, float y, float z, float vx, float vy, float vz, float rate);
    void setInterval(int n) { interval = n; }
    void update();
    void draw();
    void toggleTranslucency() { translucent = 1 - translucent; }

    int getCount() const { return static_cast<int>(particles.size()); }
    const Particle& getParticle(int i) const { return particles[static_cast<size_t>(i)]; }
    int getInterval() const { return interval; }
    int getSkipCounter() const { return skipCounter; }
    int isTranslucent() const { return translucent; }
    GLuint getDustTexture(int stage) const { return dustTextures[stage]; }
    GLuint getQuadList() const { return quadList; }

private:
    // Draws the particles whose age lies in [from, to) with the stage's texture.
    void drawStage(int stage, float from, float to) const;

    // Live particles in creation order, kept by value: no allocation per particle once the
    // storage has grown to the cap.
    std::vector<Particle> particles;
    GLuint dustTextures[3] = {0, 0, 0};
    GLuint quadList = 0;
    int interval = 10;
    int skipCounter = 0;
    int maxParticles = tuning::kMaxParticles;
    int translucent = 1;
};
