// The terrain's picture: one triangle strip over the whole grid, compiled once into a
// display list, drawn in one textured pass. With shaders off the fixed pipeline lights it
// under every light; with shaders on the terrain shader does the texturing and lighting
// itself (the sand under light 0 as the fixed pipeline would, times the night and the
// headlights), so each pixel is filled once. The two triangles that join row pairs face
// downwards and are culled. In a match the ground beyond the edge (its own list) is drawn
// with it.
#include "terrain/Terrain.h"

#include "app/ConsoleTexts.h"
#include "app/StartupTiming.h"
#include "assets/Texture.h"
#include "game/Game.h"
#include "gfx/Material.h"
#include "gfx/RenderSettings.h"
#include "gfx/Shader.h"

#include <algorithm>
#include <cstdio>

namespace {

Vec3 sum(const std::vector<Vec3>& normals, size_t a, size_t b, size_t c, size_t d, size_t e) {
    const Vec3* n[5] = {&normals[a], &normals[b], &normals[c], &normals[d], &normals[e]};
    Vec3 total{0, 0, 0};
    for (const Vec3* v : n) {
        total.x += v->x;
        total.y += v->y;
        total.z += v->z;
    }
    return total;
}

// File units go in as (x, height, y); the terrain's transformation turns them into world.
void emitVertex(const Vec3& v, Vec3 n) {
    n = Terrain::normalize(n);
    glNormal3f(n.x, n.z, n.y);
    glTexCoord2f(v.x / 10, v.y / 10);
    glVertex3f(v.x, v.z, v.y);
}

void setEmission(float r, float g, float b, float a) {
    const GLfloat value[4] = {r, g, b, a};
    glMaterialfv(GL_FRONT, GL_EMISSION, value);
}

}  // namespace

void Terrain::makeDrawing() {
    if (!loadBmpTexture("data/sand.bmp", sandTexture)) {
        std::printf(console::kTextureNotLoaded, "sand.bmp");
        std::fflush(stdout);
        return;
    }
    buildMipmaps(sandTexture);
    if (shadersOn()) shaderProgram = loadShaderProgram("data/terrain.shader");
    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    emitMesh();
    glEndList();
    if (inMatch) {
        edgeList = glGenLists(1);
        glNewList(edgeList, GL_COMPILE);
        emitEdge();
        glEndList();
    }
    timingPieceDone("terrain list");
}

void Terrain::emitMesh() {
    if (!groundUsable) return;
    const size_t w = static_cast<size_t>(tilesX) + 1;
    const size_t last = gridVertexCount() - 1;
    const size_t lastRowStart = last + 1 - w;
    glPushMatrix();
    glTranslatef(-size / 2, size / 2, 0);
    glScalef(size / static_cast<float>(w), size / static_cast<float>(tilesY + 1), heightFactor);
    glRotatef(90, 1, 0, 0);
    glBegin(GL_TRIANGLE_STRIP);
    for (size_t k = 0; k < lastRowStart; ++k) {
        const size_t s = k + w;
        emitVertex(vertices[k], sum(normals, k, k > 0 ? k - 1 : 0, k + 1, k > w ? k - w : 0, k + w));
        // The grid's very last vertex has no right neighbour: its own normal stands in.
        emitVertex(vertices[s], sum(normals, s, s - 1, std::min(s + 1, last), s - w, std::min(s + w, lastRowStart)));
    }
    glEnd();
    glPopMatrix();
}

void Terrain::draw() {
    glShadeModel(GL_SMOOTH);
    setFrontMaterial(kGroundMaterial);
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    if (!shadersOn()) {
        setEmission(0, 0, 0, 0);
        drawSurface();
        switchPlayerLights(true);
        return;
    }
    // The shader reads the emission through the material's scene colour. Should the program
    // not link, the fixed pipeline still draws the textured sand.
    setEmission(0.2f, 0.2f, 0.2f, 0);
    glDepthFunc(GL_LESS);
    glUseProgramObjectARB(shaderProgram);
    drawSurface();
    glUseProgramObjectARB(0);
    switchPlayerLights(true);
}

void Terrain::drawSurface() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sandTexture);
    drawMesh();
    glDisable(GL_TEXTURE_2D);
}

void Terrain::drawMesh() {
    if (useDisplayList) {
        glCallList(displayList);
        if (edgeList) glCallList(edgeList);
        return;
    }
    emitMesh();
    if (inMatch) emitEdge();
}

// Grid cell (column c, row r) is drawn as the triangles (k, k + W, k + 1) and
// (k + W, k + 1, k + W + 1) with k = r * W + c: the cell splits along the diagonal from its
// lower left to its upper right corner, and each half is flat.
float Terrain::drawnHeightAt(float x, float y) const {
    if (!groundUsable) return 0;
    const int w = tilesX + 1;
    const int rows = tilesY + 1;
    const float gx = std::clamp((x + size / 2) * static_cast<float>(w) / size, 0.0f, static_cast<float>(w - 1));
    const float gy = std::clamp((size / 2 - y) * static_cast<float>(rows) / size, 0.0f, static_cast<float>(rows - 1));
    const int c = std::min(static_cast<int>(gx), w - 2);
    const int r = std::min(static_cast<int>(gy), rows - 2);
    const float fx = gx - static_cast<float>(c);
    const float fy = gy - static_cast<float>(r);
    const size_t k = static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c);
    const size_t below = k + static_cast<size_t>(w);
    const float h00 = vertices[k].z, h10 = vertices[k + 1].z;
    const float h01 = vertices[below].z, h11 = vertices[below + 1].z;
    const float h = fx + fy <= 1 ? h00 + fx * (h10 - h00) + fy * (h01 - h00)
                                 : h11 + (1 - fx) * (h01 - h11) + (1 - fy) * (h10 - h11);
    return h * heightFactor;
}

// The preview belongs to no match and leaves every light alone.
void Terrain::switchPlayerLights(bool on) {
    if (!inMatch || !game) return;
    for (int i = 0; i < game->getPlayerCount(); ++i) {
        const GLenum light = renderSettings->getLight(i);
        if (on)
            glEnable(light);
        else
            glDisable(light);
    }
}
