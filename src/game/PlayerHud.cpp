// The player's head-up display, drawn last into the player's view: the frame, the energy
// gauge showing the points, the game-over or winner overlay, and the held item turning as a
// small 3D icon.
//
// The rule that matters: everything is laid out in pixels of the view from its width and
// height, in floating point (an 800 x 600 view puts the gauge at x 664 .. 800, y 0 .. 445.2),
// and the HUD is depth-tested against the view like everything else. The frame covers the
// whole view but is clear in most places; only its visible cells are drawn.
#include "game/Player.h"
#include "gfx/TexturedQuad.h"

#include "items/Item.h"
#include "rover/Rover.h"

#include <GL/glu.h>

namespace {

constexpr int kFullSpin = 3600;  // physics steps per turn of the icon

void beginOverlay(int width, int height) {
    const GLfloat emission[4] = {1, 1, 1, 0};
    glDisable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace

void Player::drawHud(int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    beginOverlay(width, height);

    glEnable(GL_TEXTURE_2D);
    if (!hudCover.isMeasured()) hudCover.measure(hudTexture);
    drawCoveredQuad(hudTexture, hudCover, 0, 0, w, h, 0);
    drawTexturedQuad(energyTextures[points], 0.83f * w, 0, w, 0.742f * h, 0.01f);
    if (points == 0 || winner) {
        drawTexturedQuad(points == 0 ? hudGameOver : hudWinner, 0.17f * w, 0.3f * h, 0.7f * w, 0.7f * h, 0.01f);
    }
    glDisable(GL_TEXTURE_2D);

    if (rover->hasItem()) {
        glPushMatrix();
        glTranslatef(0.935f * w, 0.83f * h, 0.02f);
        glScalef(0.06f * w, 0.06f * w, 0.01f);
        if (iconSpin > kFullSpin) iconSpin = 0;
        glRotatef(static_cast<float>(iconSpin) * 0.1f, 0.2f, 0.1f, 0);
        rover->getHeldItem()->drawModel();
        glPopMatrix();
    }

    glEnable(GL_LIGHT0);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}
