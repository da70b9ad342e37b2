// Ground marks: shadows, player rings and item glows, drawn unlit and blended onto the
// terrain of each view. Every mark is a few rings of vertices around its centre, each vertex
// set on the drawn mesh's height there and lifted a little (with a polygon offset on top),
// so a mark hugs a dune's flank as well as a flat floor and never cuts into it. The
// shadows fall away from the sun that shades the terrain (north-west), farther the higher
// the body is, so a jump reads as a jump.
#include "game/GroundMarks.h"

#include "game/Game.h"
#include "game/Player.h"
#include "items/Item.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace marks {

namespace {

// --- The look of the marks ----------------------------------------------------------------

// The menu's player-number colours.
constexpr float kPlayerColours[4][3] = {
    {0.12f, 0.66f, 1.00f}, {1.00f, 0.42f, 0.10f}, {0.25f, 0.81f, 0.23f}, {0.88f, 0.25f, 0.78f}};
// The ring lies this far outside the rover's longer half side, this wide, this opaque, with
// soft edges this wide.
constexpr float kRingMargin = 0.4f;
constexpr float kRingHalfWidth = 0.11f;
constexpr float kRingFeather = 0.09f;
constexpr float kRingAlpha = 0.9f;
// Shadows: darkness at the centre of a resting body's shadow, how fast it fades and spreads
// as the body rises, and how far it slides away from the sun per unit of height.
constexpr float kShadowDarkness = 0.55f;
constexpr float kShadowFadeHeight = 5.0f;
constexpr float kShadowSpreadPerHeight = 0.25f;
constexpr float kShadowSlideX = 0.6f;
constexpr float kShadowSlideY = -0.64f;
// Items waiting to be taken: a warm glow and a ring around it, breathing with this period.
constexpr float kGlowColour[3] = {1.0f, 0.80f, 0.30f};
constexpr float kGlowRadius = 1.15f;
constexpr float kGlowStrength = 0.85f;
constexpr float kGlowRingStrength = 1.0f;
constexpr int32_t kGlowPeriodMs = 1400;
constexpr float kItemShadowRadius = 0.55f;
constexpr float kItemRestHeight = 0.45f;
// Marks float this far over the drawn ground.
constexpr float kLift = 0.04f;
// Segments round a mark: a 12-gon strays 3% from the circle, about 2 pixels at the chase
// camera's distance.
constexpr int kSegments = 12;
constexpr int kMostStops = 8;

// --------------------------------------------------------------------------------------------

// The marks of one frame, built once and drawn in every view: the same ground lies under
// every camera. All bands of a batch are one triangle strip, stitched with a repeated vertex
// at each end (the triangles in between have no area): a software rasteriser pays a set-up
// for every draw, and one draw a batch costs a fraction of one a band. The buffers keep their
// room from frame to frame, so a frame allocates nothing once the match has settled.
struct Batch {
    std::vector<GLfloat> xyz;
    std::vector<GLfloat> rgba;
    bool stitching = false;
    void clear() {
        xyz.clear();
        rgba.clear();
        stitching = false;
    }
    // Bands are added with an even number of vertices, so every band keeps its facing.
    void beginBand() {
        if (xyz.empty()) return;
        const size_t n = xyz.size() / 3;
        const GLfloat p[3] = {xyz[3 * n - 3], xyz[3 * n - 2], xyz[3 * n - 1]};
        const GLfloat c[4] = {rgba[4 * n - 4], rgba[4 * n - 3], rgba[4 * n - 2], rgba[4 * n - 1]};
        xyz.insert(xyz.end(), p, p + 3);
        rgba.insert(rgba.end(), c, c + 4);
        stitching = true;
    }
    void add(float x, float y, float z, const float* colour) {
        for (int copies = stitching ? 2 : 1; copies > 0; --copies) {
            xyz.insert(xyz.end(), {x, y, z});
            rgba.insert(rgba.end(), colour, colour + 4);
        }
        stitching = false;
    }
    void draw() const {
        if (xyz.empty()) return;
        glVertexPointer(3, GL_FLOAT, 0, xyz.data());
        glColorPointer(4, GL_FLOAT, 0, rgba.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(xyz.size() / 3));
    }
};

Batch blended;  // shadows and rings, over the ground
Batch added;    // item glows, adding light
Batch* target = &blended;

struct Ring {
    float cosine[kSegments + 1];
    float sine[kSegments + 1];
    Ring() {
        for (int i = 0; i <= kSegments; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / kSegments;
            cosine[i] = std::cos(angle);
            sine[i] = std::sin(angle);
        }
    }
};

const Ring& ring() {
    static const Ring table;
    return table;
}

void shadow(const Terrain& terrain, float x, float y, float restRadius, float height) {
    float radius = 0;
    const float darkness = shadowFor(restRadius, height, radius);
    if (darkness <= 0) return;
    const float h = std::max(height, 0.0f);
    const Stop stops[] = {{0, {0, 0, 0, darkness}}, {radius, {0, 0, 0, 0}}};
    drawMark(terrain, x + h * kShadowSlideX, y + h * kShadowSlideY, stops, 2);
}

void playerRing(const Terrain& terrain, const Rover& rover, int number) {
    const float* c = playerColour(number);
    const float r = std::max(rover.getLength(), rover.getWidth()) / 2 + kRingMargin;
    const float inner = r - kRingHalfWidth, outer = r + kRingHalfWidth;
    const Stop stops[] = {{inner - kRingFeather, {c[0], c[1], c[2], 0}},
                          {inner, {c[0], c[1], c[2], kRingAlpha}},
                          {outer, {c[0], c[1], c[2], kRingAlpha}},
                          {outer + kRingFeather, {c[0], c[1], c[2], 0}}};
    const Vec3 p = rover.getPosition();
    drawMark(terrain, p.x, p.y, stops, 4);
}

// Drawn adding light, so it brightens whatever sand lies under it.
void itemGlow(const Terrain& terrain, float x, float y, int32_t timeMs) {
    const float phase = 6.2831853f * static_cast<float>(timeMs % kGlowPeriodMs) / kGlowPeriodMs;
    const float pulse = 0.75f + 0.25f * std::sin(phase);
    const float r = kGlowRadius * (0.95f + 0.05f * std::sin(phase));
    const float* c = kGlowColour;
    const float glow = kGlowStrength * pulse, edge = kGlowRingStrength * pulse;
    const Stop stops[] = {{0, {c[0], c[1], c[2], glow}},
                          {r * 0.72f, {c[0], c[1], c[2], glow * 0.15f}},
                          {r * 0.9f, {c[0], c[1], c[2], edge}},
                          {r, {c[0], c[1], c[2], 0}}};
    drawMark(terrain, x, y, stops, 4);
}

float restHeightOf(const Rover& rover) { return rover.getHeight() / 2 + rover.getWheelRadius(); }

}  // namespace

const float* playerColour(int number) { return kPlayerColours[((number % 4) + 4) % 4]; }

float shadowFor(float restRadius, float height, float& radius) {
    const float h = std::max(height, 0.0f);
    radius = restRadius * (1 + kShadowSpreadPerHeight * h);
    return kShadowDarkness * std::max(0.0f, 1 - h / kShadowFadeHeight);
}

void drawMark(const Terrain& terrain, float x, float y, const Stop* stops, int count) {
    count = std::min(count, kMostStops);
    if (count < 2) return;
    const Ring& table = ring();
    float heights[kMostStops][kSegments + 1];
    for (int s = 0; s < count; ++s)
        for (int i = 0; i <= kSegments; ++i)
            heights[s][i] =
                terrain.drawnHeightAt(x + stops[s].radius * table.cosine[i], y + stops[s].radius * table.sine[i]) +
                kLift;
    Batch& batch = *target;
    for (int s = 0; s + 1 < count; ++s) {
        const Stop& in = stops[s];
        const Stop& out = stops[s + 1];
        batch.beginBand();
        for (int i = 0; i <= kSegments; ++i) {
            batch.add(x + out.radius * table.cosine[i], y + out.radius * table.sine[i], heights[s + 1][i], out.rgba);
            batch.add(x + in.radius * table.cosine[i], y + in.radius * table.sine[i], heights[s][i], in.rgba);
        }
    }
}

void prepareGroundMarks(const Game& game, int32_t timeMs) {
    blended.clear();
    added.clear();
    const Terrain* terrain = game.getTerrain();
    if (!terrain || !terrain->hasGround()) return;
    target = &blended;
    for (int i = 0; i < game.getPlayerCount(); ++i) {
        const Rover& rover = *game.getPlayer(i)->getRover();
        if (!rover.isComplete()) continue;
        const Vec3 p = rover.getPosition();
        const float lift = p.z - terrain->drawnHeightAt(p.x, p.y) - restHeightOf(rover);
        const float reach = std::hypot(rover.getLength(), rover.getWidth()) / 2;
        shadow(*terrain, p.x, p.y, reach, lift);
    }
    for (int i = 0; i < game.getItemCount(); ++i) {
        const Item& item = *game.getItem(i);
        if (!item.getBody()) continue;
        const dReal* p = dBodyGetPosition(item.getBody());
        const float x = static_cast<float>(p[0]), y = static_cast<float>(p[1]);
        const float lift = static_cast<float>(p[2]) - terrain->drawnHeightAt(x, y) - kItemRestHeight;
        shadow(*terrain, x, y, kItemShadowRadius, lift);
    }
    for (int i = 0; i < game.getPlayerCount(); ++i) {
        const Rover& rover = *game.getPlayer(i)->getRover();
        if (rover.isComplete()) playerRing(*terrain, rover, game.getPlayer(i)->getNumber());
    }
    target = &added;
    for (int i = 0; i < game.getItemCount(); ++i) {
        const Item& item = *game.getItem(i);
        if (!item.getBody() || item.isArmed()) continue;
        const dReal* p = dBodyGetPosition(item.getBody());
        itemGlow(*terrain, static_cast<float>(p[0]), static_cast<float>(p[1]), timeMs);
    }
    target = &blended;
}

// The terrain drew just before, smooth-shaded: the marks' colours blend across each band.
void drawGroundMarks() {
    if (blended.xyz.empty() && added.xyz.empty()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blended.draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    added.draw();
    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace marks
