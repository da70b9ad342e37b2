// The terrain's picture: the grid in blocks of cells, one triangle strip per row pair of a
// block, each block compiled once into a display list (the whole mesh's list calls them
// all), drawn in one textured pass. With shaders off the fixed pipeline lights it under
// every light; with shaders on the terrain shader does the texturing and lighting itself
// (the sand under light 0 as the fixed pipeline would, times the night and the headlights),
// so each pixel is filled once. Per view a block outside the view is skipped, and one that
// only one per-pixel headlight, or neither, can reach takes the shader's cheaper variant for
// that case (in one player's view the other rover is mostly far away); the nearest rows
// come first, so hidden ground fails the depth test before it is shaded. In a match the
// ground beyond the edge (its own list) is drawn with it.
#include "terrain/Terrain.h"

#include "gfx/DrawCulling.h"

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

// --- The blocks -----------------------------------------------------------------------------

// Cells per block side: small enough that the headlights' reach leaves most blocks of a view
// alone, large enough that a view's draw calls stay few.
constexpr size_t kBlockCells = 8;

// --------------------------------------------------------------------------------------------

// A cheaper variant of the terrain shader, or 0 where it does not link: the full program
// stands in for it then.
GLhandleARB linkedVariant(const char* fragmentKey) {
    GLhandleARB program = loadShaderProgram("data/terrain.shader", fragmentKey);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        glDeleteObjectARB(program);
        program = 0;
    }
    return program;
}

void setEmission(float r, float g, float b, float a) {
    const GLfloat value[4] = {r, g, b, a};
    glMaterialfv(GL_FRONT, GL_EMISSION, value);
}

}  // namespace

void Terrain::makeDrawing() {
    layOutBlocks();
    if (!loadBmpTexture("data/sand.bmp", sandTexture)) {
        std::printf(console::kTextureNotLoaded, "sand.bmp");
        std::fflush(stdout);
        return;
    }
    buildMipmaps(sandTexture);
    if (shadersOn()) {
        shaderProgram = loadShaderProgram("data/terrain.shader");
        unlitProgram = linkedVariant("fragment shader beyond the headlights");
        oneLightProgram = linkedVariant("fragment shader with one headlight");
        lampLocation = oneLightProgram ? glGetUniformLocationARB(oneLightProgram, "lamp") : -1;
    }
    if (!blocks.empty()) {
        blockLists = glGenLists(static_cast<GLsizei>(blocks.size()));
        for (size_t i = 0; i < blocks.size(); ++i) {
            glNewList(blockLists + static_cast<GLuint>(i), GL_COMPILE);
            emitBlock(blocks[i]);
            glEndList();
        }
    }
    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    for (size_t i = 0; i < blocks.size(); ++i) glCallList(blockLists + static_cast<GLuint>(i));
    glEndList();
    if (inMatch) {
        edgeList = glGenLists(1);
        glNewList(edgeList, GL_COMPILE);
        emitEdge();
        glEndList();
    }
    timingPieceDone("terrain list");
}

// Blocks by rows from the south (the match camera's side), west to east within a row.
void Terrain::layOutBlocks() {
    blocks.clear();
    if (!groundUsable) return;
    const size_t w = static_cast<size_t>(tilesX) + 1;
    const size_t cellRows = static_cast<size_t>(tilesY);
    const size_t cellColumns = static_cast<size_t>(tilesX);
    const float cellX = size / static_cast<float>(w);
    const float cellY = size / static_cast<float>(tilesY + 1);
    for (size_t end = cellRows; end > 0; end -= std::min(end, kBlockCells)) {
        const size_t first = end - std::min(end, kBlockCells);
        for (size_t column = 0; column < cellColumns; column += kBlockCells) {
            MeshBlock block{first, end, column, std::min(column + kBlockCells, cellColumns), {}};
            CullBox& b = block.bounds;
            for (int a = 0; a < 3; ++a) {
                b.low[a] = 1e30f;
                b.high[a] = -1e30f;
            }
            for (size_t r = first; r <= end; ++r) {
                for (size_t c = block.firstColumn; c <= block.endColumn; ++c) {
                    const Vec3& v = vertices[r * w + c];
                    const float p[3] = {v.x * cellX - size / 2, size / 2 - v.y * cellY, v.z * heightFactor};
                    for (int a = 0; a < 3; ++a) {
                        b.low[a] = std::min(b.low[a], p[a]);
                        b.high[a] = std::max(b.high[a], p[a]);
                    }
                }
            }
            blocks.push_back(block);
        }
    }
}

void Terrain::emitMesh() {
    for (const MeshBlock& block : blocks) emitBlock(block);
}

// Row pair r (rows r and r + 1) as one strip from the block's west column to its east one:
// top vertex k = r * W + c, bottom vertex k + W, each with the normal it had when the whole
// grid was one strip.
void Terrain::emitBlock(const MeshBlock& block) const {
    const size_t w = static_cast<size_t>(tilesX) + 1;
    const size_t last = gridVertexCount() - 1;
    const size_t lastRowStart = last + 1 - w;
    glPushMatrix();
    glTranslatef(-size / 2, size / 2, 0);
    glScalef(size / static_cast<float>(w), size / static_cast<float>(tilesY + 1), heightFactor);
    glRotatef(90, 1, 0, 0);
    for (size_t r = block.firstRow; r < block.endRow; ++r) {
        glBegin(GL_TRIANGLE_STRIP);
        for (size_t c = block.firstColumn; c <= block.endColumn; ++c) {
            const size_t k = r * w + c;
            const size_t s = k + w;
            emitVertex(vertices[k], sum(normals, k, k > 0 ? k - 1 : 0, k + 1, k > w ? k - w : 0, k + w));
            // The grid's very last vertex has no right neighbour: its own normal stands in.
            emitVertex(vertices[s],
                       sum(normals, s, s - 1, std::min(s + 1, last), s - w, std::min(s + w, lastRowStart)));
        }
        glEnd();
    }
    glPopMatrix();
}

void Terrain::draw() {
    glShadeModel(GL_SMOOTH);
    setFrontMaterial(kGroundMaterial);
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    if (!shadersOn()) {
        setEmission(0, 0, 0, 0);
        drawSurface(false);
        switchPlayerLights(true);
        return;
    }
    // The shader reads the emission through the material's scene colour. Should the program
    // not link, the fixed pipeline still draws the textured sand.
    setEmission(0.2f, 0.2f, 0.2f, 0);
    glDepthFunc(GL_LESS);
    drawSurface(true);
    glUseProgramObjectARB(0);
    switchPlayerLights(true);
}

void Terrain::drawSurface(bool shaded) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sandTexture);
    drawMesh(shaded);
    glDisable(GL_TEXTURE_2D);
}

// The skipped blocks and the cheaper shader change no pixel (DrawCulling.h). The display
// lists and the immediate drawing go through the same blocks, in the same order.
void Terrain::drawMesh(bool shaded) {
    float modelview[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The terrain shader lights players 1 and 2 per pixel with GL lights 1 and 2.
    float positions[2][4], directions[2][3];
    for (int i = 0; i < 2; ++i) {
        glGetLightfv(GL_LIGHT1 + static_cast<GLenum>(i), GL_POSITION, positions[i]);
        glGetLightfv(GL_LIGHT1 + static_cast<GLenum>(i), GL_SPOT_DIRECTION, directions[i]);
    }
    GLhandleARB bound = 0;
    GLint boundLamp = 0;
    const auto use = [&](GLhandleARB program, GLint lamp) {
        if (!shaded) return;
        if (program != bound) glUseProgramObjectARB(program);
        bound = program;
        if (program != oneLightProgram || lamp == boundLamp) return;
        glUniform1iARB(lampLocation, lamp);
        boundLamp = lamp;
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        const MeshBlock& block = blocks[i];
        if (outsideView(block.bounds, modelview, projection)) continue;
        bool reached[2];
        for (int k = 0; k < 2; ++k)
            reached[k] = !beyondHeadlight(block.bounds, modelview, positions[k], directions[k], kHeadlightReach);
        if (!reached[0] && !reached[1] && unlitProgram)
            use(unlitProgram, 0);
        else if (reached[0] != reached[1] && oneLightProgram)
            use(oneLightProgram, reached[0] ? 1 : 2);
        else
            use(shaderProgram, 0);
        if (!useDisplayList)
            emitBlock(block);
        else if (blockLists)
            glCallList(blockLists + static_cast<GLuint>(i));
    }
    use(shaderProgram, 0);
    if (useDisplayList) {
        if (edgeList) glCallList(edgeList);
    } else if (inMatch) {
        emitEdge();
    }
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
