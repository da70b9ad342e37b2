#include "gfx/TexturedQuad.h"

void drawTexturedQuad(GLuint texture, float x0, float y0, float x1, float y1, float z) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(x0, y0, z);
    glNormal3f(0, 0, 1);
    glTexCoord2f(1, 0);
    glVertex3f(x1, y0, z);
    glNormal3f(0, 0, 1);
    glTexCoord2f(1, 1);
    glVertex3f(x1, y1, z);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 1);
    glVertex3f(x0, y1, z);
    glEnd();
}
