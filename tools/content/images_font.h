// Text for the generated pictures, rendered at generation time from DejaVu Sans Bold through
// stb_truetype. Sizes and positions are logical units of the picture's Space; glyphs are
// rasterised straight at the texture's resolution, stretched like the rest of the picture.
#pragma once

#include "images_paint.h"

#include <string>

namespace content::paint {

enum class Align { Left, Centre, Right };

struct TextStyle {
    float size;             // pixel height of the font (ascent to descent) in logical units
    float tracking = 0.0f;  // extra space between letters, in logical units
    Align align = Align::Left;
};

// False (after a message) when the font file cannot be read.
bool fontReady();
float textWidth(const std::string& text, const TextStyle& style);
float capHeight(const TextStyle& style);
// Coverage of the text with its baseline at y, anchored at x as the style's alignment says.
Mask text(const Space& s, const std::string& str, float x, float y, const TextStyle& style);

}  // namespace content::paint
