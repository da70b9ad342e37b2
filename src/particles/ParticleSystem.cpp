// Dust particles: creation throttled by one shared skip counter, a drift per physics step,
// and drawing in three age stages, each stage with its own texture bound once per view and
// all its squares in one batch (one draw call per stage instead of one per particle).
#include "particles/ParticleSystem.h"

#include "app/ConsoleTexts.h"
#include "assets/Texture.h"
#include "gfx/Material.h"

#include <cstddef>
#include <cstdio>

namespace {

constexpr float kDefaultAgeRate = 0.005f;
constexpr float kStageOneEnd = 0.333f;
constexpr float kStageTwoEnd = 0.666f;

const char* const kDustFiles[3] = {"data/dust0.tga", "data/dust1.tga", "data/dust2.tga"};
const char* const kDustNames[3] = {"dust0.tga", "dust1.tga", "dust2.tga"};

// The unit square in the x-y plane, facing +z.
GLuint compileQuadList() {
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, 0);
    glNormal3f(0, 0, 1);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, 0);
    glNormal3f(0, 0, 1);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, 0);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, 0);
    glEnd();
    glEndList();
    return list;
}

void setDustMaterial() {
    const GLfloat noEmission[4] = {0, 0, 0, 0};
    setFrontMaterial(kGroundMaterial);
    glMaterialfv(GL_FRONT, GL_EMISSION, noEmission);
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
}

}  // namespace

// --- Particle -------------------------------------------------------------------------

Particle::Particle(float x, float y, float z, float vx, float vy, float vz, float rate, const GLuint* quadList)
    : position{x, y, z}, velocity{vx, vy, vz}, age(0), ageRate(rate), quadListRef(quadList) {}

void Particle::update() {
    for (int i = 0; i < 3; ++i) position[i] += velocity[i];
    age += ageRate;
}

namespace {

// Always flat in the horizontal plane; the half side grows from 0.2 at birth to 1.2 at age 1.
float halfSide(float age) { return age * age + 0.2f; }

// The unit square of the quad list, moved and scaled to the particle, inside a batch.
void emitSquare(const Particle& particle) {
    static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float s = halfSide(particle.getAge());
    const float* p = particle.position;
    for (const auto& corner : kCorners) {
        glNormal3f(0, 0, 1);
        glTexCoord2f((corner[0] + 1) / 2, (corner[1] + 1) / 2);
        glVertex3f(p[0] + s * corner[0], p[1] + s * corner[1], p[2]);
    }
}

}  // namespace

void Particle::draw() const {
    if (*quadListRef == 0) return;
    const float s = halfSide(age);
    glPushMatrix();
    glTranslatef(position[0], position[1], position[2]);
    glScalef(s, s, 1);
    glCallList(*quadListRef);
    glPopMatrix();
}

// --- ParticleSystem -------------------------------------------------------------------

ParticleSystem::ParticleSystem() {
    particles.reserve(static_cast<size_t>(maxParticles));
    for (int i = 0; i < 3; ++i) {
        if (!loadTgaTexture(kDustFiles[i], dustTextures[i])) {
            dustTextures[i] = 0;
            std::printf(console::kTextureNotLoaded, kDustNames[i]);
            std::fflush(stdout);
            return;
        }
    }
    quadList = compileQuadList();
}

ParticleSystem::~ParticleSystem() {
    if (quadList != 0) glDeleteLists(quadList, 1);
    for (GLuint texture : dustTextures) {
        if (texture != 0) glDeleteTextures(1, &texture);
    }
}

void ParticleSystem::emit(float x, float y, float z, float vx, float vy, float vz) {
    if (skipCounter < interval) {
        ++skipCounter;
        return;
    }
    particles.emplace_back(x, y, z, vx, vy, vz, kDefaultAgeRate, &quadList);
    skipCounter = 0;
}

void ParticleSystem::emit(float x, float y, float z, float vx, float vy, float vz, float rate) {
    if (skipCounter >= interval && getCount() < maxParticles) {
        particles.emplace_back(x, y, z, vx, vy, vz, rate, &quadList);
        skipCounter = 0;
    } else {
        ++skipCounter;
    }
}

// Dead particles are dropped and the living advanced in one pass that keeps their order.
void ParticleSystem::update() {
    size_t kept = 0;
    for (size_t i = 0; i < particles.size(); ++i) {
        if (!particles[i].isAlive()) continue;
        particles[i].update();
        if (kept != i) particles[kept] = particles[i];
        ++kept;
    }
    particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(kept), particles.end());
}

void ParticleSystem::drawStage(int stage, float from, float to) const {
    if (quadList == 0) return;
    glBindTexture(GL_TEXTURE_2D, dustTextures[stage]);
    glBegin(GL_QUADS);
    for (const Particle& particle : particles) {
        const float age = particle.getAge();
        if (age >= from && age < to) emitSquare(particle);
    }
    glEnd();
}

void ParticleSystem::draw() {
    setDustMaterial();
    if (translucent) {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glEnable(GL_TEXTURE_2D);
    drawStage(0, -1e30f, kStageOneEnd);
    drawStage(1, kStageOneEnd, kStageTwoEnd);
    drawStage(2, kStageTwoEnd, 1e30f);
    glDisable(GL_TEXTURE_2D);
    if (translucent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}
