// Chassis models of the three rover types. Each stays inside its physics box and keeps
// clear of the wheels, whose centres sit at the corners of the box's lower face; lights
// face +x so the driving direction reads from every side.
#include "models_parts.h"

#include <cmath>

namespace content {

namespace {

// Half sizes and the space the wheels take at the corners.
struct Frame {
    float hx, hy, hz;   // half length, width, height
    float r;            // wheel radius
    float wheelInnerY;  // |y| where the tyres begin (with a little clearance)
    float wheelInnerX;  // |x| where the wheels begin
    float wheelTop;     // z of the wheel tops
};

Frame frameOf(const RoverBox& b) {
    Frame f;
    f.hx = b.length / 2;
    f.hy = b.width / 2;
    f.hz = b.height / 2;
    f.r = b.wheelRadius;
    f.wheelInnerY = f.hy - b.tyreWidth / 2 - 0.03f;
    f.wheelInnerX = f.hx - b.wheelRadius - 0.04f;
    f.wheelTop = -f.hz + b.wheelRadius;
    return f;
}

// A box whose side faces carry the side decals; top, front and back as given.
void panelBox(Mesh& m, Vec3 lo, Vec3 hi, const RoverKit& kit, const Surface& top, const Surface& front,
              const Surface& back) {
    const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const Surface* faces[6] = {&kit.sideRight, &front, &kit.sideLeft, &back, &top, &kit.dark};
    m.hexa(c, faces);
}

// Four mudguards over the inner halves of the wheels.
void mudguards(Mesh& m, const Frame& f, const Surface& s) {
    for (float side : {-1.0f, 1.0f}) {
        float y0 = side > 0 ? f.wheelInnerY : -f.hy;
        float y1 = side > 0 ? f.hy : -f.wheelInnerY;
        mudguard(m, f.hx, -f.hz, f.r, y0, y1, 1, s);
        mudguard(m, -f.hx, -f.hz, f.r, y0, y1, -1, s);
    }
}

// A pair of lamps on a face at x, mirrored about y = 0.
void lampPair(Mesh& m, float x0, float x1, float y0, float y1, float z0, float z1, const Surface& s) {
    m.box(v3(x0, y0, z0), v3(x1, y1, z1), s);
    m.box(v3(x0, -y1, z0), v3(x1, -y0, z1), s);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Buggy: an open two-seater after the lunar rovers, with a roll cage and a dish antenna.

void buildBuggy(Mesh& m, const RoverKit& kit, const RoverBox& box) {
    const Frame f = frameOf(box);
    m.useMaterial(kit.paintMaterial);
    const float deck = -0.02f;  // top of the tub
    // Frame rails under everything.
    m.taperedBox(v3(-f.hx + 0.04f, -f.wheelInnerY + 0.04f, -f.hz + 0.06f),
                 v3(f.hx - 0.04f, f.wheelInnerY - 0.04f, -f.hz + 0.14f), 0, 0, 0, kit.dark);
    // Tub between the wheels.
    panelBox(m, v3(-f.wheelInnerX, -f.hy, -f.hz + 0.08f), v3(f.wheelInnerX, f.hy, deck), kit, kit.body, kit.body,
             kit.body);
    // Hood sloping down to the nose, grille in front.
    {
        const float x0 = f.wheelInnerX, x1 = f.hx - 0.05f, y = f.wheelInnerY;
        const Vec3 c[8] = {{x0, -y, -f.hz + 0.08f},       {x1, -y, -f.hz + 0.08f}, {x1, y, -f.hz + 0.08f},
                           {x0, y, -f.hz + 0.08f},        {x0, -y, deck + 0.04f},  {x1, -y + 0.05f, deck - 0.06f},
                           {x1, y - 0.05f, deck - 0.06f}, {x0, y, deck + 0.04f}};
        const Surface* faces[6] = {&kit.body, &kit.grille, &kit.body, &kit.body, &kit.hood, &kit.dark};
        m.hexa(c, faces);
    }
    // Bumper bar across the nose.
    m.box(v3(f.hx - 0.06f, -f.wheelInnerY + 0.02f, -f.hz + 0.04f), v3(f.hx, f.wheelInnerY - 0.02f, -f.hz + 0.11f),
          kit.metal);
    // Rear deck with the battery box and its vents.
    m.box(v3(-f.hx + 0.03f, -f.wheelInnerY, -f.hz + 0.08f), v3(-f.wheelInnerX, f.wheelInnerY, deck), kit.accent);
    panelBox(m, v3(-f.hx + 0.08f, -f.wheelInnerY + 0.06f, deck),
             v3(-f.wheelInnerX - 0.02f, f.wheelInnerY - 0.06f, deck + 0.11f), kit, kit.dark, kit.dark, kit.rear);
    m.box(v3(-f.hx, -f.wheelInnerY + 0.02f, -f.hz + 0.04f), v3(-f.hx + 0.05f, f.wheelInnerY - 0.02f, -f.hz + 0.1f),
          kit.metal);
    // Two seats and a dashboard.
    for (float side : {-1.0f, 1.0f}) {
        float yc = side * 0.2f * box.width;
        m.box(v3(-0.3f * f.hx, yc - 0.13f, deck), v3(0.12f * f.hx, yc + 0.13f, deck + 0.06f), kit.black);
        m.taperedBox(v3(-0.36f * f.hx, yc - 0.13f, deck), v3(-0.26f * f.hx, yc + 0.13f, f.hz - 0.06f), 0.02f, 0, 0.02f,
                     kit.black);
    }
    m.taperedBox(v3(0.3f * f.hx, -f.wheelInnerY + 0.02f, deck),
                 v3(f.wheelInnerX - 0.02f, f.wheelInnerY - 0.02f, deck + 0.1f), 0, 0.06f, 0, kit.dark);
    // Roll cage: a hoop behind the seats, one over the dashboard, two top rails.
    const float cageY = f.hy - 0.08f, cageTop = f.hz - 0.03f, rr = 0.022f;
    const float xBack = -0.42f * f.hx, xFront = 0.3f * f.hx;
    for (float side : {-1.0f, 1.0f}) {
        rod(m, v3(xBack, side * cageY, deck), v3(xBack, side * cageY, cageTop), rr, kit.accent);
        rod(m, v3(xFront, side * cageY, deck + 0.04f), v3(xFront - 0.04f, side * cageY, cageTop), rr, kit.accent);
        rod(m, v3(xBack, side * cageY, cageTop), v3(xFront - 0.04f, side * cageY, cageTop), rr, kit.accent);
    }
    rod(m, v3(xBack, -cageY, cageTop), v3(xBack, cageY, cageTop), rr, kit.accent);
    rod(m, v3(xFront - 0.04f, -cageY, cageTop), v3(xFront - 0.04f, cageY, cageTop), rr, kit.accent);
    // Dish antenna on a mast at the back left.
    const Vec3 mast = v3(-f.hx + 0.2f, 0.55f * f.wheelInnerY, deck + 0.11f);
    rod(m, mast, v3(mast.x, mast.y, f.hz - 0.06f), 0.015f, kit.metal);
    m.cylinder(v3(mast.x, mast.y, f.hz - 0.07f), v3(mast.x, mast.y, f.hz - 0.005f), 0.015f, 0.1f, 8, kit.metal, nullptr,
               &kit.metal);
    mudguards(m, f, kit.body);
    // Lights.
    m.useMaterial(kit.lampMaterial);
    lampPair(m, f.hx - 0.07f, f.hx - 0.03f, 0.12f, 0.26f, deck - 0.1f, deck - 0.04f, kit.lamp);
    lampPair(m, f.hx - 0.2f, f.hx - 0.1f, 0.1f, 0.22f, deck - 0.07f, deck + 0.0f, kit.lamp);
    lampPair(m, -f.hx + 0.02f, -f.hx + 0.05f, 0.16f, 0.28f, -f.hz + 0.12f, deck - 0.02f, kit.tail);
}

// ---------------------------------------------------------------------------------------
// Scout: a low single-seater dart with a bubble canopy and a rear wing.

void buildScout(Mesh& m, const RoverKit& kit, const RoverBox& box) {
    const Frame f = frameOf(box);
    m.useMaterial(kit.paintMaterial);
    const float bottom = -f.hz + 0.06f, shoulder = 0.0f;
    // Fuselage: a wedge from the pointed nose to a flat tail.
    const float fy = f.wheelInnerY;
    std::vector<Vec3> profile = {v3(-f.hx + 0.04f, 0, bottom),          v3(f.hx - 0.1f, 0, bottom),
                                 v3(f.hx, 0, bottom + 0.06f),           v3(f.hx - 0.06f, 0, bottom + 0.1f),
                                 v3(0.1f, 0, shoulder + 0.06f),         v3(-f.hx + 0.1f, 0, shoulder + 0.06f),
                                 v3(-f.hx + 0.04f, 0, shoulder + 0.02f)};
    m.extrudeY(profile, -fy + 0.04f, fy - 0.04f, kit.body, kit.body);
    // Stripe down the spine.
    m.box(v3(-f.hx + 0.1f, -0.05f, shoulder + 0.06f), v3(-0.2f, 0.05f, shoulder + 0.075f), kit.accent);
    m.taperedBox(v3(0.25f, -0.05f, bottom + 0.1f), v3(f.hx - 0.06f, 0.05f, bottom + 0.112f), 0, 0, 0, kit.accent);
    // Side pods between the wheels, with the bolt decals.
    panelBox(m, v3(-f.wheelInnerX, -f.hy, bottom), v3(f.wheelInnerX, f.hy, shoulder + 0.02f), kit, kit.body, kit.dark,
             kit.dark);
    // Canopy.
    m.ellipsoid(v3(-0.05f, 0, shoulder + 0.05f), v3(0.3f, 0.17f, f.hz - 0.06f), 12, 4, kit.glass, 0.5f, 1.0f);
    // Rear wing on two struts.
    for (float side : {-1.0f, 1.0f}) {
        rod(m, v3(-f.hx + 0.16f, side * 0.18f, shoulder + 0.05f), v3(-f.hx + 0.12f, side * 0.18f, f.hz - 0.03f), 0.016f,
            kit.dark);
        // End plates.
        m.box(v3(-f.hx + 0.02f, side * (f.hy - 0.02f) - 0.01f, f.hz - 0.12f),
              v3(-f.hx + 0.2f, side * (f.hy - 0.02f) + 0.01f, f.hz), kit.dark);
    }
    m.taperedBox(v3(-f.hx + 0.02f, -f.hy + 0.02f, f.hz - 0.035f), v3(-f.hx + 0.2f, f.hy - 0.02f, f.hz), 0.05f, 0, 0,
                 kit.accent);
    // Whip antenna with a red tip.
    rod(m, v3(-f.hx + 0.3f, -0.2f, shoulder + 0.06f), v3(-f.hx + 0.26f, -0.2f, f.hz), 0.008f, kit.metal);
    mudguards(m, f, kit.dark);
    // Lights: a pair at the nose and a light bar at the tail.
    m.useMaterial(kit.lampMaterial);
    {
        const float x0 = f.hx - 0.16f, x1 = f.hx - 0.06f, z = bottom + 0.1f;
        for (float side : {-1.0f, 1.0f}) {
            float ya = side * 0.08f, yb = side * 0.24f;
            float lo = std::fmin(ya, yb), hi = std::fmax(ya, yb);
            m.box(v3(x0, lo, z - 0.02f), v3(x1, hi, z + 0.035f), kit.lamp);
        }
    }
    m.box(v3(-f.hx, -fy + 0.08f, shoulder - 0.03f), v3(-f.hx + 0.05f, fy - 0.08f, shoulder + 0.01f), kit.tail);
    m.box(v3(-f.hx + 0.25f, -0.215f, f.hz - 0.025f), v3(-f.hx + 0.28f, -0.185f, f.hz), kit.tail);
}

// ---------------------------------------------------------------------------------------
// Crawler: an armoured truck with a cabin, a cargo bed, a bull bar and a roof light bar.

void buildCrawler(Mesh& m, const RoverKit& kit, const RoverBox& box) {
    const Frame f = frameOf(box);
    m.useMaterial(kit.paintMaterial);
    const float y = f.wheelInnerY;
    const float belly = -f.hz + 0.06f, deck = 0.02f;
    // Armoured lower hull with sloped ends.
    {
        const Vec3 c[8] = {{-f.hx + 0.1f, -y, belly}, {f.hx - 0.1f, -y, belly},  {f.hx - 0.1f, y, belly},
                           {-f.hx + 0.1f, y, belly},  {-f.hx + 0.02f, -y, deck}, {f.hx - 0.02f, -y, deck},
                           {f.hx - 0.02f, y, deck},   {-f.hx + 0.02f, y, deck}};
        const Surface* faces[6] = {&kit.dark, &kit.grille, &kit.dark, &kit.rear, &kit.body, &kit.dark};
        m.hexa(c, faces);
    }
    // Body sides between the wheels.
    panelBox(m, v3(-f.wheelInnerX, -f.hy, belly + 0.02f), v3(f.wheelInnerX, f.hy, deck + 0.06f), kit, kit.body,
             kit.body, kit.body);
    // Cabin with a raked windscreen.
    const float cabBack = -0.05f, cabFront = f.wheelInnerX + 0.12f, roof = f.hz - 0.04f;
    {
        const float cy = y - 0.04f;
        const Vec3 c[8] = {{cabBack, -cy, deck},
                           {cabFront, -cy, deck},
                           {cabFront, cy, deck},
                           {cabBack, cy, deck},
                           {cabBack, -cy + 0.03f, roof},
                           {cabFront - 0.16f, -cy + 0.03f, roof},
                           {cabFront - 0.16f, cy - 0.03f, roof},
                           {cabBack, cy - 0.03f, roof}};
        m.hexa(c, kit.body);
        // Windows: a glass windscreen just proud of the slope, and side windows.
        const float e = 0.006f;
        const float t0 = 0.35f, t1 = 0.9f;
        auto lerp = [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; };
        Vec3 bl = lerp(c[1], c[5], t0), br = lerp(c[2], c[6], t0);
        Vec3 tl = lerp(c[1], c[5], t1), tr = lerp(c[2], c[6], t1);
        Vec3 n = normalize(cross(c[2] - c[1], c[5] - c[1]));
        Vec3 in = v3(0, 0.05f, 0);
        m.quad(bl + n * e + in, br + n * e - in, tr + n * e - in, tl + n * e + in, kit.glass);
        for (float side : {-1.0f, 1.0f}) {
            float wy = side * (cy - 0.03f * t0) + side * e;
            float za = deck + (roof - deck) * t0, zb = roof - 0.03f;
            float xa = cabBack + 0.06f, xb = cabFront - 0.2f;
            if (side < 0)
                m.quad(v3(xa, wy, za), v3(xb, wy, za), v3(xb, wy, zb), v3(xa, wy, zb), kit.glass);
            else
                m.quad(v3(xb, wy, za), v3(xa, wy, za), v3(xa, wy, zb), v3(xb, wy, zb), kit.glass);
        }
    }
    // Cargo bed with crates and hazard edge.
    m.box(v3(-f.hx + 0.04f, -y + 0.02f, deck), v3(cabBack - 0.02f, y - 0.02f, deck + 0.05f), kit.dark);
    {
        const Vec3 lo = v3(-f.hx + 0.02f, -y + 0.02f, deck + 0.05f);
        const Vec3 hi = v3(-f.hx + 0.06f, y - 0.02f, deck + 0.12f);
        const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        const Surface* faces[6] = {&kit.dark, &kit.dark, &kit.dark, &kit.hazard, &kit.dark, &kit.dark};
        m.hexa(c, faces);
    }
    m.box(v3(-0.62f * f.hx, -0.3f, deck + 0.05f), v3(-0.3f * f.hx, 0.02f, deck + 0.2f), kit.accent);
    m.box(v3(-0.5f * f.hx, 0.08f, deck + 0.05f), v3(-0.2f * f.hx, 0.34f, deck + 0.15f), kit.accent);
    // Exhaust stacks behind the cabin.
    for (float side : {-1.0f, 1.0f}) {
        const Surface cap = kit.black;
        m.cylinder(v3(cabBack - 0.06f, side * (y - 0.08f), deck), v3(cabBack - 0.06f, side * (y - 0.08f), f.hz), 0.04f,
                   0.04f, 6, kit.metal, nullptr, &cap);
    }
    // Bull bar.
    const float bx = f.hx - 0.03f, by = y - 0.06f, rr = 0.025f;
    rod(m, v3(bx, -by, belly + 0.04f), v3(bx, by, belly + 0.04f), rr, kit.metal);
    rod(m, v3(bx, -by, deck + 0.04f), v3(bx, by, deck + 0.04f), rr, kit.metal);
    for (float yy : {-by, -0.12f, 0.12f, by})
        rod(m, v3(bx, yy, belly + 0.02f), v3(bx, yy, deck + 0.06f), rr, kit.metal);
    // Hood in front of the cabin.
    m.box(v3(cabFront - 0.04f, -y + 0.03f, deck), v3(f.hx - 0.05f, y - 0.03f, deck + 0.035f), kit.body);
    m.quad(v3(cabFront - 0.04f, -y + 0.03f, deck + 0.036f), v3(f.hx - 0.05f, -y + 0.03f, deck + 0.036f),
           v3(f.hx - 0.05f, y - 0.03f, deck + 0.036f), v3(cabFront - 0.04f, y - 0.03f, deck + 0.036f), kit.hood);
    // Roof rack for the light bar.
    m.box(v3(cabFront - 0.3f, -y + 0.1f, roof), v3(cabFront - 0.2f, y - 0.1f, roof + 0.02f), kit.dark);
    mudguards(m, f, kit.dark);
    // Lights: headlights in the hull front, four roof lamps, tail lights.
    m.useMaterial(kit.lampMaterial);
    lampPair(m, f.hx - 0.06f, f.hx - 0.005f, 0.2f, 0.34f, deck - 0.1f, deck - 0.03f, kit.lamp);
    lampPair(m, f.hx - 0.16f, f.hx - 0.07f, 0.24f, 0.38f, deck + 0.035f, deck + 0.08f, kit.lamp);
    for (int k = 0; k < 4; ++k) {
        float y0 = -y + 0.14f + k * (2 * y - 0.28f) / 4;
        m.box(v3(cabFront - 0.22f, y0 + 0.01f, roof + 0.02f),
              v3(cabFront - 0.19f, y0 + (2 * y - 0.28f) / 4 - 0.01f, f.hz), kit.lamp);
    }
    lampPair(m, -f.hx, -f.hx + 0.03f, 0.22f, 0.34f, deck - 0.06f, deck - 0.01f, kit.tail);
}

}  // namespace content
