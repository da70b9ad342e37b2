#include "assets/Model.h"

#include "assets/SkinTextures.h"

#include <GL/glew.h>

Model::Model() : displayList(0), useDisplayList(1) {}

Model::~Model() { clear(); }

void Model::clear() {
    for (ModelMaterial& material : materials) skintextures::release(material.texture);
    if (displayList != 0) glDeleteLists(displayList, 1);
    displayList = 0;
    groups.clear();
    materials.clear();
    triangles.clear();
    vertices.clear();
}

// A list built before would still bind the released textures, so it is built again at
// the next draw.
void Model::reloadTextures() {
    bool replaced = false;
    for (ModelMaterial& material : materials) {
        replaced = replaced || material.texture != 0;
        skintextures::release(material.texture);
    }
    for (ModelMaterial& material : materials)
        material.texture = material.texturePath.empty() ? 0 : skintextures::acquire(material.texturePath);
    if (replaced && displayList != 0) {
        glDeleteLists(displayList, 1);
        displayList = 0;
    }
}

void Model::draw() {
    if (!useDisplayList) {
        drawTriangles();
    } else if (displayList != 0) {
        glCallList(displayList);
    } else {
        displayList = glGenLists(1);
        glNewList(displayList, GL_COMPILE_AND_EXECUTE);
        drawTriangles();
        glEndList();
    }
}

void Model::drawTriangles() {
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    for (const ModelGroup& group : groups) {
        if (group.materialIndex < 0) {
            glDisable(GL_TEXTURE_2D);
        } else {
            applyMaterial(materials[group.materialIndex]);
        }
        drawGroup(group);
    }
    if (textured) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void Model::applyMaterial(const ModelMaterial& material) const {
    glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular);
    glMaterialfv(GL_FRONT, GL_EMISSION, material.emissive);
    glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
    if (material.texture != 0) {
        glBindTexture(GL_TEXTURE_2D, material.texture);
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void Model::drawGroup(const ModelGroup& group) const {
    glBegin(GL_TRIANGLES);
    for (int32_t index : group.triangleIndices) {
        const ModelTriangle& triangle = triangles[index];
        for (int corner = 0; corner < 3; ++corner) {
            glNormal3fv(triangle.vertexNormals[corner]);
            glTexCoord2f(triangle.s[corner], triangle.t[corner]);
            glVertex3fv(vertices[triangle.vertexIndices[corner]].location);
        }
    }
    glEnd();
}
