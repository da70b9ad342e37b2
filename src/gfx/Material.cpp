/*
 * Passes a material's ambient, diffuse and specular colours to GL, for front faces only.
 */
#include "gfx/Material.h"

void setFrontMaterial(const FrontMaterial& material) {
    glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular);
}
