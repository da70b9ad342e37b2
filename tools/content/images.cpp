// Entry of the pictures into the content generator, and the lettering and saving that all of
// them share.
#include "images.h"

#include <cstdio>

namespace content::images {

// Captures the colour by value and ignores position, so the shader returns the same colour
// everywhere and stays valid after the argument is gone.
paint::Shader flat(const Color& c) {
    return [c](float, float) { return c; };
}

// Blends from bottom at y0 to top at y1 and clamps outside that band; for example, with y0 = 100
// and y1 = 150, y = 125 gives an even mix and y = 200 gives pure top.
paint::Shader vertical(const Color& bottom, const Color& top, float y0, float y1) {
    return [=](float, float y) { return paint::mix(bottom, top, paint::clamp01((y - y0) / (y1 - y0))); };
}

// Layers are filled bottom-up (glow, shadow, outline, body), so each later fill covers the earlier
// ones. Glow and shadow come from the outlined mask so they surround the outline. The shadow moves
// right and down, then blurs by half its drop.
void letter(Canvas& c, const std::string& str, float x, float y, const paint::TextStyle& style, const Lettering& look) {
    const Space& s = c.space();
    Mask body = paint::text(s, str, x, y, style);
    Mask outlined = look.outlineWidth > 0.0f ? paint::grown(body, look.outlineWidth) : body;
    if (look.glowRadius > 0.0f) c.fill(paint::blurred(outlined, look.glowRadius), look.glow);
    if (look.shadowDrop > 0.0f) {
        Mask shadow =
            paint::blurred(paint::shifted(outlined, look.shadowDrop, -look.shadowDrop), look.shadowDrop * 0.5f);
        c.fill(shadow, look.shadow);
    }
    if (look.outlineWidth > 0.0f) c.fill(outlined, look.outline);
    c.fill(body, look.fill);
}

Lettering headline(float baseline, float capHeight) {
    Lettering l;
    // The gradient runs from the baseline to the cap height, so capitals go orange at their foot
    // to yellow at their top.
    l.fill = vertical(paint::hex(0xFF5A14), paint::hex(0xFFE27A), baseline, baseline + capHeight);
    l.outline = paint::hex(palette::kInk);
    // Everything scales with letter size: a cap height of 100 gives a 6-unit outline, a 7-unit
    // drop and a 22-unit glow.
    l.outlineWidth = capHeight * 0.06f;
    l.shadow = paint::hex(0x000000, 0.8f);
    l.shadowDrop = capHeight * 0.07f;
    l.glow = paint::hex(0xFF7A1A, 0.45f);
    l.glowRadius = capHeight * 0.22f;
    return l;
}

bool save(const std::string& dir, const std::string& name, const Canvas& c, int bleed, bool rle) {
    // The slash is added here because outDir ends without one.
    return writeTga(dir + "/" + name, c.image(bleed), rle);
}

namespace {

bool writeImages(const std::string& dir) {
    // Without the font, no picture is written and the part fails.
    if (!paint::fontReady()) return false;
    return allWritten({writeMenuImages(dir), writeHudImages(dir), writeEffectImages(dir)});
}

}  // namespace

CONTENT_PART("images", writeImages);

}  // namespace content::images
