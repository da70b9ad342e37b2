// The menu's pictures. Full-screen ones are designed on the 1024 x 768 screen and stored in
// 1024 x 1024 textures, because the menu stretches them over the whole window; the map screen
// must stay fully transparent over the terrain preview at (250, 150) - (950, 500).
#include "images.h"

#include <cmath>

namespace content::images {

namespace {

using paint::Align;
using paint::hex;
using paint::TextStyle;

// Every full-screen picture renders into a 1024 x 1024 texture while all drawing coordinates stay
// in the 1024 x 768 design units. Higher y is further up the screen: the ground lies below
// horizonAt, and the ROVER baseline at 548 sits above RUMBLE at 352.
const Space kScreen{1024, 1024, 1024.0f, 768.0f};

// Previews are drawn into these rectangles of the 1024 x 768 screen.
const float kHoleX0 = 250.0f, kHoleY0 = 150.0f, kHoleX1 = 950.0f, kHoleY1 = 500.0f;

// Both selection screens use this as the smaller second line of keyHelp, drawn 38 units below the
// first.
const char* const kBrowseKeys = "PLAYER 1: arrow keys        PLAYER 2: W A S D area";

// ---------------------------------------------------------------------------------------------
// Shared pieces

void deepSpace(Canvas& c, uint64_t seed, int starCount) {
    // The opaque black fill goes down first so the stars blend over it rather than over
    // transparency; minY 0 spreads them over the full design height.
    c.paint(flat(hex(0x000000)));
    paint::stars(c, seed, starCount, 0.0f);
}

// Centres the text at x 512 and draws a rule 22 units under its baseline, so callers choose only
// the baseline and size. The map screen uses 612 and the rover screen 668.
void heading(Canvas& c, const std::string& str, float baseline, float size) {
    TextStyle style{size, size * 0.04f, Align::Centre};
    float cap = paint::capHeight(style);
    letter(c, str, 512.0f, baseline, style, headline(baseline, cap));
    // A thin cyan rule under the heading, fading out to both sides.
    Mask rule = paint::shape(c.space(), [&](float x, float y) {
        // A capsule from x 212 to 812 with half width 1.2, so the rule is about 2.4 units thick
        // and 600 long, centred on the heading.
        return paint::segment(x, y, 212.0f, baseline - 22.0f, 812.0f, baseline - 22.0f, 1.2f);
    });
    // Alpha is 1 at x 512 and falls linearly to 0 at the rule's ends, 300 units away. The round
    // caps reach slightly past that and get a negative alpha, which over() clamps to nothing.
    c.fill(rule, [](float x, float) { return hex(palette::kCyan, 1.0f - std::fabs(x - 512.0f) / 300.0f); });
}

// Two lines of help at the bottom of a screen: what the keys do, and whose keys they are.
void keyHelp(Canvas& c, const std::string& what, float baseline) {
    // Both help lines share the black outline of width 2; the second copies this look and changes
    // only its fill.
    Lettering white;
    white.fill = flat(hex(0xFFFFFF));
    white.outline = hex(0x000000);
    white.outlineWidth = 2.0f;
    letter(c, what, 512.0f, baseline, TextStyle{30.0f, 1.0f, Align::Centre}, white);
    Lettering pale = white;
    pale.fill = flat(hex(palette::kPaleCyan));
    letter(c, kBrowseKeys, 512.0f, baseline - 38.0f, TextStyle{22.0f, 1.0f, Align::Centre}, pale);
}

// A chevron pointing left (dir -1) or right (dir +1) with its tip at (x, y).
void chevron(Canvas& c, float x, float y, float dir, float size) {
    // Two capsules meet at the tip and run back 0.6 size horizontally and one size up and down.
    // With dir -1, size 24 and tip 212, the back is at x 226.4, so the arms open to the right and
    // the chevron points left.
    Mask m = paint::shape(c.space(), [=](float px, float py) {
        float back = x - dir * size * 0.6f;
        return std::min(paint::segment(px, py, x, y, back, y + size, size * 0.14f),
                        paint::segment(px, py, x, y, back, y - size, size * 0.14f));
    });
    // The glow goes down first: the mask grown by 3 units and blurred by 10 gives a soft halo at
    // 0.6 alpha beneath the sharp shape.
    c.fill(paint::blurred(paint::grown(m, 3.0f), 10.0f), hex(palette::kOrange, 0.6f));
    // The gradient runs over the chevron's full height, from y - size to y + size.
    c.fill(m, vertical(hex(0xFF6A1A), hex(palette::kGold), y - size, y + size));
}

// Cyan frame line with orange corner brackets around a rectangle, glowing outwards.
void framedHole(Canvas& c, float x0, float y0, float x1, float y1, float bracket) {
    // The frame line sits 3 units outside the rectangle. writeMapScreen clears the rectangle
    // strictly inside its edges afterwards, and this gap keeps the line from being erased: for the
    // map hole the line centre lies on 247..953, while the cleared span is 250..950.
    const float gap = 3.0f;
    Mask line = paint::shape(c.space(), [=](float x, float y) {
        return paint::ring(paint::roundBox(x, y, x0 - gap, y0 - gap, x1 + gap, y1 + gap, 6.0f), 1.6f);
    });
    // The blurred copy is drawn before the sharp line, so the glow sits under it.
    c.fill(paint::blurred(line, 12.0f), hex(palette::kCyan, 0.8f));
    c.fill(line, hex(palette::kCyan));
    Mask corners = paint::shape(c.space(), [=](float x, float y) {
        // Starts far away so the first min picks a real bracket distance.
        float d = 1e9f;
        // The bracket corners sit a further 4 units out from the frame line's box.
        const float cx[2] = {x0 - gap - 4.0f, x1 + gap + 4.0f};
        const float cy[2] = {y0 - gap - 4.0f, y1 + gap + 4.0f};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // The signs send each arm back along the edge towards the rectangle's middle, so
                // the arms at the left corners run in +x and those at the bottom corners in +y.
                float sx = i == 0 ? 1.0f : -1.0f, sy = j == 0 ? 1.0f : -1.0f;
                d = std::min(d, paint::segment(x, y, cx[i], cy[j], cx[i] + sx * bracket, cy[j], 3.0f));
                // Vertical arms are three quarters as long: with bracket 46 on the map screen,
                // each corner gets 46 across and 34.5 up or down.
                d = std::min(d, paint::segment(x, y, cx[i], cy[j], cx[i], cy[j] + sy * bracket * 0.75f, 3.0f));
            }
        return d;
    });
    c.fill(corners, hex(palette::kOrange));
}

// ---------------------------------------------------------------------------------------------
// Title

// The moon's surface below a curved horizon, seen in perspective: the sand's noise is looked
// up in ground coordinates, so its dunes shrink towards the horizon.
float horizonAt(float x) { return -2600.0f + std::sqrt(2790.0f * 2790.0f - (x - 512.0f) * (x - 512.0f)); }

// horizonAt(512) is -2600 + 2790 = 190, and at x 0 it is about 142.6, so the horizon arcs down
// towards both sides. The ground field y - horizonAt(x) is negative, and so covered, below it.
void moonSurface(Canvas& c) {
    paint::Noise noise(0x5A4D);
    Mask ground = paint::shape(c.space(), [](float x, float y) { return y - horizonAt(x); });
    c.fill(ground, [&](float x, float y) {
        float below = horizonAt(x) - y;
        // Depth grows towards the horizon. A point on the horizon (below 0) gives 260 / 6, about
        // 43.3, while the bottom centre, 190 below, gives about 1.33. The +6 keeps the value
        // finite on the horizon line itself.
        float depth = 260.0f / (below + 6.0f);  // distance into the picture
        // Multiplying the sideways offset by depth makes distant rows sample a wider stretch of
        // ground per screen unit, so dunes narrow towards the horizon; gz moves through the noise
        // with depth.
        float gx = (x - 512.0f) * depth / 40.0f, gz = depth * 6.0f;
        auto dune = [&](float u, float v) {  // ridged noise: sharp crests
            // The period of 64 makes the noise tile, so the large ground coordinates near the
            // horizon still map onto the lattice.
            float n = noise.fbm(u * 0.5f, v * 0.5f, 64, 4);
            // Folding the noise around 0.5 gives 1 at n = 0.5 and 0 at both ends, which makes
            // sharp crests between wide troughs.
            return 1.0f - std::fabs(2.0f * n - 1.0f);
        };
        float h = dune(gx, gz);
        // This second sample lies a little deeper in ground coordinates; the difference tells
        // whether the surface rises or falls away from the viewer.
        float slope = dune(gx, gz + 0.08f) - h;  // facing the viewer or away
        // Rising faces and high crests brighten. The slope is amplified sevenfold and the height
        // adds up to ±0.3, both around a base of 0.55, then clamped.
        float lit = paint::clamp01(0.55f + slope * 7.0f + (h - 0.5f) * 0.6f);
        Color shadowSand = hex(0x5E3418), litSand = hex(0xF0B070);
        Color col = paint::mix(shadowSand, litSand, lit);
        // smoothstep with edge0 above edge1 falls, so the haze is 1 on the horizon and gone 40
        // units below it.
        float haze = paint::smoothstep(40.0f, 0.0f, below);  // sunlit dust along the horizon
        col = paint::mix(col, hex(0xFFC890), haze * 0.55f);
        // The darkening grows from 0 on the horizon to 0.35 at 190 units below, which is the
        // bottom of the screen at its centre.
        float dark = paint::smoothstep(0.0f, 190.0f, below) * 0.35f;  // foreground falls into shade
        col = paint::mix(col, hex(0x1E0E06), dark);
        return col;
    });
    // A thin band along the horizon line, blurred into a glow that spills over both the sky and
    // the ground.
    Mask rim = paint::shape(c.space(), [](float x, float y) { return paint::ring(y - horizonAt(x), 1.0f); });
    c.fill(paint::blurred(rim, 14.0f), hex(0xFF9A40, 0.55f));
}

// A blue planet with a pale ring hanging in the sky, lit from the right.
void planet(Canvas& c) {
    const float cx = 905.0f, cy = 650.0f, r = 50.0f;
    paint::Noise noise(0xB1);
    auto ringShape = [=](float x, float y) {
        // The ring is an ellipse. y is stretched by 3.2 to flatten it and sheared by 0.55 dx to
        // tilt it, and the band sits at 1.55 r with half width 0.18 r in those coordinates.
        float dx = (x - cx), dy = (y - cy) * 3.2f + dx * 0.55f;
        float d = std::hypot(dx, dy);
        return paint::ring(d - r * 1.55f, r * 0.18f);
    };
    // back is positive above a line through the centre tilted by 0.17, which splits the ring into
    // two halves.
    auto back = [=](float x, float y) { return (y - cy) + (x - cx) * -0.17f; };  // ring half behind the ball
    // max with -back keeps only the part where back > 0. It is drawn before the ball so the ball
    // hides it, while the other half is drawn after the ball.
    Mask ringBack = paint::shape(c.space(), [&](float x, float y) { return std::max(ringShape(x, y), -back(x, y)); });
    c.fill(ringBack, hex(0xD9C7A0, 0.55f));
    Mask ball = paint::shape(c.space(), [=](float x, float y) { return paint::circle(x, y, cx, cy, r); });
    // A soft halo: the ball blurred by 10 and drawn at 0.35 alpha under the body.
    c.fill(paint::blurred(ball, 10.0f), hex(0x4FA8FF, 0.35f));
    c.fill(ball, [&](float x, float y) {
        float nx = (x - cx) / r, ny = (y - cy) / r;
        // The max guards edge pixels: anti-aliased coverage reaches slightly outside r, where 1 -
        // nx² - ny² goes negative.
        float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        // Shading is the sphere normal dotted with a fixed direction, lifted by 0.15 and clamped,
        // so the unlit side falls to the dark colour in the final mix.
        float light = paint::clamp01(0.15f + 0.95f * (-nx * 0.75f + ny * 0.25f + nz * 0.6f));
        // y is scaled by 9 against 2 for x, so the noise forms horizontal bands, and a second
        // noise lookup warps them.
        float band = noise.fbm(nx * 2.0f, ny * 9.0f + noise.at(nx * 4.0f, ny * 4.0f, 16) * 2.0f, 32, 4);
        Color col = paint::mix(hex(0x1F5FB8), hex(0x8FE0FF), band);
        return paint::mix(hex(0x02050C), col, light);
    });
    Mask ringFront = paint::shape(c.space(), [&](float x, float y) { return std::max(ringShape(x, y), back(x, y)); });
    c.fill(ringFront, hex(0xE8D8B0, 0.8f));
}

// A rover seen from the side, standing on the ground at (x, y), facing dir (+1 right, -1 left).
struct SideRover {
    // x and y are the ground contact point in design units, length scales every part, and dir is
    // +1 or -1.
    float x, y, length, dir;
    // For example, L = 150 on y 62 gives wheel 25.5, the chassis bottom 29.3 above y and the
    // chassis top 30 above that.
    float wheel() const { return 0.17f * length; }
    float chassis0() const { return y + 1.15f * wheel(); }
    float chassis1() const { return chassis0() + 0.2f * length; }
    // Reflects a point about x when dir is -1, so the part shapes below are written once for a
    // right-facing rover.
    float local(float px) const { return x + (px - x) * dir; }  // mirrors for dir -1
};

// A union of three pieces: the chassis box, a smaller cabin box overlapping its top by 0.05 L, and
// a thin antenna rising 0.3 L near the rear.
float roverBody(const SideRover& r, float px, float py) {
    const float L = r.length, top = r.chassis1();
    px = r.local(px);
    float d = paint::roundBox(px, py, r.x - 0.5f * L, r.chassis0(), r.x + 0.5f * L, top, 0.05f * L);
    d = std::min(
        d, paint::roundBox(px, py, r.x - 0.28f * L, top - 0.05f * L, r.x + 0.12f * L, top + 0.15f * L, 0.06f * L));
    return std::min(d, paint::segment(px, py, r.x - 0.42f * L, top, r.x - 0.46f * L, top + 0.3f * L, 0.012f * L));
}

// Wheel centres sit 0.34 L either side and one wheel() above y, so a circle of radius wheel()
// touches the ground line; smaller radii give the hubs.
float roverWheels(const SideRover& r, float px, float py, float radius) {
    px = r.local(px);
    const float ax = 0.34f * r.length, cy = r.y + r.wheel();
    return std::min(paint::circle(px, py, r.x - ax, cy, radius), paint::circle(px, py, r.x + ax, cy, radius));
}

// Its shadow on the sand and the cone of its headlight.
void roverGround(Canvas& c, const SideRover& r) {
    const Space& s = c.space();
    const float L = r.length;
    Mask shadow = paint::shape(s, [=](float x, float y) {
        // An ellipse with half axes 0.62 L and 0.06 L. The normalised distance minus 1 is scaled
        // by 0.06 L to approximate a distance in design units, which is enough for a mask that is
        // blurred next.
        return (std::hypot((x - r.x) / (0.62f * L), (y - r.y) / (0.06f * L)) - 1.0f) * 0.06f * L;
    });
    c.fill(paint::blurred(shadow, 6.0f), hex(0x000000, 0.6f));
    const float lampY = r.chassis1() - 0.06f * L;
    Mask beam = paint::shape(s, [=](float x, float y) {
        // fx measures forward from the chassis front, in the direction the rover faces.
        float fx = r.local(x) - (r.x + 0.5f * L), fy = y - lampY;
        // Behind the lamp the field is positive, so the beam never covers the rover.
        if (fx < 0.0f) return -fx + 1.0f;
        // A wedge whose half width grows by 0.16 per unit ahead, with its centre line tilting down
        // 0.12 per unit towards the sand.
        return std::fabs(fy + fx * 0.12f) - fx * 0.16f;
    });
    c.fill(paint::blurred(beam, 10.0f), [=](float x, float) {
        // Alpha falls linearly from 0.45 at the lamp to 0 at 1.6 L ahead, which is 240 units for L
        // = 150.
        float fx = (r.local(x) - (r.x + 0.5f * L)) / (1.6f * L);
        return hex(0xFFF2C0, 0.45f * paint::clamp01(1.0f - fx));
    });
}

// Order matters: shadow and beam first, then a dark outline from the whole rover grown by 2.5,
// then body, window, tyres, hubs and lights on top. The lambdas capture by reference, which holds
// because paint::shape evaluates its field before returning.
void rover(Canvas& c, const SideRover& r, uint32_t low, uint32_t high) {
    const Space& s = c.space();
    const float L = r.length, top = r.chassis1();
    roverGround(c, r);
    Mask all = paint::shape(
        s, [&](float x, float y) { return std::min(roverBody(r, x, y), roverWheels(r, x, y, r.wheel())); });
    c.fill(paint::grown(all, 2.5f), hex(palette::kInk));
    // The body gradient runs from low at the chassis bottom to high at 0.1 L above the chassis
    // top, so the colour pair passed in sets the rover's colour.
    c.fill(paint::shape(s, [&](float x, float y) { return roverBody(r, x, y); }),
           vertical(hex(low), hex(high), r.chassis0(), top + 0.1f * L));
    c.fill(paint::shape(s,
                        [&](float x, float y) {  // cabin window
                            float lx = r.local(x);
                            return paint::roundBox(lx, y, r.x - 0.2f * L, top + 0.01f * L, r.x + 0.08f * L,
                                                   top + 0.11f * L, 0.03f * L);
                        }),
           vertical(hex(0x0E3050), hex(0x8FE8FF), top, top + 0.11f * L));
    c.fill(paint::shape(s, [&](float x, float y) { return roverWheels(r, x, y, r.wheel()); }), hex(0x1C1C20));
    // The hubs reuse the wheel circles at 0.45 of the radius and are drawn over the tyres.
    c.fill(paint::shape(s, [&](float x, float y) { return roverWheels(r, x, y, r.wheel() * 0.45f); }), hex(0x9AA0A8));
    c.fill(paint::shape(s,
                        [&](float x, float y) {  // headlight and antenna tip
                            float lx = r.local(x);
                            return std::min(paint::circle(lx, y, r.x + 0.47f * L, top - 0.06f * L, 0.03f * L),
                                            paint::circle(lx, y, r.x - 0.46f * L, top + 0.3f * L, 0.025f * L));
                        }),
           hex(0xFFF6D0));
}

}  // namespace

// Draws back to front: stars, a dim glow above the horizon, the planet, the ground, two rovers
// facing each other, then the text. writeIcons resamples this same picture.
Image titleArt() {
    Canvas c(kScreen);
    deepSpace(c, 0x7171E, 650);
    // The field is negative up to 150 units above the horizon; blurred by 60, the band fades
    // softly into the sky.
    Mask glowBand = paint::shape(kScreen, [](float x, float y) { return y - horizonAt(x) - 150.0f; });
    c.fill(paint::blurred(glowBand, 60.0f), hex(0x3A1A08, 0.55f));
    planet(c);
    moonSurface(c);
    // Both rovers stand on y 62, 630 units apart; the second is mirrored with dir -1 so the two
    // face each other.
    rover(c, SideRover{200.0f, 62.0f, 150.0f, 1.0f}, 0x0B6FD0, 0x5CD6FF);
    rover(c, SideRover{830.0f, 62.0f, 150.0f, -1.0f}, 0xC8300E, 0xFF9A3A);
    // Both words share one style and one cap height; only the baseline passed to headline differs.
    TextStyle big{176.0f, 6.0f, Align::Centre};
    float cap = paint::capHeight(big);
    letter(c, "ROVER", 512.0f, 548.0f, big, headline(548.0f, cap));
    letter(c, "RUMBLE", 512.0f, 352.0f, big, headline(352.0f, cap));
    Lettering press;
    press.fill = vertical(hex(palette::kCyan), hex(0xFFFFFF), 250.0f, 280.0f);
    press.outline = hex(0x000000);
    press.outlineWidth = 2.5f;
    press.glow = hex(palette::kCyan, 0.5f);
    press.glowRadius = 12.0f;
    letter(c, "press any key", 512.0f, 252.0f, TextStyle{40.0f, 5.0f, Align::Centre}, press);
    // Three bleed passes spread colour three texels into the transparent surroundings.
    return c.image(3);
}

namespace {

bool writeTitle(const std::string& dir) { return writeTga(dir + "/title.tga", titleArt(), true); }

// ---------------------------------------------------------------------------------------------
// Map and rover screens

bool writeMapScreen(const std::string& dir) {
    // clearRect comes last, after everything else is drawn, so no star, glow or bracket spill
    // remains inside the preview rectangle, which ends with zero alpha.
    Canvas c(kScreen);
    deepSpace(c, 0x3A9, 380);
    heading(c, "CHOOSE A MAP", 612.0f, 84.0f);
    framedHole(c, kHoleX0, kHoleY0, kHoleX1, kHoleY1, 46.0f);
    // The chevron tips sit 38 units outside the hole on each side, at y 325, midway between 150
    // and 500.
    chevron(c, 212.0f, 325.0f, -1.0f, 24.0f);
    chevron(c, 988.0f, 325.0f, 1.0f, 24.0f);
    keyHelp(c, "left / right: choose map        action: confirm", 78.0f);
    c.clearRect(kHoleX0, kHoleY0, kHoleX1, kHoleY1);
    return save(dir, "menuterrain.tga", c);
}

bool writeRoverScreen(const std::string& dir) {
    Canvas c(kScreen);
    deepSpace(c, 0x40FE2, 380);
    heading(c, "CHOOSE YOUR ROVER", 668.0f, 70.0f);
    // One dark panel per player row; the rows are 0.7 H / 2 high from 0.15 H.
    const float rowHeight = 768.0f * 0.35f;
    // Rows start at 0.15 of 768 = 115.2 and at 115.2 + 268.8 = 384. Each panel spans 0.9 of a row
    // (241.92 units) plus 6 on each side, from x 56 to 968.
    for (int i = 0; i < 2; ++i) {
        float y0 = 768.0f * 0.15f + static_cast<float>(i) * rowHeight;
        Mask kPanel = paint::shape(kScreen, [=](float x, float y) {
            return paint::roundBox(x, y, 56.0f, y0 - 6.0f, 968.0f, y0 + rowHeight * 0.9f + 6.0f, 14.0f);
        });
        c.fill(kPanel, [=](float, float y) {
            // The gradient runs over one row height from y0, so t reaches about 0.92 at the
            // panel's top.
            return paint::mix(hex(palette::kPanel, 0.85f), hex(0x16284A, 0.85f), (y - y0) / rowHeight);
        });
        // The same rounded box as the panel, drawn as a band of half width 1 along its edge.
        Mask edge = paint::shape(kScreen, [=](float x, float y) {
            return paint::ring(paint::roundBox(x, y, 56.0f, y0 - 6.0f, 968.0f, y0 + rowHeight * 0.9f + 6.0f, 14.0f),
                               1.0f);
        });
        c.fill(edge, hex(palette::kCyan, 0.45f));
    }
    keyHelp(c, "left / right: choose rover        action: confirm", 66.0f);
    return save(dir, "menurover.tga", c);
}

// The frame around one rover preview: 0.5 W x 0.9 of a row, about 512 x 242 on the screen.
bool writeRoverFrame(const std::string& dir) {
    // A 512 x 256 texture for a 512 x 242 design area, matching 0.9 of the 268.8-unit row (241.92)
    // on the rover screen.
    const Space s{512, 256, 512.0f, 242.0f};
    Canvas c(s);
    const float x0 = 4.0f, y0 = 4.0f, x1 = 508.0f, y1 = 238.0f;
    Mask inside = paint::shape(s, [=](float x, float y) { return paint::roundBox(x, y, x0, y0, x1, y1, 12.0f); });
    // edge is the depth inside the box. Alpha is 0.55 at the border and fades to 0 at 34 units in,
    // leaving the middle clear.
    c.fill(inside, [=](float x, float y) {
        float edge = -paint::roundBox(x, y, x0, y0, x1, y1, 12.0f);
        return hex(0x000000, 0.55f * paint::smoothstep(34.0f, 0.0f, edge));
    });
    Mask line = paint::shape(
        s, [=](float x, float y) { return paint::ring(paint::roundBox(x, y, x0, y0, x1, y1, 12.0f), 1.4f); });
    c.fill(paint::blurred(line, 5.0f), hex(palette::kCyan, 0.6f));
    c.fill(line, hex(palette::kCyan));
    Mask corners = paint::shape(s, [=](float x, float y) {
        float d = 1e9f;
        // The corner points sit 1 unit inside the frame; each arm starts 8 units from its corner
        // and runs to 44 across or 34 up and down.
        const float cx[2] = {x0 + 1.0f, x1 - 1.0f}, cy[2] = {y0 + 1.0f, y1 - 1.0f};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                float sx = i == 0 ? 1.0f : -1.0f, sy = j == 0 ? 1.0f : -1.0f;
                d = std::min(d, paint::segment(x, y, cx[i] + sx * 8.0f, cy[j], cx[i] + sx * 44.0f, cy[j], 2.6f));
                d = std::min(d, paint::segment(x, y, cx[i], cy[j] + sy * 8.0f, cx[i], cy[j] + sy * 34.0f, 2.6f));
            }
        return d;
    });
    c.fill(corners, hex(palette::kOrange));
    // A soft floor light under the turning rover.
    Mask floor = paint::shape(s, [](float x, float y) {
        // An ellipse centred at (256, 88) with half axes 150 and 26. As with the rover shadow,
        // scaling by 26 only approximates distance, and the blur by 16 softens it.
        float dx = (x - 256.0f) / 150.0f, dy = (y - 88.0f) / 26.0f;
        return (std::hypot(dx, dy) - 1.0f) * 26.0f;
    });
    c.fill(paint::blurred(floor, 16.0f), hex(palette::kCyan, 0.16f));
    return save(dir, "menuroverscreen.tga", c);
}

// "PLAYER" and the digits share size and baseline: their rectangles have the same height
// (0.2 of a row, about 54 pixels) and sit side by side.
const float kLabelHeight = 54.0f;
// Right alignment lets writePlayerLabel end the word at a fixed x; writePlayerNumbers switches a
// copy to centred.
const TextStyle kLabelStyle{44.0f, 1.5f, Align::Right};

Lettering labelLook(const Color& bottom, const Color& top, float baseline) {
    Lettering l;
    // The gradient spans from the baseline to the cap height, so each glyph runs from the bottom
    // colour at its foot to the top colour at its cap line.
    l.fill = vertical(bottom, top, baseline, baseline + paint::capHeight(kLabelStyle));
    l.outline = hex(palette::kInk);
    l.outlineWidth = 2.4f;
    l.shadow = hex(0x000000, 0.7f);
    l.shadowDrop = 2.5f;
    return l;
}

// Centres the cap height inside the 54-unit label height, so the word and digit textures share one
// baseline.
float labelBaseline() { return (kLabelHeight - paint::capHeight(kLabelStyle)) * 0.5f; }

bool writePlayerLabel(const std::string& dir) {
    // 205 x 54 design units in a 512 x 128 texture; the word ends at x 198, 7 units short of the
    // right edge.
    const Space s{512, 128, 205.0f, kLabelHeight};
    Canvas c(s);
    float base = labelBaseline();
    letter(c, "PLAYER", 198.0f, base, kLabelStyle, labelLook(hex(0xBFEFFF), hex(0xFFFFFF), base));
    return save(dir, "menuplayer.tga", c);
}

bool writePlayerNumbers(const std::string& dir) {
    // One bottom and top colour pair for each digit from 1 to 4.
    const uint32_t colours[4][2] = {
        {0x1FA8FF, 0x9FF0FF}, {0xFF6A1A, 0xFFD070}, {0x3FCF3A, 0xC8FF8A}, {0xE040C8, 0xFFB0F0}};
    const Space s{128, 128, 51.0f, kLabelHeight};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        Canvas c(s);
        float base = labelBaseline();
        TextStyle style = kLabelStyle;
        style.align = Align::Centre;
        letter(c, std::to_string(i + 1), 21.0f, base, style, labelLook(hex(colours[i][0]), hex(colours[i][1]), base));
        // save runs before &&, so every digit is written even after a failure; ok only records it.
        ok = save(dir, "menuno" + std::to_string(i + 1) + ".tga", c) && ok;
    }
    return ok;
}

}  // namespace

bool writeMenuImages(const std::string& dir) {
    // Each writer runs whatever the earlier results were; the return is true only if every one
    // succeeded.
    bool ok = writeTitle(dir);
    ok = writeMapScreen(dir) && ok;
    ok = writeRoverScreen(dir) && ok;
    ok = writeRoverFrame(dir) && ok;
    ok = writePlayerLabel(dir) && ok;
    ok = writePlayerNumbers(dir) && ok;
    return ok;
}

}  // namespace content::images
