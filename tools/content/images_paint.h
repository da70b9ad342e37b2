// Painting for the generated pictures. A picture is designed in logical units (origin bottom
// left, y up) on the rectangle where the game shows it, which is often not the shape of the
// texture: a 1024 x 768 screen lives in a 1024 x 1024 texture that the game stretches back.
// Shapes are coverage masks made from signed distances in logical units, so edges stay
// antialiased whatever the stretch. The canvas keeps premultiplied colour; when it becomes an
// image, fully transparent pixels next to a shape take that shape's colour, so that the
// texture's linear filtering draws no dark fringe.
#pragma once

#include "content.h"

#include <functional>
#include <vector>

namespace content::paint {

struct Color {
    float r, g, b, a;
};

Color hex(uint32_t rgb, float alpha = 1.0f);
Color mix(const Color& a, const Color& b, float t);
float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

// Logical size of a texture: which logical point each texture pixel centre shows.
struct Space {
    int texW;
    int texH;
    float w;
    float h;
    float x(int px) const { return (static_cast<float>(px) + 0.5f) * w / static_cast<float>(texW); }
    float y(int py) const { return (static_cast<float>(py) + 0.5f) * h / static_cast<float>(texH); }
    float pxX() const { return w / static_cast<float>(texW); }  // logical size of one pixel
    float pxY() const { return h / static_cast<float>(texH); }
    float pixel() const;  // mean of both
};

using Field = std::function<float(float x, float y)>;   // signed distance, < 0 inside
using Shader = std::function<Color(float x, float y)>;  // straight-alpha colour at a point

// Coverage 0..1 per texture pixel.
struct Mask {
    Space space;
    std::vector<float> v;
    explicit Mask(const Space& s);
    float& at(int x, int y) { return v[static_cast<size_t>(y) * space.texW + x]; }
    float at(int x, int y) const { return v[static_cast<size_t>(y) * space.texW + x]; }
};

Mask shape(const Space& s, const Field& field);
void unite(Mask& into, const Mask& other);     // max
void subtract(Mask& from, const Mask& other);  // from * (1 - other)
void scale(Mask& m, float factor);
Mask grown(const Mask& m, float radius);          // soft dilation by a logical radius
Mask blurred(const Mask& m, float radius);        // three box passes, logical radius
Mask shifted(const Mask& m, float dx, float dy);  // by logical units, whole pixels

// Signed distances.
float roundBox(float x, float y, float x0, float y0, float x1, float y1, float r);
float circle(float x, float y, float cx, float cy, float r);
float segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth);
float ring(float d, float halfWidth);  // outline of a filled shape's distance

class Canvas {
public:
    explicit Canvas(const Space& s);
    const Space& space() const { return sp; }
    void fill(const Mask& m, const Color& c);
    void fill(const Mask& m, const Shader& shader);
    void paint(const Shader& shader);                          // everywhere, over what is there
    void clearRect(float x0, float y0, float x1, float y1);    // fully transparent, pixel centres inside
    void dot(float x, float y, float radius, const Color& c);  // soft round dot, touches only its pixels
    Image image(int bleed) const;

private:
    void over(size_t i, const Color& c, float coverage);
    Space sp;
    std::vector<float> px;  // premultiplied r, g, b, a
};

// Value noise on a lattice that repeats every `period` cells, so patterns built from it tile.
class Noise {
public:
    explicit Noise(uint64_t seed);
    float at(float x, float y, int period) const;                // 0..1
    float fbm(float x, float y, int period, int octaves) const;  // 0..1, period doubles per octave
private:
    float lattice(int x, int y, int period) const;
    std::vector<uint32_t> perm;
};

// A field of stars on black: small soft dots of varied brightness and a slight tint.
void stars(Canvas& c, uint64_t seed, int count, float minY);

}  // namespace content::paint
