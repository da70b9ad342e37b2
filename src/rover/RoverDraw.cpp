// What a rover shows: its chassis and wheel models at the poses of their bodies, and its
// headlight. Poses are multiplied onto the current OpenGL matrix (gfx/BodyPose.h), so a
// view draws every rover under its own camera.
#include "rover/Rover.h"

#include "assets/Model.h"
#include "gfx/BodyPose.h"
#include "gfx/Material.h"

namespace {

void drawScaled(Model* model, float scale, const dReal* position, const dReal* rotation) {
    glPushMatrix();
    Rover::applyBodyTransform(position, rotation);
    glScalef(scale, scale, scale);
    if (model) model->draw();
    glPopMatrix();
}

}  // namespace

void Rover::applyBodyTransform(const dReal* p, const dReal* R) {
    const float position[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    multiplyBodyPose(position, R);
}

// Emission and shininess are left as the drawing before set them; model groups with a
// material of their own replace the rest while they are drawn.
void Rover::draw() {
    if (!isComplete()) return;
    setFrontMaterial(kShinyMaterial);
    drawChassis(dBodyGetPosition(chassisBody), dBodyGetRotation(chassisBody));
    for (dBodyID wheel : wheelBodies) drawWheel(dBodyGetPosition(wheel), dBodyGetRotation(wheel));
}

void Rover::drawChassis(const dReal* position, const dReal* rotation) {
    drawScaled(roverModel, modelScale, position, rotation);
}

void Rover::drawWheel(const dReal* position, const dReal* rotation) {
    drawScaled(wheelModel, wheelModelScale, position, rotation);
}

// A spot 0.3 above the chassis centre as it was after the last physics step, along the
// chassis's own x axis. Given under the view's camera, so both are world values.
void Rover::updateHeadlight() {
    if (!isComplete() || light == 0) return;
    const GLfloat position[4] = {lastPosition.x, lastPosition.y, lastPosition.z + 0.3f, 1};
    dVector3 forward;
    dBodyVectorToWorld(chassisBody, 1, 0, 0, forward);
    const GLfloat direction[3] = {static_cast<GLfloat>(forward[0]), static_cast<GLfloat>(forward[1]),
                                  static_cast<GLfloat>(forward[2])};
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
}
