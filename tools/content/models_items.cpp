// Item models: the balls (spheres of radius 0.4), the mine and the beamer (inside boxes of
// 0.35 x 0.35 x 0.4). All share one atlas, items.bmp. The armed looks glow: the material
// shines on its own and the texture is hot, so an armed ball or mine stands out in the dark.
// Held items are drawn unlit in the HUD, so every part is textured.
#include "models_parts.h"

#include <cmath>

namespace content {

namespace {

enum ItemRow { kSteel, kYellow, kRedGlow, kGreenGlow, kCyanGlow, kBands = 7 };

const char* const kItemTexture = "\\items.bmp";

// Sphere maps, 128 x 64 each, u around the ball, v from the bottom pole to the top pole.
const UvRect kBallMap = pixelRect(0, 128, 128, 192);
const UvRect kBallShotMap = pixelRect(128, 128, 256, 192);
const UvRect kDirectMap = pixelRect(0, 192, 128, 256);
const UvRect kDirectShotMap = pixelRect(128, 192, 256, 256);
const UvRect kMineBand = pixelRect(0, 128 - 16, 64, 128);        // hazard band, 64 x 16
const UvRect kMineShotBand = pixelRect(64, 128 - 16, 128, 128);  // red warning band

// Latitude in degrees of row y of a sphere map that starts at y0.
float latitude(int y, int y0) { return -90.0f + 180.0f * (y - y0 + 0.5f) / 64.0f; }
float longitude(int x, int x0) { return 360.0f * (x - x0 + 0.5f) / 128.0f; }

// Fills the sphere map at (x0, y0) with the colour colourAt(latitude, longitude) gives.
template <typename ColourAt>
void paintSphereMap(Image& img, int x0, int y0, ColourAt colourAt) {
    for (int y = y0; y < y0 + 64; ++y) {
        for (int x = x0; x < x0 + 128; ++x) img.at(x, y) = toRgba(colourAt(latitude(y, y0), longitude(x, x0)));
    }
}

// Plain ball: steel blue, a yellow equator and yellow caps with dark spots, so its rolling
// shows. Hot: the same pattern glowing orange and white.
void paintBall(Image& img, int x0, int y0, bool hot) {
    const Rgb base = hot ? Rgb{1.0f, 0.35f, 0.05f} : Rgb{0.28f, 0.42f, 0.62f};
    const Rgb band = hot ? Rgb{1.0f, 0.95f, 0.6f} : Rgb{1.0f, 0.82f, 0.12f};
    const Rgb spot = hot ? Rgb{0.7f, 0.08f, 0.02f} : Rgb{0.1f, 0.12f, 0.18f};
    paintSphereMap(img, x0, y0, [&](float lat, float lon) {
        Rgb c = base;
        if (std::fabs(lat) < 12 || std::fabs(lat) > 62) c = band;
        float dl = std::fmod(lon + 45.0f, 90.0f) - 45.0f;
        if (std::fabs(lat) > 20 && std::fabs(lat) < 52 && std::fabs(dl) < 11) c = spot;
        // Light from above, baked gently: the ball keeps its look as it rolls.
        return scale(c, 0.85f + 0.15f * std::sin(lat * 0.0174533f));
    });
}

// Aimed ball: purple with white-red target rings on four sides and a white band.
// Hot: magenta glow with white targets.
void paintDirect(Image& img, int x0, int y0, bool hot) {
    const Rgb base = hot ? Rgb{1.0f, 0.2f, 0.85f} : Rgb{0.5f, 0.18f, 0.72f};
    const Rgb ring = hot ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.97f, 0.95f, 0.95f};
    const Rgb bull = hot ? Rgb{1.0f, 0.95f, 0.3f} : Rgb{0.95f, 0.12f, 0.1f};
    paintSphereMap(img, x0, y0, [&](float lat, float lon) {
        float dl = std::fmod(lon, 90.0f) - 45.0f;
        // Angular distance from the nearest target centre on the equator.
        float d = std::sqrt(dl * dl * std::cos(lat * 0.0174533f) * std::cos(lat * 0.0174533f) + lat * lat);
        Rgb c = base;
        if (std::fabs(lat) > 70) c = ring;
        if (d < 30) c = ring;
        if (d < 22) c = bull;
        if (d < 14) c = ring;
        if (d < 7) c = bull;
        return c;
    });
}

Image itemAtlas() {
    Image img(kAtlasSize, kAtlasSize, {0, 0, 0, 255});
    paintSwatchRow(img, kSteel, {0.62f, 0.66f, 0.72f}, 0.8f);
    paintSwatchRow(img, kYellow, {1.0f, 0.8f, 0.1f}, 0.4f);
    fillRect(img, 0, kRedGlow * kSwatchCell, 256, (kRedGlow + 1) * kSwatchCell, {1.0f, 0.16f, 0.08f});
    fillRect(img, 0, kGreenGlow * kSwatchCell, 256, (kGreenGlow + 1) * kSwatchCell, {0.3f, 1.0f, 0.35f});
    paintSwatchRow(img, kCyanGlow, {0.2f, 0.95f, 1.0f}, 1.0f);
    // Mine bands in the last row: hazard stripes, and red warning stripes.
    for (int y = kBands * kSwatchCell; y < (kBands + 1) * kSwatchCell; ++y) {
        for (int x = 0; x < 128; ++x) {
            bool stripe = ((x + y) / 6) % 2 == 0;
            Rgb c = x < 64 ? (stripe ? Rgb{0.95f, 0.78f, 0.1f} : Rgb{0.12f, 0.12f, 0.1f})
                           : (stripe ? Rgb{1.0f, 0.2f, 0.1f} : Rgb{1.0f, 0.85f, 0.3f});
            img.at(x, y) = toRgba(scale(c, 0.95f));
        }
    }
    paintBall(img, 0, 128, false);
    paintBall(img, 128, 128, true);
    paintDirect(img, 0, 192, false);
    paintDirect(img, 128, 192, true);
    return img;
}

Material itemMaterial(const char* name, float glow) { return texturedMaterial(name, kItemTexture, glow); }

Mesh ball(const char* name, const UvRect& map, bool hot) {
    Mesh m;
    m.useMaterial(itemMaterial(name, hot ? 1.0f : 0.35f));
    m.ellipsoid(v3(0, 0, 0), v3(0.4f, 0.4f, 0.4f), 16, 10, region(map));
    return m;
}

// A flat ring (annulus band) around z between z0 and z1.
void ringBand(Mesh& m, float z0, float z1, float rIn, float rOut, int n, const Surface& s) {
    for (int i = 0; i < n; ++i) {
        float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
        Vec3 d0 = v3(std::cos(a0), std::sin(a0), 0), d1 = v3(std::cos(a1), std::sin(a1), 0);
        Vec3 o0 = d0 * rOut, o1 = d1 * rOut, i0 = d0 * rIn, i1 = d1 * rIn;
        auto at = [](Vec3 p, float z) { return v3(p.x, p.y, z); };
        m.quad(at(o0, z0), at(o1, z0), at(o1, z1), at(o0, z1), s);  // outside
        m.quad(at(i1, z0), at(i0, z0), at(i0, z1), at(i1, z1), s);  // inside
        m.quad(at(i0, z1), at(o0, z1), at(o1, z1), at(i1, z1), s);  // top
        m.quad(at(i1, z0), at(o1, z0), at(o0, z0), at(i0, z0), s);  // bottom
    }
}

// Mine: a squat yellow disc with a hazard band, a domed top with four studs and a
// detonator. Armed: red warning band, the studs grown into spikes, a red glowing detonator.
Mesh mine(bool armed) {
    Mesh m;
    m.useMaterial(itemMaterial(armed ? "mine_armed" : "mine", armed ? 0.55f : 0.3f));
    const Surface dome = armed ? paint(kRedGlow) : paint(kYellow, 3.0f, 0.3f);
    const Surface metal = paint(kSteel, 1.0f, 0.5f);
    const Surface band = region(armed ? kMineShotBand : kMineBand);
    m.cylinder(v3(0, 0, -0.16f), v3(0, 0, -0.11f), 0.13f, 0.17f, 12, dome, &dome, nullptr);
    m.cylinder(v3(0, 0, -0.11f), v3(0, 0, -0.02f), 0.17f, 0.17f, 12, band, nullptr, nullptr);
    m.cylinder(v3(0, 0, -0.02f), v3(0, 0, 0.06f), 0.17f, 0.11f, 12, dome, nullptr, &dome);
    const float spike = armed ? 0.19f : 0.1f;
    for (int k = 0; k < 4; ++k) {
        float a = 0.7853982f + 1.5707964f * k;
        Vec3 base = v3(0.1f * std::cos(a), 0.1f * std::sin(a), 0.03f);
        Vec3 tip = v3(0.13f * std::cos(a), 0.13f * std::sin(a), spike);
        const Surface s = armed ? paint(kRedGlow) : metal;
        m.cylinder(base, tip, 0.022f, armed ? 0.004f : 0.018f, 5, s, nullptr, &s);
    }
    m.useMaterial(itemMaterial(armed ? "mine_lamp_armed" : "mine_lamp", 1.0f));
    const Surface lamp = paint(armed ? kRedGlow : kGreenGlow);
    m.cylinder(v3(0, 0, 0.06f), v3(0, 0, armed ? 0.13f : 0.1f), 0.045f, 0.035f, 8, lamp, nullptr, &lamp);
    return m;
}

// Beamer: a teleporter pad - square base, a column carrying two glowing rings and a
// glowing crystal on top, held by three prongs.
Mesh beamer() {
    Mesh m;
    m.useMaterial(itemMaterial("beamer", 0.3f));
    const Surface metal = paint(kSteel, 1.0f, 0.5f), dark = paint(kSteel, 2.0f, 0.4f);
    m.taperedBox(v3(-0.175f, -0.175f, -0.2f), v3(0.175f, 0.175f, -0.14f), 0.03f, 0.03f, 0.03f, dark);
    m.cylinder(v3(0, 0, -0.14f), v3(0, 0, 0.1f), 0.05f, 0.04f, 8, metal, nullptr, nullptr);
    for (int k = 0; k < 3; ++k) {
        float a = 6.2831853f * k / 3;
        rod(m, v3(0.13f * std::cos(a), 0.13f * std::sin(a), -0.14f),
            v3(0.06f * std::cos(a), 0.06f * std::sin(a), 0.16f), 0.018f, metal);
    }
    m.useMaterial(itemMaterial("beamer_glow", 1.0f));
    const Surface glow = paint(kCyanGlow, 2.0f);
    ringBand(m, -0.09f, -0.06f, 0.1f, 0.165f, 12, glow);
    ringBand(m, 0.0f, 0.03f, 0.08f, 0.13f, 12, glow);
    // Crystal: an octahedron from z 0.08 to 0.2.
    const Vec3 top = v3(0, 0, 0.2f), bottom = v3(0, 0, 0.08f);
    const float w = 0.06f;
    const Vec3 ring[4] = {v3(w, 0, 0.14f), v3(0, w, 0.14f), v3(-w, 0, 0.14f), v3(0, -w, 0.14f)};
    const Surface white = paint(kCyanGlow, 4.0f);
    for (int k = 0; k < 4; ++k) {
        m.triangle(ring[k], ring[(k + 1) % 4], top, white);
        m.triangle(ring[(k + 1) % 4], ring[k], bottom, glow);
    }
    return m;
}

}  // namespace

bool writeItems(const std::string& dir) {
    bool ok = writeBmp(dir + "/items.bmp", itemAtlas());
    ok = writeModel(dir + "/ball.ms3d", ball("ball", kBallMap, false)) && ok;
    ok = writeModel(dir + "/ball_shot.ms3d", ball("ball_shot", kBallShotMap, true)) && ok;
    ok = writeModel(dir + "/balldirect.ms3d", ball("balldirect", kDirectMap, false)) && ok;
    ok = writeModel(dir + "/balldirect_shot.ms3d", ball("balldirect_shot", kDirectShotMap, true)) && ok;
    ok = writeModel(dir + "/mine.ms3d", mine(false)) && ok;
    ok = writeModel(dir + "/mine_shot.ms3d", mine(true)) && ok;
    ok = writeModel(dir + "/beamer.ms3d", beamer()) && ok;
    return ok;
}

}  // namespace content
