// DejaVu Sans Bold through stb_truetype (see images_font.h).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "images_font.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace content::paint {

namespace {

// Fixed system location; the font is read from here once per run.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// The function-local static is built on the first call, so the file is read and any failure
// reported only once. Later calls get the same Font, with ok still false after a failure.
const Font& font() {
    static Font f = [] {
        Font loaded;
        std::ifstream in(kFontPath, std::ios::binary);
        loaded.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        loaded.ok = !loaded.bytes.empty() && stbtt_InitFont(&loaded.info, loaded.bytes.data(), 0) != 0;
        if (!loaded.ok) std::fprintf(stderr, "cannot read the font %s\n", kFontPath);
        return loaded;
    }();
    return f;
}

// Advance of each letter in font units scaled to logical units, kerning and tracking included.
std::vector<float> advances(const std::string& str, const TextStyle& style) {
    const Font& f = font();
    // Scale that maps font units so that ascent to descent spans style.size logical units.
    float unit = stbtt_ScaleForPixelHeight(&f.info, style.size);
    std::vector<float> out;
    for (size_t i = 0; i < str.size(); ++i) {
        int advance = 0, bearing = 0;
        // Each byte is taken as a codepoint, so only single-byte characters map to their glyphs.
        stbtt_GetCodepointHMetrics(&f.info, static_cast<unsigned char>(str[i]), &advance, &bearing);
        float a = static_cast<float>(advance) * unit + style.tracking;
        // Kerning is looked up against the next letter, so the last letter carries only its
        // advance and tracking.
        if (i + 1 < str.size())
            a += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, static_cast<unsigned char>(str[i]),
                                                                  static_cast<unsigned char>(str[i + 1]))) *
                 unit;
        out.push_back(a);
    }
    return out;
}

}  // namespace

bool fontReady() { return font().ok; }

// Sums the advances, then removes the one trailing tracking that follows the last letter. For "AB"
// with tracking 2, the result is A + 2 + kern(A,B) + B.
float textWidth(const std::string& str, const TextStyle& style) {
    if (!fontReady()) return 0.0f;
    float w = 0.0f;
    for (float a : advances(str, style)) w += a;
    return w - style.tracking;
}

float capHeight(const TextStyle& style) {
    if (!fontReady()) return 0.0f;
    const Font& f = font();
    int x0, y0, x1, y1;
    stbtt_GetCodepointBox(&f.info, 'H', &x0, &y0, &x1, &y1);
    // The top of the 'H' box in font units, scaled like the advances, is the cap height above the
    // baseline.
    return static_cast<float>(y1) * stbtt_ScaleForPixelHeight(&f.info, style.size);
}

Mask text(const Space& s, const std::string& str, float x, float y, const TextStyle& style) {
    Mask m(s);
    if (!fontReady()) return m;
    const Font& f = font();
    const float unit = stbtt_ScaleForPixelHeight(&f.info, style.size);
    // Dividing by pxX and pxY turns the logical scale into texels for each axis, so glyphs stretch
    // with the Space.
    const float scaleX = unit / s.pxX(), scaleY = unit / s.pxY();
    float pen = x;
    // Centre moves the start left by half the width, and Right moves it left by the whole width.
    if (style.align == Align::Centre) pen -= textWidth(str, style) * 0.5f;
    if (style.align == Align::Right) pen -= textWidth(str, style);
    const int baseline = static_cast<int>(std::lround(y / s.pxY()));
    std::vector<float> step = advances(str, style);
    for (size_t i = 0; i < str.size(); ++i) {
        const int cp = static_cast<unsigned char>(str[i]);
        float penPx = pen / s.pxX();
        // The pen is split into a whole texel and a fraction, and stb renders the fraction as
        // subpixel shift, so letter spacing is not rounded to whole texels.
        int whole = static_cast<int>(std::floor(penPx));
        float shift = penPx - static_cast<float>(whole);
        int bx0, by0, bx1, by1;
        stbtt_GetCodepointBitmapBoxSubpixel(&f.info, cp, scaleX, scaleY, shift, 0.0f, &bx0, &by0, &bx1, &by1);
        int gw = bx1 - bx0, gh = by1 - by0;
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
            stbtt_MakeCodepointBitmapSubpixel(&f.info, glyph.data(), gw, gh, gw, scaleX, scaleY, shift, 0.0f, cp);
            for (int r = 0; r < gh; ++r)
                for (int c = 0; c < gw; ++c) {
                    // stb rows run top-down, with by0 negative above the baseline, while the mask
                    // is y-up. For by0 = -10, row 0 lands on baseline + 9.
                    int tx = whole + bx0 + c, ty = baseline - (by0 + r) - 1;
                    if (tx < 0 || ty < 0 || tx >= s.texW || ty >= s.texH) continue;
                    float v = static_cast<float>(glyph[static_cast<size_t>(r) * gw + c]) / 255.0f;
                    // Overlapping glyphs add their coverage, capped at 1.
                    m.at(tx, ty) = std::min(1.0f, m.at(tx, ty) + v);
                }
        }
        pen += step[i];
    }
    return m;
}

}  // namespace content::paint
