// Mesh building for the game's MS3D models. A Mesh collects triangles in groups, one group
// per material, and encodes itself in the MS3D subset the game reads. Every builder emits
// triangles counter-clockwise seen from outside: the game culls back faces.
//
// Colours live in texture atlases. The game lights with a strong ambient term and almost no
// diffuse light, so a plain model would read as a flat silhouette; instead each "paint" is a
// row of swatches from dark to bright, and a triangle picks its swatch from its normal. The
// shading is thus baked into the texture coordinates and also shows in the HUD, which draws
// models unlit.
#pragma once

#include "content.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
Vec3 normalize(Vec3 a);
Vec3 v3(float x, float y, float z);

struct Rgb {
    float r, g, b;
};

// A rectangle of a texture in texture coordinates (0..1, t = 0 at the bottom row).
struct UvRect {
    float s0, t0, s1, t1;
};

// How a triangle corner gets its texture coordinates.
struct Surface {
    enum Kind { Shade, Region, Fixed };
    Kind kind = Shade;
    int paintRow = 0;     // Shade: swatch row of the atlas, level chosen from the face normal
    UvRect rect{};        // Region: the builder's (u, v) in [0, 1] mapped into this rectangle
    float s = 0, t = 0;   // Fixed: one texel
    float shadeBias = 0;  // Shade: added to the level before rounding (brighter parts)
    float contrast = 1;   // Shade: below 1 evens out the faces (items lie in any pose)
};

Surface paint(int row, float bias = 0, float contrast = 1);
Surface region(UvRect rect);
Surface fixedUv(float s, float t);

struct Material {
    std::string name;
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    std::string texture;  // stored name, e.g. "\buggy.bmp"; empty: untextured
};

// A textured material that shows its texture at about full brightness under the game's
// lights; glow adds emission (1 makes it shine in the dark).
Material texturedMaterial(const std::string& name, const std::string& texture, float glow);

class Mesh {
public:
    // Later triangles go into the group of this material (created on first use).
    void useMaterial(const Material& material);

    void triangle(Vec3 a, Vec3 b, Vec3 c, const Surface& surface, const float uv[6] = nullptr);
    // Quad a-b-c-d counter-clockwise from outside; uv params (0,0),(1,0),(1,1),(0,1).
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Surface& surface);
    // Eight corners: bottom -x-y, +x-y, +x+y, -x+y, then the top four in the same order.
    // faces: -y, +x, +y, -x, top, bottom; a null entry leaves that face out.
    void hexa(const Vec3 c[8], const Surface* faces[6]);
    void hexa(const Vec3 c[8], const Surface& all);
    void box(Vec3 lo, Vec3 hi, const Surface& all);
    // A wedge-topped block: the top face is inset by dx front/back and dy left/right.
    void taperedBox(Vec3 lo, Vec3 hi, float frontInset, float backInset, float sideInset, const Surface& all);
    // Prism along axis a->b with n sides, radii ra at a and rb at b; caps optional.
    void cylinder(Vec3 a, Vec3 b, float ra, float rb, int n, const Surface& side, const Surface* capA,
                  const Surface* capB, float phase = 0);
    // Convex profile in the x-z plane (counter-clockwise seen from -y: x right, z up),
    // extruded from y0 to y1 (y0 < y1).
    void extrudeY(const std::vector<Vec3>& profile, float y0, float y1, const Surface& side, const Surface& caps);
    // Ellipsoid with radii r; sphere texture coordinates u around z, v from bottom to top.
    void ellipsoid(Vec3 centre, Vec3 r, int segments, int rings, const Surface& surface, float vFrom = 0,
                   float vTo = 1);

    int triangleCount() const { return static_cast<int>(tris.size()); }
    std::vector<uint8_t> encodeMs3d() const;

private:
    struct Corner {
        Vec3 p, n;
        float s, t;
    };
    struct Tri {
        Corner c[3];
        int group;
    };
    void emit(const Vec3 p[3], const Vec3 n[3], const float uv[6], const Surface& surface);

    std::vector<Material> materials;
    std::vector<Tri> tris;
    int current = -1;
};

// Swatch rows: a 256 x 256 atlas holds 8 rows of 16 levels in its lower half.
constexpr int kAtlasSize = 256;
constexpr int kSwatchLevels = 16;
constexpr int kSwatchCell = 16;
void paintSwatchRow(Image& atlas, int row, Rgb colour, float gloss);
UvRect pixelRect(int x0, int y0, int x1, int y1, int size = kAtlasSize);

// Drawing helpers for the texture parts.
Rgba toRgba(Rgb c);
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float s);
void fillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c);

bool writeModel(const std::string& path, const Mesh& mesh);

}  // namespace content
