// Masks, canvas and noise for the generated pictures (see images_paint.h).
#include "images_paint.h"

#include <algorithm>
#include <cmath>

namespace content::paint {

// Bits 16-23 give red, 8-15 green and 0-7 blue, each divided by 255; alpha is passed through. For
// example, 0xFF8000 gives (1, about 0.502, 0).
Color hex(uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// t is not clamped, so values outside 0..1 extrapolate; alpha is mixed like the colour channels.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A NaN input comes out as 0, since std::max(0, NaN) returns its first argument.
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// With edge0 above edge1 the curve falls, as moonSurface uses for its haze.
float smoothstep(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// The geometric mean of a texel's width and height in design units; it is the one length used to
// turn distances into coverage.
float Space::pixel() const { return std::sqrt(pxX() * pxY()); }

// ---------------------------------------------------------------------------------------------
// Masks

Mask::Mask(const Space& s) : space(s), v(static_cast<size_t>(s.texW) * s.texH, 0.0f) {}

// Samples the field at each texel's design position, where a negative field means inside. Coverage
// is 0.5 on the boundary, full from half a pixel inside and zero from half a pixel outside, giving
// a one-pixel anti-aliased edge.
Mask shape(const Space& s, const Field& field) {
    Mask m(s);
    const float px = s.pixel();
    for (int y = 0; y < s.texH; ++y)
        for (int x = 0; x < s.texW; ++x) m.at(x, y) = clamp01(0.5f - field(s.x(x), s.y(y)) / px);
    return m;
}

// Both masks must share the space, since other is indexed by into's size.
void unite(Mask& into, const Mask& other) {
    for (size_t i = 0; i < into.v.size(); ++i) into.v[i] = std::max(into.v[i], other.v[i]);
}

void subtract(Mask& from, const Mask& other) {
    // Keeps from only where other is uncovered; partial coverage scales it down.
    for (size_t i = 0; i < from.v.size(); ++i) from.v[i] *= 1.0f - other.v[i];
}

void scale(Mask& m, float factor) {
    for (float& v : m.v) v *= factor;
}

namespace {

struct Box {
    int x0, y0, x1, y1;  // inclusive; empty when x0 > x1
};

Box coveredBox(const Mask& m) {
    // Starts inverted, so a mask with no positive coverage comes back with x0 > x1.
    Box b{m.space.texW, m.space.texH, -1, -1};
    for (int y = 0; y < m.space.texH; ++y)
        for (int x = 0; x < m.space.texW; ++x)
            if (m.at(x, y) > 0.0f) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// One box-filter pass along a row or column of n values, clamped at the ends.
void boxPass(std::vector<float>& line, int radius) {
    // Keeps a running sum: each step adds the value entering the window and drops the one leaving
    // it, and the ends repeat the edge values. For example, radius 1 on [0, 3, 0] starts with sum
    // 0 + 0 + 3 and gives [1, 1, 1].
    const int n = static_cast<int>(line.size());
    std::vector<float> out(line.size());
    float sum = 0.0f;
    auto get = [&](int i) { return line[static_cast<size_t>(std::min(n - 1, std::max(0, i)))]; };
    for (int i = -radius; i <= radius; ++i) sum += get(i);
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = sum / static_cast<float>(2 * radius + 1);
        sum += get(i + radius + 1) - get(i - radius);
    }
    line.swap(out);
}

}  // namespace

Mask grown(const Mask& m, float radius) {
    const Space& s = m.space;
    // The reach in texels, plus one for the half-pixel soft edge of the disk.
    const int rx = static_cast<int>(std::ceil(radius / s.pxX())) + 1;
    const int ry = static_cast<int>(std::ceil(radius / s.pxY())) + 1;
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx) {
            float d = std::hypot(static_cast<float>(dx) * s.pxX(), static_cast<float>(dy) * s.pxY());
            // A tap's weight is 1 within the radius less half a pixel and 0 beyond the radius plus
            // half a pixel, linear between, so the grown edge stays anti-aliased.
            float w = clamp01((radius - d) / s.pixel() + 0.5f);
            if (w > 0.0f) taps.push_back({dx, dy, w});
        }
    Mask out(s);
    Box b = coveredBox(m);
    // An empty mask grows to an empty mask.
    if (b.x0 > b.x1) return out;
    // Only the covered box widened by the reach can gain coverage, so the rest stays zero without
    // testing any taps.
    for (int y = std::max(0, b.y0 - ry); y <= std::min(s.texH - 1, b.y1 + ry); ++y)
        for (int x = std::max(0, b.x0 - rx); x <= std::min(s.texW - 1, b.x1 + rx); ++x) {
            float best = 0.0f;
            for (const Tap& t : taps) {
                int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= s.texW || sy >= s.texH) continue;
                // Dilation: each texel takes the strongest weighted coverage found within the
                // disk.
                best = std::max(best, m.at(sx, sy) * t.weight);
            }
            out.at(x, y) = best;
        }
    return out;
}

Mask blurred(const Mask& m, float radius) {
    const Space& s = m.space;
    // Three box passes approximate a Gaussian. Each pass radius is the requested radius in texels
    // divided by 1.7, and at least 1. For example, radius 10 over one-unit texels gives 6, a
    // 13-wide window per pass.
    const int rx = std::max(1, static_cast<int>(std::lround(radius / s.pxX() / 1.7f)));
    const int ry = std::max(1, static_cast<int>(std::lround(radius / s.pxY() / 1.7f)));
    Mask out = m;
    std::vector<float> line;
    // The blur is separable: all rows are processed first, then all columns of the row result.
    for (int y = 0; y < s.texH; ++y) {
        line.assign(out.v.begin() + static_cast<long>(y) * s.texW, out.v.begin() + static_cast<long>(y + 1) * s.texW);
        for (int pass = 0; pass < 3; ++pass) boxPass(line, rx);
        std::copy(line.begin(), line.end(), out.v.begin() + static_cast<long>(y) * s.texW);
    }
    line.resize(static_cast<size_t>(s.texH));
    for (int x = 0; x < s.texW; ++x) {
        for (int y = 0; y < s.texH; ++y) line[static_cast<size_t>(y)] = out.at(x, y);
        for (int pass = 0; pass < 3; ++pass) boxPass(line, ry);
        for (int y = 0; y < s.texH; ++y) out.at(x, y) = line[static_cast<size_t>(y)];
    }
    return out;
}

Mask shifted(const Mask& m, float dx, float dy) {
    const Space& s = m.space;
    // The offset is rounded to whole texels; texels shifted in from outside the texture stay
    // uncovered.
    const int ox = static_cast<int>(std::lround(dx / s.pxX()));
    const int oy = static_cast<int>(std::lround(dy / s.pxY()));
    Mask out(s);
    for (int y = 0; y < s.texH; ++y)
        for (int x = 0; x < s.texW; ++x) {
            int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < s.texW && sy < s.texH) out.at(x, y) = m.at(sx, sy);
        }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Signed distances

float roundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    // Rounded-box distance: q is the offset from the box shrunk by r; its positive parts give the
    // distance outside, the larger negative part the depth inside, and subtracting r rounds the
    // corners. For example, box 0..10 both ways with r 2 at (5, 5) gives q (-3, -3) and -3 - 2 =
    // -5, five units inside.
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float qx = std::fabs(x - cx) - ((x1 - x0) * 0.5f - r);
    float qy = std::fabs(y - cy) - ((y1 - y0) * 0.5f - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Projects onto the segment and clamps to its ends, giving a capsule. A zero-length segment
    // yields 0/0, which clamp01 turns into 0, so the distance is then measured from the start
    // point.
    float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

// Turns any distance into a band of the given half width around its zero line.
float ring(float d, float halfWidth) { return std::fabs(d) - halfWidth; }

// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(const Space& s) : sp(s), px(static_cast<size_t>(s.texW) * s.texH * 4, 0.0f) {}

// Colour is stored premultiplied by alpha, and each paint is composited over it. Coverage scales
// the alpha, and zero coverage leaves the texel untouched.
void Canvas::over(size_t i, const Color& c, float coverage) {
    float a = clamp01(c.a * coverage);
    if (a <= 0.0f) return;
    float* p = &px[i * 4];
    p[0] = c.r * a + p[0] * (1.0f - a);
    p[1] = c.g * a + p[1] * (1.0f - a);
    p[2] = c.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
}

void Canvas::fill(const Mask& m, const Color& c) {
    // Walks the mask's own values, so the mask must share the canvas's space.
    for (size_t i = 0; i < m.v.size(); ++i) over(i, c, m.v[i]);
}

void Canvas::fill(const Mask& m, const Shader& shader) {
    for (int y = 0; y < sp.texH; ++y)
        for (int x = 0; x < sp.texW; ++x) {
            float cov = m.at(x, y);
            // The shader runs only where coverage is positive, and it receives design coordinates.
            if (cov > 0.0f) over(static_cast<size_t>(y) * sp.texW + x, shader(sp.x(x), sp.y(y)), cov);
        }
}

void Canvas::paint(const Shader& shader) {
    for (int y = 0; y < sp.texH; ++y)
        for (int x = 0; x < sp.texW; ++x) over(static_cast<size_t>(y) * sp.texW + x, shader(sp.x(x), sp.y(y)), 1.0f);
}

void Canvas::clearRect(float x0, float y0, float x1, float y1) {
    for (int y = 0; y < sp.texH; ++y)
        for (int x = 0; x < sp.texW; ++x) {
            float lx = sp.x(x), ly = sp.y(y);
            // The comparisons are strict, so texels exactly on the bounds are kept. Zeroing all
            // four premultiplied values makes a texel fully transparent.
            if (lx > x0 && lx < x1 && ly > y0 && ly < y1)
                std::fill_n(px.begin() + static_cast<long>((static_cast<size_t>(y) * sp.texW + x) * 4), 4, 0.0f);
        }
}

void Canvas::dot(float x, float y, float radius, const Color& c) {
    // Texels up to 2.5 radii away are touched; the falloff there is exp(-9.375), about 0.0001.
    const int reachX = static_cast<int>(std::ceil(radius * 2.5f / sp.pxX()));
    const int reachY = static_cast<int>(std::ceil(radius * 2.5f / sp.pxY()));
    const int cx = static_cast<int>(x / sp.pxX()), cy = static_cast<int>(y / sp.pxY());
    for (int py = cy - reachY; py <= cy + reachY; ++py)
        for (int pxl = cx - reachX; pxl <= cx + reachX; ++pxl) {
            if (pxl < 0 || py < 0 || pxl >= sp.texW || py >= sp.texH) continue;
            float d = std::hypot(sp.x(pxl) - x, sp.y(py) - y) / radius;
            // A Gaussian falloff in units of the radius: 1 at the centre and about 0.22 at one
            // radius.
            over(static_cast<size_t>(py) * sp.texW + pxl, c, std::exp(-d * d * 1.5f));
        }
}

namespace {

// For example, 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

Image Canvas::image(int bleed) const {
    Image img(sp.texW, sp.texH);
    const size_t n = img.pixels.size();
    std::vector<uint8_t> known(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const float* p = &px[i * 4];
        Rgba& out = img.pixels[i];
        // Colour is un-premultiplied only when alpha rounds above zero, so p[3] is at least about
        // 0.002 in the divisions below. Texels whose byte alpha is zero are skipped.
        out.a = toByte(p[3]);
        if (out.a == 0) continue;
        out.r = toByte(p[0] / p[3]);
        out.g = toByte(p[1] / p[3]);
        out.b = toByte(p[2] / p[3]);
        known[i] = 1;
    }
    // Transparent pixels next to a shape take the mean colour of their coloured neighbours.
    for (int pass = 0; pass < bleed; ++pass) {
        // Each pass reads only texels known before it and marks new ones in a copy, so one pass
        // grows the coloured area by exactly one texel ring, whatever the scan order.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < sp.texH; ++y)
            for (int x = 0; x < sp.texW; ++x) {
                size_t i = static_cast<size_t>(y) * sp.texW + x;
                if (known[i]) continue;
                int r = 0, g = 0, b = 0, count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= sp.texW || ny >= sp.texH) continue;
                        size_t j = static_cast<size_t>(ny) * sp.texW + nx;
                        if (!known[j]) continue;
                        r += img.pixels[j].r;
                        g += img.pixels[j].g;
                        b += img.pixels[j].b;
                        ++count;
                    }
                if (count == 0) continue;
                // The integer mean of up to eight neighbours. Alpha stays 0, so only the hidden
                // colour changes.
                img.pixels[i] = {static_cast<uint8_t>(r / count), static_cast<uint8_t>(g / count),
                                 static_cast<uint8_t>(b / count), 0};
                next[i] = 1;
            }
        known.swap(next);
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Noise and stars

Noise::Noise(uint64_t seed) : perm(512) {
    Rng rng(seed);
    // Shuffles 0..255 one position at a time from the end, drawing each swap partner from the
    // seeded generator.
    for (uint32_t i = 0; i < 256; ++i) perm[i] = i;
    for (uint32_t i = 255; i > 0; --i) std::swap(perm[i], perm[rng.next() % (i + 1)]);
    // The second copy keeps perm[perm[x] + y], with both indices up to 255, within the 512
    // entries.
    for (size_t i = 0; i < 256; ++i) perm[256 + i] = perm[i];
}

float Noise::lattice(int x, int y, int period) const {
    // The double modulo maps negatives into range: -1 with period 64 gives 63. period must be
    // positive.
    int xm = ((x % period) + period) % period;
    int ym = ((y % period) + period) % period;
    // Two chained permutation lookups hash the lattice point to a value in 0..1.
    return static_cast<float>(perm[perm[static_cast<size_t>(xm & 255)] + static_cast<uint32_t>(ym & 255)]) / 255.0f;
}

float Noise::at(float x, float y, int period) const {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // The fractions are eased with 3t² - 2t³, so the blend has no kink at lattice lines.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
    float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
    // A bilinear blend of the four corners: two lerps across x, then one across y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Noise::fbm(float x, float y, int period, int octaves) const {
    // Each octave halves the amplitude and doubles frequency and period together, so every octave
    // tiles over the same distance. Dividing by the summed amplitude keeps the result in 0..1; the
    // sum is 0.9375 for four octaves.
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += at(x, y, period) * amp;
        norm += amp;
        x *= 2.0f;
        y *= 2.0f;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

void stars(Canvas& c, uint64_t seed, int count, float minY) {
    Rng rng(seed);
    const Space& s = c.space();
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.0f, s.w);
        float y = rng.range(minY, s.h);
        float u = rng.uniform();
        // Cubing u makes most stars dim: u 0.5 gives about 0.34, and only u near 1 comes close to
        // full brightness.
        float brightness = 0.25f + 0.75f * u * u * u;
        // Size follows u⁴, so the brightest stars are also the biggest, plus up to 0.3 of jitter.
        float radius = 0.5f + 1.3f * u * u * u * u + rng.range(0.0f, 0.3f);
        float tint = rng.range(-1.0f, 1.0f);
        // The sign of tint picks which of two colours white is mixed towards, and its size sets
        // how far.
        Color col = tint > 0 ? mix(hex(0xFFFFFF), hex(0xA8C8FF), tint) : mix(hex(0xFFFFFF), hex(0xFFD9A0), -tint);
        col.a = brightness;
        // The brightness is carried as the dot's alpha.
        c.dot(x, y, radius, col);
    }
}

}  // namespace content::paint
