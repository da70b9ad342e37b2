// The pictures of data/: menu screens, head-up display, dust, shield and sand. One look runs
// through them: a sandy moon under a black sky, warm orange lettering with dark outlines, cool
// cyan lines for frames and panels, so both the black of space and the warm sand belong.
#pragma once

#include "images_font.h"
#include "images_paint.h"

#include <string>

namespace content::images {

using paint::Canvas;
using paint::Color;
using paint::Mask;
using paint::Space;

// The shared palette.
namespace palette {
const uint32_t kCyan = 0x3CD8FF;
const uint32_t kPaleCyan = 0xC8F4FF;
const uint32_t kOrange = 0xFF8A1E;
const uint32_t kGold = 0xFFE070;
const uint32_t kInk = 0x140A04;    // outlines of lettering
const uint32_t kPanel = 0x0A1020;  // translucent panels
}  // namespace palette

// Lettering: a fill, then (under it) an outline, a drop shadow and a soft glow.
struct Lettering {
    paint::Shader fill;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0.0f;
    Color shadow{0, 0, 0, 0};
    float shadowDrop = 0.0f;  // down and to the right, logical units
    Color glow{0, 0, 0, 0};
    float glowRadius = 0.0f;
};

paint::Shader flat(const Color& c);
paint::Shader vertical(const Color& bottom, const Color& top, float y0, float y1);
void letter(Canvas& c, const std::string& str, float x, float y, const paint::TextStyle& style, const Lettering& look);
// Warm orange-to-yellow headline lettering with a dark outline; size sets outline and glow.
Lettering headline(float baseline, float capHeight);

bool save(const std::string& dir, const std::string& name, const Canvas& c, int bleed = 3, bool rle = true);

bool writeMenuImages(const std::string& dir);
// The title screen as stored in data/title.tga (1024 x 768 logical in a 1024 x 1024 texture).
Image titleArt();
// The desktop icon in the sizes of the hicolor theme: <dir>/hicolor/NxN/apps/rover-rumble.png.
bool writeIcons(const std::string& dir);
bool writeHudImages(const std::string& dir);
bool writeEffectImages(const std::string& dir);

}  // namespace content::images
