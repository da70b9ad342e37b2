/*
 * Draws a mesh group by group, each after its material, and replays a display list recorded at the
 * first draw when lists are on. Before drawing, draw skips a mesh whose box lies outside the view;
 * the box is measured once and again only after clear. A skipped mesh only sets the state its
 * drawing would have left. Textures come from, and go back to, the shared skin registry, so every
 * GL call here needs a current context.
 */
#include "assets/Model.h"

#include "assets/SkinTextures.h"

#include <GL/glew.h>

#include <algorithm>

Model::Model() : displayList(0), useDisplayList(1) {}

Model::~Model() { clear(); }

// Textures are handed back to the shared registry, not deleted, and boundsKnown is reset so the
// next draw measures the new mesh.
void Model::clear() {
    for (ModelMaterial& material : materials) skintextures::release(material.texture);
    if (displayList != 0) glDeleteLists(displayList, 1);
    displayList = 0;
    boundsKnown = false;
    groups.clear();
    materials.clear();
    triangles.clear();
    vertices.clear();
}

// A list built before would still bind the released textures, so it is built again at
// the next draw.
void Model::reloadTextures() {
    // All textures are released before any is acquired. A skin held only by this model then drops
    // to no holders and is made anew from its file; releasing and acquiring one material at a time
    // would never let its count reach zero.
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
    if (outsideCurrentView()) {
        leaveStateAsDrawn();
        return;
    }
    // With lists off, the triangles are sent on every call. Otherwise an existing list is
    // replayed, or one is recorded and run in the same pass, so the first frame still shows the
    // mesh.
    if (!useDisplayList) {
        drawTriangles();
    } else if (displayList != 0) {
        glCallList(displayList);
    } else {
        displayList = glGenLists(1);
        // This is kept because drawTriangles restores texturing to its state at recording time,
        // and every replay does the same; leaveStateAsDrawn reads it back.
        listTextured = glIsEnabled(GL_TEXTURE_2D);
        glNewList(displayList, GL_COMPILE_AND_EXECUTE);
        drawTriangles();
        glEndList();
    }
}

// An empty mesh has no box and is never skipped (it draws nothing anyway).
bool Model::outsideCurrentView() {
    if (vertices.empty()) return false;
    if (!boundsKnown) {
        // The box is seeded from the first vertex so it stays inside the mesh; for example, x
        // values 2 and -1 give low -1 and high 2.
        bounds = {{vertices[0].location[0], vertices[0].location[1], vertices[0].location[2]},
                  {vertices[0].location[0], vertices[0].location[1], vertices[0].location[2]}};
        for (const ModelVertex& v : vertices) {
            for (int a = 0; a < 3; ++a) {
                bounds.low[a] = std::min(bounds.low[a], v.location[a]);
                bounds.high[a] = std::max(bounds.high[a], v.location[a]);
            }
        }
        boundsKnown = true;
    }
    // This calls the global culling test; the qualification keeps it from calling this member
    // again.
    return ::outsideCurrentView(bounds);
}

// drawTriangles without the triangles: the current normal and texture coordinate outlive a
// glEnd, and a later draw that lights or textures without giving its own would use them.
void Model::leaveStateAsDrawn() const {
    const bool replayed = useDisplayList && displayList != 0;
    // A replayed list restores the texturing it recorded, not the texturing current now.
    const GLboolean textured = replayed ? listTextured : glIsEnabled(GL_TEXTURE_2D);
    const ModelTriangle* last = nullptr;
    for (const ModelGroup& group : groups) {
        if (group.materialIndex >= 0) applyMaterial(materials[group.materialIndex]);
        // The last triangle of the last nonempty group holds the final vertex sent, which is
        // corner 2.
        if (!group.triangleIndices.empty()) last = &triangles[group.triangleIndices.back()];
    }
    if (last) {
        glNormal3fv(last->vertexNormals[2]);
        glTexCoord2f(last->s[2], last->t[2]);
    }
    if (textured) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void Model::drawTriangles() {
    // Texturing is saved here because each group switches it; it is restored afterwards so callers
    // see it unchanged.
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
            // The normal and texture coordinate are set first because glVertex3fv takes the
            // current ones.
            glNormal3fv(triangle.vertexNormals[corner]);
            glTexCoord2f(triangle.s[corner], triangle.t[corner]);
            glVertex3fv(vertices[triangle.vertexIndices[corner]].location);
        }
    }
    glEnd();
}
