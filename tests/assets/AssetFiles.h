// Writers for the small image and model files the asset tests feed to the readers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace assetfiles {

using Bytes = std::vector<unsigned char>;

inline void put8(Bytes& b, unsigned v) { b.push_back(static_cast<unsigned char>(v)); }
inline void put16(Bytes& b, unsigned v) {
    put8(b, v & 0xFF);
    put8(b, (v >> 8) & 0xFF);
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putFloat(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// ---------------------------------------------------------------- TGA

struct TgaHeader {
    unsigned imageType = 2;
    unsigned depth = 32;
    unsigned width = 2;
    unsigned height = 1;
    unsigned descriptor = 8;
    unsigned colorMapType = 0;
    std::string id;
};

// A header of the given type, depth, size and descriptor (the image ID empty, no colour map).
inline TgaHeader tgaHeader(unsigned type, unsigned depth, unsigned width, unsigned height, unsigned descriptor) {
    TgaHeader h;
    h.imageType = type;
    h.depth = depth;
    h.width = width;
    h.height = height;
    h.descriptor = descriptor;
    return h;
}

// The header, the image ID and `data` (pixels or packets, as the file stores them).
inline Bytes tga(const TgaHeader& h, const Bytes& data) {
    Bytes b;
    put8(b, static_cast<unsigned>(h.id.size()));
    put8(b, h.colorMapType);
    put8(b, h.imageType);
    for (int i = 0; i < 5; ++i) put8(b, 0);
    put16(b, 0);
    put16(b, 0);
    put16(b, h.width);
    put16(b, h.height);
    put8(b, h.depth);
    put8(b, h.descriptor);
    b.insert(b.end(), h.id.begin(), h.id.end());
    append(b, data);
    return b;
}

// ---------------------------------------------------------------- BMP

// A 24-bit BMP from rows given top row first as R, G, B; stored bottom-up (or top-down
// with a negative height), each row padded to 4 bytes, pixels as B, G, R.
inline Bytes bmp(int width, const std::vector<Bytes>& rowsTopFirst, bool topDown = false) {
    const int height = static_cast<int>(rowsTopFirst.size());
    const int stride = (width * 3 + 3) / 4 * 4;
    Bytes b;
    put8(b, 'B');
    put8(b, 'M');
    put32(b, 54 + stride * height);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(topDown ? -height : height));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, stride * height);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int i = 0; i < height; ++i) {
        const Bytes& row = rowsTopFirst[topDown ? i : height - 1 - i];
        for (int x = 0; x < width; ++x) {
            put8(b, row[x * 3 + 2]);
            put8(b, row[x * 3 + 1]);
            put8(b, row[x * 3]);
        }
        for (int pad = width * 3; pad < stride; ++pad) put8(b, 0);
    }
    return b;
}

// A one-colour BMP of the given size.
inline Bytes solidBmp(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    Bytes row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), {r, g, b});
    return bmp(width, std::vector<Bytes>(height, row));
}

// ---------------------------------------------------------------- MS3D

struct Ms3dTriangle {
    unsigned vertices[3];
    float normal[3];
    float s[3];
    float t[3];
};

struct Ms3dGroup {
    std::vector<unsigned> triangles;
    int material;
};

struct Ms3dMaterial {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    std::string texture;
};

struct Ms3dFile {
    int version = 4;
    std::vector<std::vector<float>> vertices;
    std::vector<Ms3dTriangle> triangles;
    std::vector<Ms3dGroup> groups;
    std::vector<Ms3dMaterial> materials;
};

inline Bytes ms3d(const Ms3dFile& f) {
    Bytes b;
    for (char c : std::string("MS3D000000")) put8(b, static_cast<unsigned char>(c));
    put32(b, static_cast<uint32_t>(f.version));
    put16(b, static_cast<unsigned>(f.vertices.size()));
    for (const std::vector<float>& v : f.vertices) {
        put8(b, 0);
        for (int i = 0; i < 3; ++i) putFloat(b, v[i]);
        put8(b, 0xFF);
        put8(b, 1);
    }
    put16(b, static_cast<unsigned>(f.triangles.size()));
    for (const Ms3dTriangle& t : f.triangles) {
        put16(b, 0);
        for (unsigned v : t.vertices) put16(b, v);
        for (int corner = 0; corner < 3; ++corner) {
            for (int i = 0; i < 3; ++i) putFloat(b, t.normal[i]);
        }
        for (float s : t.s) putFloat(b, s);
        for (float tt : t.t) putFloat(b, tt);
        put8(b, 1);
        put8(b, 0);
    }
    put16(b, static_cast<unsigned>(f.groups.size()));
    for (const Ms3dGroup& g : f.groups) {
        put8(b, 0);
        for (int i = 0; i < 32; ++i) put8(b, 'g');
        put16(b, static_cast<unsigned>(g.triangles.size()));
        for (unsigned t : g.triangles) put16(b, t);
        put8(b, static_cast<unsigned>(g.material) & 0xFF);
    }
    put16(b, static_cast<unsigned>(f.materials.size()));
    for (const Ms3dMaterial& m : f.materials) {
        for (int i = 0; i < 32; ++i) put8(b, 'm');
        for (const float* colour : {m.ambient, m.diffuse, m.specular, m.emissive}) {
            for (int i = 0; i < 4; ++i) putFloat(b, colour[i]);
        }
        putFloat(b, m.shininess);
        putFloat(b, 0.0f);
        put8(b, 0);
        Bytes name(128, 0);
        std::memcpy(name.data(), m.texture.data(), std::min<size_t>(m.texture.size(), 128));
        append(b, name);
        append(b, Bytes(128, 0));
    }
    // Joints and comments follow in real files; the reader ignores everything here on.
    put32(b, 0xDEADBEEF);
    return b;
}

// Two triangles side by side filling the square [-1, 1]²: the left one in group 0, the
// right one in group 1; every vertex index, normal and texture coordinate distinct enough
// to be checked.
inline Ms3dFile twoTriangles(int leftMaterial, int rightMaterial) {
    Ms3dFile f;
    f.vertices = {{-1, -1, 0}, {-0.1f, -1, 0}, {-1, 1, 0}, {0.1f, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    f.triangles = {{{0, 1, 2}, {0, 0, 1}, {0, 1, 0}, {0, 0.25f, 1}}, {{3, 4, 5}, {0, 0, 1}, {0, 1, 1}, {0, 0, 1}}};
    f.groups = {{{0}, leftMaterial}, {{1}, rightMaterial}};
    return f;
}

inline Ms3dMaterial material(const std::string& texture, float red = 1.0f) {
    Ms3dMaterial m = {{0.2f, 0.2f, 0.2f, 1}, {red, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 8.0f, texture};
    return m;
}

}  // namespace assetfiles
