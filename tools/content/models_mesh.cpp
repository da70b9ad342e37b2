// Mesh builders and the MS3D writer. The file holds a header, the vertices, the triangles
// (t stored as 1 - t, as the game flips it back), the groups and the 361-byte materials;
// an empty animation trailer follows so other MS3D tools open the files too.
#include "models_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace content {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalize(Vec3 a) {
    float len = std::sqrt(dot(a, a));
    return len > 1e-12f ? a * (1.0f / len) : Vec3{0, 0, 1};
}
Vec3 v3(float x, float y, float z) { return {x, y, z}; }

Surface paint(int row, float bias, float contrast) {
    Surface s;
    s.contrast = contrast;
    s.kind = Surface::Shade;
    s.paintRow = row;
    s.shadeBias = bias;
    return s;
}

Surface region(UvRect rect) {
    Surface s;
    s.kind = Surface::Region;
    s.rect = rect;
    return s;
}

Surface fixedUv(float s, float t) {
    Surface f;
    f.kind = Surface::Fixed;
    f.s = s;
    f.t = t;
    return f;
}

Material texturedMaterial(const std::string& name, const std::string& texture, float glow) {
    Material m;
    m.name = name;
    const float amb[4] = {1, 1, 1, 1};
    const float dif[4] = {0.8f, 0.8f, 0.8f, 1};
    const float spe[4] = {0.35f, 0.35f, 0.35f, 1};
    const float emi[4] = {glow, glow, glow, 1};
    std::memcpy(m.ambient, amb, sizeof amb);
    std::memcpy(m.diffuse, dif, sizeof dif);
    std::memcpy(m.specular, spe, sizeof spe);
    std::memcpy(m.emissive, emi, sizeof emi);
    m.shininess = 24;
    m.texture = texture;
    return m;
}

// ---------------------------------------------------------------------------------------
// Triangles

void Mesh::useMaterial(const Material& material) {
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].name == material.name) {
            current = static_cast<int>(i);
            return;
        }
    }
    materials.push_back(material);
    current = static_cast<int>(materials.size()) - 1;
}

// Brightness of a face under the baked light: from above, a little from the front.
static float bakedShade(Vec3 n) { return 0.45f + 0.40f * n.z + 0.12f * n.x - 0.03f * n.y; }

// Builds one triangle in the current material's group. For Shade surfaces the swatch comes from
// the geometric face normal, computed here from the positions, not from the corner normals passed
// in, so an ellipsoid keeps smooth normals but still gets one flat swatch per face. Worked
// example: an upward face n = (0,0,1) gives bakedShade 0.85; with contrast 1 and bias 0 the level
// is 0.85 * 15 = 12.75, which rounds to cell 13, so s = (13 * 16 + 8) / 256 = 0.84375.
void Mesh::emit(const Vec3 p[3], const Vec3 n[3], const float uv[6], const Surface& surface) {
    Tri tri;
    tri.group = current;
    Vec3 face = normalize(cross(p[1] - p[0], p[2] - p[0]));
    for (int k = 0; k < 3; ++k) {
        Corner& c = tri.c[k];
        c.p = p[k];
        c.n = n[k];
        switch (surface.kind) {
            case Surface::Shade: {
                // Contrast scales the distance from mid grey. For example, shade 0.85 with
                // contrast 0.5 becomes 0.675, pulling faces of different orientation towards the
                // same swatch.
                float shade = 0.5f + (bakedShade(face) - 0.5f) * surface.contrast;
                float level = shade * (kSwatchLevels - 1) + surface.shadeBias;
                // The clamp keeps a large shadeBias or an extreme normal inside the 16 levels of
                // the row.
                int cell = std::clamp(static_cast<int>(std::lround(level)), 0, kSwatchLevels - 1);
                // s and t point at the centre of the cell, half a cell in from its edges, so
                // filtering samples only that one swatch colour.
                c.s = (cell * kSwatchCell + kSwatchCell * 0.5f) / kAtlasSize;
                c.t = (surface.paintRow * kSwatchCell + kSwatchCell * 0.5f) / kAtlasSize;
                break;
            }
            case Surface::Region:
                // Linear map of the builder's (u, v) into the rectangle. A rectangle with s0 > s1,
                // like the mirrored side panel, flips the picture horizontally.
                c.s = surface.rect.s0 + (surface.rect.s1 - surface.rect.s0) * uv[2 * k];
                c.t = surface.rect.t0 + (surface.rect.t1 - surface.rect.t0) * uv[2 * k + 1];
                break;
            case Surface::Fixed:
                c.s = surface.s;
                c.t = surface.t;
                break;
        }
    }
    tris.push_back(tri);
}

// Triangles whose squared cross product is below 1e-14 have next to no area and are dropped. All
// three corners share the flat face normal, and without uv the corners get (0,0), (1,0), (1,1).
void Mesh::triangle(Vec3 a, Vec3 b, Vec3 c, const Surface& surface, const float uv[6]) {
    Vec3 area = cross(b - a, c - a);
    if (dot(area, area) < 1e-14f) return;
    const Vec3 p[3] = {a, b, c};
    Vec3 n = normalize(area);
    const Vec3 ns[3] = {n, n, n};
    const float none[6] = {0, 0, 1, 0, 1, 1};
    emit(p, ns, uv ? uv : none, surface);
}

// Splits the quad along the a-c diagonal. The two uv tables give a = (0,0), b = (1,0), c = (1,1),
// d = (0,1) consistently in both halves, so a Region surface lands undistorted on a rectangle.
void Mesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Surface& surface) {
    const float uv1[6] = {0, 0, 1, 0, 1, 1};
    const float uv2[6] = {0, 0, 1, 1, 0, 1};
    triangle(a, b, c, surface, uv1);
    triangle(a, c, d, surface, uv2);
}

void Mesh::hexa(const Vec3 c[8], const Surface* faces[6]) {
    // Each row lists one face's corners counter-clockwise seen from outside, given the corner
    // order of the header. For example, the -y face 0, 1, 5, 4 runs bottom-left, bottom-right,
    // top-right, top-left as seen from -y. The bottom face is listed in reverse so that it faces
    // down.
    static const int kOrder[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                     {3, 0, 4, 7}, {4, 5, 6, 7}, {3, 2, 1, 0}};
    for (int f = 0; f < 6; ++f) {
        if (!faces[f]) continue;
        const int* o = kOrder[f];
        quad(c[o[0]], c[o[1]], c[o[2]], c[o[3]], *faces[f]);
    }
}

void Mesh::hexa(const Vec3 c[8], const Surface& all) {
    const Surface* faces[6] = {&all, &all, &all, &all, &all, &all};
    hexa(c, faces);
}

void Mesh::box(Vec3 lo, Vec3 hi, const Surface& all) { taperedBox(lo, hi, 0, 0, 0, all); }

// The bottom four corners are the plain box. In the top four, x is pulled in by frontInset at +x
// and by backInset at -x, and y is pulled in by sideInset on both sides. For example, lo =
// (0,0,0), hi = (2,1,1) with frontInset 0.5 puts the top front edge at x = 1.5.
void Mesh::taperedBox(Vec3 lo, Vec3 hi, float frontInset, float backInset, float sideInset, const Surface& all) {
    const Vec3 c[8] = {{lo.x, lo.y, lo.z},
                       {hi.x, lo.y, lo.z},
                       {hi.x, hi.y, lo.z},
                       {lo.x, hi.y, lo.z},
                       {lo.x + backInset, lo.y + sideInset, hi.z},
                       {hi.x - frontInset, lo.y + sideInset, hi.z},
                       {hi.x - frontInset, hi.y - sideInset, hi.z},
                       {lo.x + backInset, hi.y - sideInset, hi.z}};
    hexa(c, all);
}

// Two unit vectors perpendicular to the axis, for rings around it.
static void ringFrame(Vec3 axis, Vec3& u, Vec3& v) {
    // The helper is z unless the axis is within about 25 degrees of z. This keeps the cross
    // product away from zero length; with axis unit length, v comes out unit and perpendicular to
    // both without normalising.
    Vec3 helper = std::fabs(axis.z) < 0.9f ? v3(0, 0, 1) : v3(1, 0, 0);
    u = normalize(cross(helper, axis));
    v = cross(axis, u);
}

void Mesh::cylinder(Vec3 a, Vec3 b, float ra, float rb, int n, const Surface& side, const Surface* capA,
                    const Surface* capB, float phase) {
    // If a and b coincide, normalize falls back to +z, so a zero-length cylinder still gets a
    // frame.
    Vec3 axis = normalize(b - a);
    Vec3 u, v;
    ringFrame(axis, u, v);
    std::vector<Vec3> ringA, ringB;
    for (int i = 0; i < n; ++i) {
        float ang = phase + 6.2831853f * i / n;
        Vec3 dir = u * std::cos(ang) + v * std::sin(ang);
        ringA.push_back(a + dir * ra);
        ringB.push_back(b + dir * rb);
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        // Side uv runs s from i/n to (i+1)/n around the prism and t from 0 at end a to 1 at end b.
        const float uv1[6] = {float(i) / n, 0, float(i + 1) / n, 0, float(i + 1) / n, 1};
        const float uv2[6] = {float(i) / n, 0, float(i + 1) / n, 1, float(i) / n, 1};
        triangle(ringA[i], ringA[j], ringB[j], side, uv1);
        triangle(ringA[i], ringB[j], ringB[i], side, uv2);
    }
    // Caps are fans from ring point 0, giving n - 2 triangles; with n below 3 there are none. Cap
    // A is wound 0, i+1, i so that it faces away from b, and cap B the other way. Cap uv puts the
    // ring on the unit circle inside the square: angle 0 maps to (1, 0.5).
    for (int i = 1; i + 1 < n; ++i) {
        auto capUv = [&](int k, float* out) {
            float ang = phase + 6.2831853f * k / n;
            out[0] = 0.5f + 0.5f * std::cos(ang);
            out[1] = 0.5f + 0.5f * std::sin(ang);
        };
        float uv[6];
        if (capA) {
            capUv(0, uv);
            capUv(i + 1, uv + 2);
            capUv(i, uv + 4);
            triangle(ringA[0], ringA[i + 1], ringA[i], *capA, uv);
        }
        if (capB) {
            capUv(0, uv);
            capUv(i, uv + 2);
            capUv(i + 1, uv + 4);
            triangle(ringB[0], ringB[i], ringB[i + 1], *capB, uv);
        }
    }
}

// Side quads run from y1 down to y0 for each profile edge, closing back to profile[0]. The caps
// are fans from profile[0], which is only correct for a convex profile. The y1 cap swaps b and c
// so that both caps face outwards.
void Mesh::extrudeY(const std::vector<Vec3>& profile, float y0, float y1, const Surface& side, const Surface& caps) {
    // The profile runs counter-clockwise seen from -y (x to the right, z up).
    const size_t n = profile.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = profile[i];
        const Vec3& q = profile[(i + 1) % n];
        quad(v3(p.x, y1, p.z), v3(q.x, y1, q.z), v3(q.x, y0, q.z), v3(p.x, y0, p.z), side);
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec3 &a = profile[0], &b = profile[i], &c = profile[i + 1];
        triangle(v3(a.x, y0, a.z), v3(b.x, y0, b.z), v3(c.x, y0, c.z), caps);
        triangle(v3(a.x, y1, a.z), v3(c.x, y1, c.z), v3(b.x, y1, b.z), caps);
    }
}

void Mesh::ellipsoid(Vec3 centre, Vec3 r, int segments, int rings, const Surface& surface, float vFrom, float vTo) {
    auto point = [&](int i, int j, Vec3& p, Vec3& n) {
        float lat = -1.5707963f + 3.1415927f * (vFrom + (vTo - vFrom) * j / rings);
        float lon = 6.2831853f * i / segments;
        Vec3 unit{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
        p = centre + v3(unit.x * r.x, unit.y * r.y, unit.z * r.z);
        n = normalize(v3(unit.x / r.x, unit.y / r.y, unit.z / r.z));
    };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            Vec3 p[4], n[4];
            point(i, j, p[0], n[0]);
            point(i + 1, j, p[1], n[1]);
            point(i + 1, j + 1, p[2], n[2]);
            point(i, j + 1, p[3], n[3]);
            float u0 = float(i) / segments, u1 = float(i + 1) / segments;
            float w0 = vFrom + (vTo - vFrom) * j / rings;
            float w1 = vFrom + (vTo - vFrom) * (j + 1) / rings;
            const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
            const float uvs[4][2] = {{u0, w0}, {u1, w0}, {u1, w1}, {u0, w1}};
            for (const auto& t : tri) {
                Vec3 area = cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
                // At the poles two corners of a quad coincide, so one of its triangles has no area
                // and is skipped. emit is called directly so that the smooth per-corner normals
                // survive, where triangle would flatten them.
                if (dot(area, area) < 1e-14f) continue;
                const Vec3 ps[3] = {p[t[0]], p[t[1]], p[t[2]]};
                const Vec3 ns[3] = {n[t[0]], n[t[1]], n[t[2]]};
                const float uv[6] = {uvs[t[0]][0], uvs[t[0]][1], uvs[t[1]][0],
                                     uvs[t[1]][1], uvs[t[2]][0], uvs[t[2]][1]};
                emit(ps, ns, uv, surface);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// MS3D encoding

namespace {

// Byte writer that emits every multi-byte value little-endian through u8. f32 copies the float's
// bit pattern unchanged.
struct Writer {
    std::vector<uint8_t> out;
    void u8(unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void i32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        u16(u & 0xFFFF);
        u16(u >> 16);
    }
    void f32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        u16(u & 0xFFFF);
        u16(u >> 16);
    }
    void text(const std::string& s, size_t size) {
        // Fixed-width field: pads with zeros and keeps at most size - 1 characters, so the last
        // byte is always 0.
        for (size_t i = 0; i < size; ++i) u8(i < s.size() && i + 1 < size ? s[i] : 0);
    }
};

}  // namespace

// Corners with bit-identical positions share one vertex, while normals and texture coordinates
// stay per triangle corner in the triangle records. refs counts the uses of each vertex.
std::vector<uint8_t> Mesh::encodeMs3d() const {
    // Corners that share a location share a vertex.
    std::map<std::tuple<float, float, float>, int> index;
    std::vector<Vec3> vertices;
    std::vector<int> refs;
    std::vector<std::array<int, 3>> triVerts;
    for (const Tri& t : tris) {
        std::array<int, 3> ids{};
        for (int k = 0; k < 3; ++k) {
            auto key = std::make_tuple(t.c[k].p.x, t.c[k].p.y, t.c[k].p.z);
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.emplace(key, static_cast<int>(vertices.size())).first;
                vertices.push_back(t.c[k].p);
                refs.push_back(0);
            }
            ids[k] = it->second;
            ++refs[it->second];
        }
        triVerts.push_back(ids);
    }

    Writer w;
    // The identifier is 10 characters; the 11-byte field writes it plus a zero, and the zero is
    // popped. Version 4 follows.
    w.text("MS3D000000", 11);
    w.out.pop_back();  // the identifier has no terminator
    w.i32(4);
    w.u16(static_cast<unsigned>(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Vertex record: flags 0, position, bone index 0xFF, and the reference count capped at 255
        // to fit its byte.
        w.u8(0);
        w.f32(vertices[i].x);
        w.f32(vertices[i].y);
        w.f32(vertices[i].z);
        w.u8(0xFF);  // no bone
        w.u8(static_cast<unsigned>(std::min(refs[i], 255)));
    }
    w.u16(static_cast<unsigned>(tris.size()));
    for (size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        // Triangle record: flags 0, three vertex indices, three corner normals, three s values,
        // three flipped t values, smoothing group 1 and the group index.
        w.u16(0);
        for (int k = 0; k < 3; ++k) w.u16(static_cast<unsigned>(triVerts[i][k]));
        for (int k = 0; k < 3; ++k) {
            w.f32(t.c[k].n.x);
            w.f32(t.c[k].n.y);
            w.f32(t.c[k].n.z);
        }
        for (int k = 0; k < 3; ++k) w.f32(t.c[k].s);
        for (int k = 0; k < 3; ++k) w.f32(1.0f - t.c[k].t);
        w.u8(1);
        w.u8(static_cast<unsigned>(t.group));
    }
    // One group per material, in material order, so a group's index equals its material index.
    // Members are gathered by scanning every triangle once per group.
    w.u16(static_cast<unsigned>(materials.size()));
    for (size_t g = 0; g < materials.size(); ++g) {
        std::vector<unsigned> members;
        for (size_t i = 0; i < tris.size(); ++i) {
            if (tris[i].group == static_cast<int>(g)) members.push_back(static_cast<unsigned>(i));
        }
        w.u8(0);
        w.text(materials[g].name, 32);
        w.u16(static_cast<unsigned>(members.size()));
        for (unsigned m : members) w.u16(m);
        w.u8(static_cast<unsigned>(g));  // each group has its own material
    }
    // Material record: name (32 bytes), ambient, diffuse, specular and emissive colours,
    // shininess, transparency, a mode byte 0, the texture name (128 bytes) and an empty alpha-map
    // name (128 bytes).
    w.u16(static_cast<unsigned>(materials.size()));
    for (const Material& m : materials) {
        w.text(m.name, 32);
        for (float f : m.ambient) w.f32(f);
        for (float f : m.diffuse) w.f32(f);
        for (float f : m.specular) w.f32(f);
        for (float f : m.emissive) w.f32(f);
        w.f32(m.shininess);
        w.f32(1.0f);  // transparency: opaque
        w.u8(0);
        w.text(m.texture, 128);
        w.text("", 128);
    }
    w.f32(25.0f);  // animation: frames per second, current time, frame count, no joints
    w.f32(0.0f);
    w.i32(1);
    w.u16(0);
    return w.out;
}

bool writeModel(const std::string& path, const Mesh& mesh) { return writeBytes(path, mesh.encodeMs3d()); }

// ---------------------------------------------------------------------------------------
// Texture parts

Rgba toRgba(Rgb c) {
    // Rounds to nearest and clamps, so 0.5 becomes lround(127.5) = 128, 1.2 becomes 255 and
    // negative values become 0. Alpha is always opaque.
    auto b = [](float v) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255));
    };
    return {b(c.r), b(c.g), b(c.b), 255};
}

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb scale(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }

// Half-open rectangle [x0, x1) by [y0, y1), clipped to the image, so out-of-range or inverted
// bounds draw nothing outside it.
void fillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
    Rgba px = toRgba(c);
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) img.at(x, y) = px;
}

// Writes one 16 x 16 cell per level in the given row. The brightness factor runs from 0.22 at
// level 0 to 1.27 at level 15 but is capped at 1; above 0.85 the colour is blended towards white
// by gloss. For example, level 15 gives a blend of gloss * 0.42 * 1.6, which is 0.336 for gloss
// 0.5.
void paintSwatchRow(Image& atlas, int row, Rgb colour, float gloss) {
    for (int level = 0; level < kSwatchLevels; ++level) {
        float f = 0.22f + 1.05f * level / (kSwatchLevels - 1);
        Rgb c = scale(colour, std::min(f, 1.0f));
        if (f > 0.85f) c = mix(c, {1, 1, 1}, gloss * (f - 0.85f) * 1.6f);
        fillRect(atlas, level * kSwatchCell, row * kSwatchCell, (level + 1) * kSwatchCell, (row + 1) * kSwatchCell, c);
    }
}

// Pulls each edge half a texel inwards so that sampling at the rectangle's border stays inside its
// pixels. For example, (0, 128, 128, 192) gives s from 0.5/256 to 127.5/256 and t from 128.5/256
// to 191.5/256.
UvRect pixelRect(int x0, int y0, int x1, int y1, int size) {
    const float s = static_cast<float>(size);
    return {(x0 + 0.5f) / s, (y0 + 0.5f) / s, (x1 - 0.5f) / s, (y1 - 0.5f) / s};
}

}  // namespace content
