/*
 * Emits textured rectangles as immediate-mode quads. Each corner sets the +z normal, then its
 * texture coordinate, then its vertex, because glVertex takes the normal and coordinate current at
 * that moment.
 */
#include "gfx/TexturedQuad.h"

namespace {

void corner(float s, float t, float x, float y, float z) {
    glNormal3f(0, 0, 1);
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}

}  // namespace

void quadCorners(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, float z) {
    corner(s0, t0, x0, y0, z);
    corner(s1, t0, x1, y0, z);
    corner(s1, t1, x1, y1, z);
    corner(s0, t1, x0, y1, z);
}

void drawTexturedQuad(GLuint texture, float x0, float y0, float x1, float y1, float z) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    quadCorners(x0, y0, x1, y1, 0, 0, 1, 1, z);
    glEnd();
}
