// The rover paint kit and the wheels. A kit is one 256 x 256 atlas per rover type: swatch
// rows in the lower half, decals (side panels, hood stripes, grille, rear panel, hazard
// stripes) in the upper half, painted at the brightness their faces get from the baked light.
#include "models_parts.h"

#include <algorithm>
#include <cmath>

namespace content {

// ---------------------------------------------------------------------------------------
// Texture drawing

void fillPolygon(Image& img, const std::vector<Vec3>& points, Rgb colour) {
    const Rgba px = toRgba(colour);
    const size_t n = points.size();
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            bool inside = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const Vec3 &a = points[i], &b = points[j];
                if ((a.y > fy) != (b.y > fy) && fx < (b.x - a.x) * (fy - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
            }
            if (inside) img.at(x, y) = px;
        }
    }
}

void fillDisc(Image& img, float cx, float cy, float r, Rgb colour) {
    const Rgba px = toRgba(colour);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) img.at(x, y) = px;
        }
}

namespace {

constexpr float kSideShade = 0.72f;  // what the baked light gives a face looking sideways

Rgb topShade(Rgb c) { return mix(c, {1, 1, 1}, 0.12f); }

// Side panel, 128 x 64 at (0, 128): body colour, a dark sill, an accent stripe and the
// type's emblem, drawn for the right-hand side (front towards +u).
void paintSidePanel(Image& a, const std::string& name, const RoverColours& c) {
    const Rgb body = scale(c.body, kSideShade);
    const Rgb accent = scale(c.accent, kSideShade + 0.1f);
    const Rgb dark = scale(c.dark, 0.8f);
    fillRect(a, 0, 128, 128, 192, body);
    fillRect(a, 0, 128, 128, 136, dark);
    fillRect(a, 0, 186, 128, 192, scale(c.body, 0.9f));
    if (name == "buggy") {
        // Two forward chevrons on a stripe.
        fillRect(a, 0, 148, 128, 158, accent);
        for (int k = 0; k < 2; ++k) {
            float x = 70.0f + k * 22.0f;
            fillPolygon(a,
                        {v3(x, 140, 0), v3(x + 10, 140, 0), v3(x + 26, 162, 0), v3(x + 10, 184, 0), v3(x, 184, 0),
                         v3(x + 16, 162, 0)},
                        dark);
        }
    } else if (name == "scout") {
        // A lightning bolt along the flank.
        fillRect(a, 0, 142, 128, 146, accent);
        fillPolygon(a,
                    {v3(8, 150, 0), v3(70, 150, 0), v3(64, 160, 0), v3(120, 160, 0), v3(50, 182, 0), v3(58, 170, 0),
                     v3(10, 170, 0)},
                    accent);
    } else {
        // Hazard band and a round hatch.
        for (int x = 0; x < 128; ++x)
            for (int y = 140; y < 156; ++y) a.at(x, y) = toRgba(((x + y) / 8) % 2 ? accent : dark);
        fillDisc(a, 96, 171, 11, dark);
        fillDisc(a, 96, 171, 8, scale(c.accent, 0.8f));
        fillRect(a, 10, 162, 56, 180, scale(c.body, 0.55f));  // vent
        for (int y = 164; y < 180; y += 4) fillRect(a, 12, y, 54, y + 2, dark);
    }
}

// Hood and deck, 128 x 64 at (0, 192): top brightness, twin stripes along u (forwards).
void paintHood(Image& a, const RoverColours& c) {
    fillRect(a, 0, 192, 128, 256, topShade(c.body));
    fillRect(a, 0, 210, 128, 218, topShade(c.accent));
    fillRect(a, 0, 230, 128, 238, topShade(c.accent));
}

// Grille, 64 x 32 at (128, 128): dark slots in a frame.
void paintGrille(Image& a, const RoverColours& c) {
    fillRect(a, 128, 128, 192, 160, scale(c.body, 0.8f));
    fillRect(a, 132, 132, 188, 156, scale(c.dark, 0.6f));
    for (int y = 135; y < 154; y += 5) fillRect(a, 134, y, 186, y + 2, scale(c.dark, 1.6f));
}

// Rear panel, 64 x 32 at (128, 160): dark panel with vents.
void paintRear(Image& a, const RoverColours& c) {
    fillRect(a, 128, 160, 192, 192, scale(c.dark, 1.2f));
    for (int x = 134; x < 186; x += 6) fillRect(a, x, 166, x + 3, 186, scale(c.dark, 0.5f));
}

// Hazard stripes, 64 x 32 at (192, 128).
void paintHazard(Image& a, const RoverColours& c) {
    for (int y = 128; y < 160; ++y)
        for (int x = 192; x < 256; ++x) a.at(x, y) = toRgba(((x - y + 256) / 8) % 2 ? c.accent : scale(c.dark, 0.6f));
}

UvRect mirrored(UvRect r) { return {r.s1, r.t0, r.s0, r.t1}; }

}  // namespace

RoverKit makeRoverKit(const std::string& name, const RoverColours& colours) {
    RoverKit kit;
    kit.atlas = Image(kAtlasSize, kAtlasSize, {0, 0, 0, 255});
    paintSwatchRow(kit.atlas, kBody, colours.body, 0.5f);
    paintSwatchRow(kit.atlas, kAccent, colours.accent, 0.5f);
    paintSwatchRow(kit.atlas, kDark, colours.dark, 0.3f);
    paintSwatchRow(kit.atlas, kMetal, {0.72f, 0.74f, 0.78f}, 0.8f);
    paintSwatchRow(kit.atlas, kGlass, {0.2f, 0.42f, 0.7f}, 1.0f);
    paintSwatchRow(kit.atlas, kBlack, {0.09f, 0.09f, 0.1f}, 0.2f);
    fillRect(kit.atlas, 0, kLamp * kSwatchCell, kAtlasSize, (kLamp + 1) * kSwatchCell, {1.0f, 0.96f, 0.75f});
    fillRect(kit.atlas, 0, kTail * kSwatchCell, kAtlasSize, (kTail + 1) * kSwatchCell, {1.0f, 0.12f, 0.06f});
    paintSidePanel(kit.atlas, name, colours);
    paintHood(kit.atlas, colours);
    paintGrille(kit.atlas, colours);
    paintRear(kit.atlas, colours);
    paintHazard(kit.atlas, colours);

    kit.body = paint(kBody);
    kit.accent = paint(kAccent);
    kit.dark = paint(kDark);
    kit.metal = paint(kMetal);
    kit.glass = paint(kGlass, 1.0f);
    kit.black = paint(kBlack);
    kit.lamp = paint(kLamp);
    kit.tail = paint(kTail);
    const UvRect side = pixelRect(0, 128, 128, 192);
    kit.sideRight = region(side);
    kit.sideLeft = region(mirrored(side));
    kit.hood = region(pixelRect(0, 192, 128, 256));
    kit.grille = region(pixelRect(128, 128, 192, 160));
    kit.rear = region(pixelRect(128, 160, 192, 192));
    kit.hazard = region(pixelRect(192, 128, 256, 160));
    const std::string texture = "\\" + name + ".bmp";
    kit.paintMaterial = texturedMaterial(name + "_paint", texture, 0.3f);
    kit.lampMaterial = texturedMaterial(name + "_lights", texture, 1.0f);
    return kit;
}

// ---------------------------------------------------------------------------------------
// Small parts

void rod(Mesh& mesh, Vec3 a, Vec3 b, float radius, const Surface& surface) {
    mesh.cylinder(a, b, radius, radius, 5, surface, nullptr, nullptr);
}

void mudguard(Mesh& mesh, float wx, float wz, float radius, float y0, float y1, float dir, const Surface& surface) {
    const float inner = radius + 0.03f, outer = inner + 0.028f;
    const int segments = 3;
    const float sweep = 1.25f;  // radians from the wheel top towards the chassis
    for (int i = 0; i < segments; ++i) {
        float a0 = 1.5707964f + dir * sweep * i / segments;
        float a1 = 1.5707964f + dir * sweep * (i + 1) / segments;
        std::vector<Vec3> profile = {v3(wx + inner * std::cos(a0), 0, wz + inner * std::sin(a0)),
                                     v3(wx + inner * std::cos(a1), 0, wz + inner * std::sin(a1)),
                                     v3(wx + outer * std::cos(a1), 0, wz + outer * std::sin(a1)),
                                     v3(wx + outer * std::cos(a0), 0, wz + outer * std::sin(a0))};
        Vec3 e1 = profile[1] - profile[0], e2 = profile[2] - profile[0];
        if (e1.x * e2.z - e1.z * e2.x < 0) std::reverse(profile.begin(), profile.end());
        mesh.extrudeY(profile, y0, y1, surface, surface);
    }
}

// ---------------------------------------------------------------------------------------
// Wheels: a lugged tyre (the lugs make the turning visible), its sides textured with a
// sidewall, rim and spoked hub, and a raised hub cap on both sides.

namespace {

constexpr int kLugs = 12;
constexpr int kWheelTexture = 128;

Surface wheelSwatch(int x, int y) { return fixedUv((x + 0.5f) / kWheelTexture, (y + 0.5f) / kWheelTexture); }

}  // namespace

Image wheelTexture(const RoverColours& c) {
    Image img(kWheelTexture, kWheelTexture, {20, 20, 22, 255});
    const float centre = kWheelTexture / 2.0f, r = kWheelTexture / 2.0f;
    const Rgb rubber{0.13f, 0.13f, 0.14f};
    fillDisc(img, centre, centre, r, rubber);
    // Sidewall ribs, a bright marker, rim, hub with spokes, centre nut.
    for (int k = 0; k < 24; ++k) {
        float ang = 6.2831853f * k / 24;
        fillDisc(img, centre + 0.86f * r * std::cos(ang), centre + 0.86f * r * std::sin(ang), 2.2f,
                 {0.2f, 0.2f, 0.21f});
    }
    fillDisc(img, centre, centre, 0.74f * r, {0.78f, 0.8f, 0.84f});
    fillDisc(img, centre, centre, 0.66f * r, scale(c.dark, 0.7f));
    for (int k = 0; k < 5; ++k) {
        float ang = 6.2831853f * k / 5;
        Vec3 d = v3(std::cos(ang), std::sin(ang), 0), p = v3(-d.y, d.x, 0);
        float w = 0.11f * r;
        fillPolygon(img,
                    {v3(centre + p.x * w, centre + p.y * w, 0),
                     v3(centre + d.x * 0.68f * r + p.x * w, centre + d.y * 0.68f * r + p.y * w, 0),
                     v3(centre + d.x * 0.68f * r - p.x * w, centre + d.y * 0.68f * r - p.y * w, 0),
                     v3(centre - p.x * w, centre - p.y * w, 0)},
                    c.body);
    }
    fillDisc(img, centre, centre, 0.3f * r, c.body);
    fillDisc(img, centre, centre, 0.14f * r, {0.85f, 0.86f, 0.9f});
    fillDisc(img, centre + 0.52f * r, centre, 0.07f * r, c.accent);
    // Plain swatches in the corners, outside the disc.
    fillRect(img, 0, 116, 12, 128, {0.2f, 0.2f, 0.21f});       // lug tops
    fillRect(img, 116, 116, 128, 128, {0.06f, 0.06f, 0.07f});  // grooves
    fillRect(img, 0, 0, 12, 12, {0.13f, 0.13f, 0.14f});        // lug walls
    fillRect(img, 116, 0, 128, 12, scale(c.body, 0.8f));       // hub cap rim
    return img;
}

Mesh buildWheel(const std::string& name, float radius, float tyreWidth) {
    Mesh mesh;
    mesh.useMaterial(texturedMaterial(name + "_wheel", "\\" + name + "_wheel.bmp", 0.3f));
    const float depth = radius * 0.11f;
    const float z0 = -tyreWidth / 2, z1 = tyreWidth / 2;
    std::vector<Vec3> outline;
    std::vector<int> kind;  // 0 lug top, 1 wall, 2 groove bottom, 3 wall (edge to next point)
    for (int k = 0; k < kLugs; ++k) {
        float a0 = 6.2831853f * k / kLugs;
        float a1 = a0 + 0.55f * 6.2831853f / kLugs;
        float a2 = 6.2831853f * (k + 1) / kLugs;
        outline.push_back(v3(radius * std::cos(a0), radius * std::sin(a0), 0));
        outline.push_back(v3(radius * std::cos(a1), radius * std::sin(a1), 0));
        outline.push_back(v3((radius - depth) * std::cos(a1), (radius - depth) * std::sin(a1), 0));
        outline.push_back(v3((radius - depth) * std::cos(a2), (radius - depth) * std::sin(a2), 0));
        kind.insert(kind.end(), {0, 1, 2, 3});
    }
    const Surface tread[4] = {wheelSwatch(5, 121), wheelSwatch(5, 5), wheelSwatch(121, 121), wheelSwatch(5, 5)};
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = outline[i], q = outline[(i + 1) % n];
        mesh.quad(v3(p.x, p.y, z0), v3(q.x, q.y, z0), v3(q.x, q.y, z1), v3(p.x, p.y, z1), tread[kind[i]]);
    }
    // Sides: a fan from the axle over the lug outline, the picture mapped flat.
    const Surface side = region({0, 0, 1, 1});
    auto uvOf = [&](Vec3 p, float* out) {
        out[0] = 0.5f + p.x / (2 * radius);
        out[1] = 0.5f + p.y / (2 * radius);
    };
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = outline[i], q = outline[(i + 1) % n];
        float uv[6] = {0.5f, 0.5f, 0, 0, 0, 0};
        uvOf(p, uv + 2);
        uvOf(q, uv + 4);
        mesh.triangle(v3(0, 0, z1), v3(p.x, p.y, z1), v3(q.x, q.y, z1), side, uv);
        float uvBack[6] = {0.5f, 0.5f, uv[4], uv[5], uv[2], uv[3]};
        mesh.triangle(v3(0, 0, z0), v3(q.x, q.y, z0), v3(p.x, p.y, z0), side, uvBack);
    }
    // Hub caps, standing out of both sides.
    const float hub = radius * 0.36f, lift = radius * 0.06f;
    const Surface rim = wheelSwatch(121, 5);
    const Surface capOut = region({0.5f - 0.5f * 0.36f, 0.5f - 0.5f * 0.36f, 0.5f + 0.5f * 0.36f, 0.5f + 0.5f * 0.36f});
    mesh.cylinder(v3(0, 0, z1), v3(0, 0, z1 + lift), hub, hub * 0.8f, 6, rim, nullptr, &capOut);
    mesh.cylinder(v3(0, 0, z0), v3(0, 0, z0 - lift), hub, hub * 0.8f, 6, rim, nullptr, &capOut);
    return mesh;
}

}  // namespace content
