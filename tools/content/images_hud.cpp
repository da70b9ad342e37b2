// The head-up display's pictures. The menu always sets up two players, one view above the
// other, so a view is the window's full width and half its height: the HUD is designed on a
// 1024 x 384 view. The gauge fills x 0.83 w - w, y 0 - 0.742 h of it, the overlays
// x 0.17 w - 0.7 w, y 0.3 h - 0.7 h, and the held item's icon turns at (0.935 w, 0.83 h).
#include "images.h"

#include <cmath>

namespace content::images {

namespace {

using paint::Align;
using paint::hex;
using paint::TextStyle;

// Logical size of one player's view; each Space below maps these units onto its own texture.
const float kViewW = 1024.0f, kViewH = 384.0f;
// The socket centre works out to (957.44, 318.72) in view units.
const float kIconX = 0.935f * kViewW, kIconY = 0.83f * kViewH, kSocketRadius = 33.0f;

// ---------------------------------------------------------------------------------------------
// Frame

// Corner brackets: an L at each corner of the rectangle, arms pointing inwards.
float brackets(float x, float y, float x0, float y0, float x1, float y1, float armX, float armY, float halfWidth) {
    // Takes the smallest paint::segment value over eight arms. i picks the left or right corner
    // and j the bottom or top one. sx and sy point each arm into the rectangle.
    float d = 1e9f;
    const float cx[2] = {x0, x1}, cy[2] = {y0, y1};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            float sx = i == 0 ? 1.0f : -1.0f, sy = j == 0 ? 1.0f : -1.0f;
            d = std::min(d, paint::segment(x, y, cx[i], cy[j], cx[i] + sx * armX, cy[j], halfWidth));
            d = std::min(d, paint::segment(x, y, cx[i], cy[j], cx[i], cy[j] + sy * armY, halfWidth));
        }
    return d;
}

void itemSocket(Canvas& c) {
    const Space& s = c.space();
    Mask disc = paint::shape(s, [](float x, float y) { return paint::circle(x, y, kIconX, kIconY, kSocketRadius); });
    // r runs from 0 at the centre to 1 at the radius, darker blue in the middle fading to panel
    // colour at the edge.
    c.fill(disc, [](float x, float y) {
        float r = std::hypot(x - kIconX, y - kIconY) / kSocketRadius;
        return paint::mix(hex(0x0E2038, 0.72f), hex(palette::kPanel, 0.6f), r);
    });
    Mask rim = paint::shape(
        s, [](float x, float y) { return paint::ring(paint::circle(x, y, kIconX, kIconY, kSocketRadius), 1.3f); });
    // The blurred copy goes first so that the sharp rim is drawn over its own glow.
    c.fill(paint::blurred(rim, 5.0f), hex(palette::kCyan, 0.5f));
    c.fill(rim, hex(palette::kCyan, 0.9f));
    Lettering label;
    label.fill = flat(hex(palette::kPaleCyan));
    label.outline = hex(0x000000, 0.8f);
    label.outlineWidth = 1.5f;
    // Right-aligned, the word ends 8 units left of the socket's edge, just below its centre
    // height.
    letter(c, "ITEM", kIconX - kSocketRadius - 8.0f, kIconY - 5.0f, TextStyle{15.0f, 1.5f, Align::Right}, label);
}

bool writeFrame(const std::string& dir) {
    // The 1024 x 384 view is stored in a 1024 x 512 texture, so it is stretched vertically.
    const Space s{1024, 512, kViewW, kViewH};
    Canvas c(s);
    c.paint([](float x, float y) {  // darkened edges
        // Distance to the nearest edge; alpha rises to 0.5 at the border and is zero beyond 26
        // units in.
        float edge = std::min(std::min(x, kViewW - x), std::min(y, kViewH - y));
        return hex(0x02040A, 0.5f * paint::smoothstep(26.0f, 0.0f, edge));
    });
    Mask line = paint::shape(s, [](float x, float y) {
        return paint::ring(paint::roundBox(x, y, 5.0f, 5.0f, kViewW - 5.0f, kViewH - 5.0f, 8.0f), 0.9f);
    });
    c.fill(line, hex(palette::kCyan, 0.55f));
    Mask corners = paint::shape(s, [](float x, float y) {
        return brackets(x, y, 6.0f, 6.0f, kViewW - 6.0f, kViewH - 6.0f, 70.0f, 42.0f, 2.2f);
    });
    c.fill(paint::blurred(corners, 6.0f), hex(palette::kOrange, 0.5f));
    c.fill(corners, hex(palette::kOrange));
    itemSocket(c);
    return save(dir, "hud.tga", c);
}

// ---------------------------------------------------------------------------------------------
// Energy gauge: 174 x 285 of the view, a battery of five cells and the number of points.

const float kGaugeW = 0.17f * kViewW, kGaugeH = 0.742f * kViewH;

// Indexed directly by points, so points must be 0 to 5. The colours run from red when empty to
// green when full.
uint32_t levelColour(int points) {
    const uint32_t colours[6] = {0xFF3030, 0xFF4A3A, 0xFF9A2E, 0xFFD23C, 0x9BF04A, 0x48F070};
    return colours[points];
}

void gaugePanel(Canvas& c) {
    const Space& s = c.space();
    // The panel spans x 12 to about 166 and y 6 to about 269 of the 174 x 285 gauge.
    auto box = [](float x, float y) {
        return paint::roundBox(x, y, 12.0f, 6.0f, kGaugeW - 8.0f, kGaugeH - 16.0f, 14.0f);
    };
    c.fill(paint::shape(s, box), hex(palette::kPanel, 0.62f));
    c.fill(paint::shape(s, [&](float x, float y) { return paint::ring(box(x, y), 1.0f); }), hex(palette::kCyan, 0.7f));
    Lettering label;
    label.fill = flat(hex(palette::kPaleCyan));
    label.outline = hex(0x000000, 0.8f);
    label.outlineWidth = 1.5f;
    letter(c, "ENERGY", (12.0f + kGaugeW - 8.0f) * 0.5f, kGaugeH - 42.0f, TextStyle{19.0f, 2.0f, Align::Centre}, label);
}

void battery(Canvas& c, int points) {
    const Space& s = c.space();
    const float x0 = 26.0f, y0 = 20.0f, x1 = 88.0f, y1 = 212.0f;
    Color shell = points == 0 ? hex(0xFF5040) : hex(0xD8EEF8);
    c.fill(paint::shape(s,
                        [=](float x, float y) {
                            return std::min(paint::ring(paint::roundBox(x, y, x0, y0, x1, y1, 9.0f), 2.4f),
                                            paint::roundBox(x, y, 45.0f, y1, 69.0f, y1 + 11.0f, 3.0f));
                        }),
           shell);
    // Inner height 192 - 16 = 176; five cells with four 6-unit gaps give cellH = (176 - 24) / 5 =
    // 30.4.
    const float gap = 6.0f, inner = (y1 - y0) - 2.0f * 8.0f;
    const float cellH = (inner - 4.0f * gap) / 5.0f;
    Mask lit(s);
    for (int k = 0; k < 5; ++k) {
        // k = 0 is the lowest cell, at y 28, so the charge fills from the bottom up.
        float cy0 = y0 + 8.0f + static_cast<float>(k) * (cellH + gap), cy1 = cy0 + cellH;
        Mask cell = paint::shape(
            s, [=](float x, float y) { return paint::roundBox(x, y, x0 + 8.0f, cy0, x1 - 8.0f, cy1, 4.0f); });
        if (k < points) {
            // Lit cells are gathered into one mask, so the glow is blurred once for all of them.
            paint::unite(lit, cell);
        } else {
            c.fill(cell, hex(0x1A2438, 0.8f));
        }
    }
    // An empty battery has no lit cells, so no glow or shine is drawn.
    if (points == 0) return;
    Color col = hex(levelColour(points));
    c.fill(paint::blurred(paint::grown(lit, 2.0f), 7.0f), Color{col.r, col.g, col.b, 0.7f});
    c.fill(lit, [=](float x, float) {
        // The highlight peaks at x = 46 and fades to nothing 30 units to either side.
        float shine = 1.0f - std::fabs((x - (x0 + 20.0f)) / 30.0f);
        return paint::mix(col, hex(0xFFFFFF), 0.35f * paint::clamp01(shine));
    });
}

bool writeGauges(const std::string& dir) {
    // 256 x 512 texels hold the 174 x 285 logical gauge.
    const Space s{256, 512, kGaugeW, kGaugeH};
    bool ok = true;
    // Writes hud0.tga to hud5.tga, one for each charge level.
    for (int points = 0; points <= 5; ++points) {
        Canvas c(s);
        gaugePanel(c);
        battery(c, points);
        Color col = hex(levelColour(points));
        Lettering digit;
        digit.fill =
            vertical(paint::mix(col, hex(0x000000), 0.15f), paint::mix(col, hex(0xFFFFFF), 0.45f), 84.0f, 148.0f);
        digit.outline = hex(palette::kInk);
        digit.outlineWidth = 3.0f;
        digit.glow = Color{col.r, col.g, col.b, 0.45f};
        digit.glowRadius = 10.0f;
        letter(c, std::to_string(points), 128.0f, 88.0f, TextStyle{84.0f, 0.0f, Align::Centre}, digit);
        // save runs before && ok, so a failed file does not stop the later ones.
        ok = save(dir, "hud" + std::to_string(points) + ".tga", c) && ok;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Overlays: 543 x 154 of the view, a banner with a big word and a line under it.

const float kBannerW = 0.53f * kViewW, kBannerH = 0.4f * kViewH;

void banner(Canvas& c, const Color& edge) {
    const Space& s = c.space();
    auto box = [](float x, float y) {
        return paint::roundBox(x, y, 10.0f, 20.0f, kBannerW - 10.0f, kBannerH - 20.0f, 18.0f);
    };
    // The glow is drawn first, the panel over it, and the sharp rim last, so the glow shows only
    // outside the panel.
    Mask rim = paint::shape(s, [&](float x, float y) { return paint::ring(box(x, y), 2.0f); });
    c.fill(paint::blurred(rim, 8.0f), Color{edge.r, edge.g, edge.b, 0.7f});
    // The panel fades from near-black at the bottom to dark blue at the top.
    c.fill(paint::shape(s, box),
           [](float, float y) { return paint::mix(hex(0x05070E, 0.8f), hex(0x18223A, 0.8f), y / kBannerH); });
    c.fill(rim, edge);
}

void overlay(Canvas& c, const std::string& word, const std::string& line, uint32_t low, uint32_t high, uint32_t glow) {
    banner(c, hex(glow));
    TextStyle big{76.0f, 3.0f, Align::Centre};
    // The gradient runs from baseline 66 up to the cap height of this style, so capitals span the
    // full colour range.
    float cap = paint::capHeight(big);
    Lettering look;
    look.fill = vertical(hex(low), hex(high), 66.0f, 66.0f + cap);
    look.outline = hex(palette::kInk);
    look.outlineWidth = 3.5f;
    look.shadow = hex(0x000000, 0.7f);
    look.shadowDrop = 3.5f;
    look.glow = hex(glow, 0.55f);
    look.glowRadius = 14.0f;
    letter(c, word, kBannerW * 0.5f, 66.0f, big, look);
    Lettering small;
    small.fill = flat(hex(0xE8F0F8));
    small.outline = hex(0x000000, 0.8f);
    small.outlineWidth = 1.5f;
    letter(c, line, kBannerW * 0.5f, 34.0f, TextStyle{19.0f, 3.0f, Align::Centre}, small);
}

// Four-pointed sparkles around the winner's word.
void sparkles(Canvas& c) {
    // Each row gives x, y and size in banner units.
    const float spots[5][3] = {{40, 110, 11}, {505, 104, 13}, {470, 44, 7}, {72, 42, 8}, {282, 124, 6}};
    for (const auto& p : spots) {
        Mask star = paint::shape(c.space(), [&](float x, float y) {
            float dx = std::fabs(x - p[0]) / p[2], dy = std::fabs(y - p[1]) / p[2];
            // sqrt(dx) + sqrt(dy) = 1 traces the astroid and is negative inside it. Multiplying by
            // size times 0.35 brings the value close to a distance, so blur and edges look alike
            // for every size.
            return (std::sqrt(dx) + std::sqrt(dy) - 1.0f) * p[2] * 0.35f;  // a four-pointed astroid
        });
        c.fill(paint::blurred(star, 3.0f), hex(palette::kGold, 0.8f));
        c.fill(star, hex(0xFFFFF0));
    }
}

bool writeOverlays(const std::string& dir) {
    const Space s{1024, 256, kBannerW, kBannerH};
    Canvas over(s);
    overlay(over, "GAME OVER", "no points left", 0xD81E1E, 0xFF9A5A, 0xFF3A2A);
    Canvas win(s);
    overlay(win, "WINNER!", "last rover standing", 0xFF9A10, 0xFFF6B0, 0xFFC830);
    sparkles(win);
    // Both saves run even if the first one fails.
    bool ok = save(dir, "hudgameover.tga", over);
    return save(dir, "hudwinner.tga", win) && ok;
}

}  // namespace

bool writeHudImages(const std::string& dir) {
    // allWritten runs all three writers, in order, before reporting.
    return allWritten({writeFrame(dir), writeGauges(dir), writeOverlays(dir)});
}

}  // namespace content::images
