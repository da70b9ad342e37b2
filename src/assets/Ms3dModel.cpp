// The MS3D subset: header, vertices, triangles, groups and materials, walked front to back.
// Every count is checked against the bytes the file still holds before an array is sized
// from it, so a short file with large counts costs nothing; an index beyond its array, or a
// file shorter than its counts, refuses the whole file.
#include "assets/Ms3dModel.h"

#include <cstring>
#include <fstream>

namespace {

constexpr size_t kVertexRecord = 15;
constexpr size_t kTriangleRecord = 70;
constexpr size_t kMaterialRecord = 361;
constexpr size_t kTextureNameSize = 128;
// Flags, name, triangle count and material index: a group holds at least these bytes.
constexpr size_t kSmallestGroupRecord = 1 + 32 + 2 + 1;

// Walks the file bytes front to back; a read past the end sets `failed` and yields zeros.
class ByteWalker {
public:
    explicit ByteWalker(const std::vector<unsigned char>& bytes) : bytes(bytes) {}

    bool failed = false;

    // The next n bytes, or null (and failed) if the file has fewer left.
    const unsigned char* take(size_t n) {
        if (failed || bytes.size() - position < n) {
            failed = true;
            return nullptr;
        }
        const unsigned char* at = bytes.data() + position;
        position += n;
        return at;
    }

    // A count of records of the given size that the rest of the file can hold; 0 (and
    // failed) when it cannot.
    uint16_t count(size_t recordSize) {
        const uint16_t n = u16();
        if (failed || (bytes.size() - position) / recordSize < n) {
            failed = true;
            return 0;
        }
        return n;
    }

    uint16_t u16() {
        const unsigned char* at = take(2);
        return at ? static_cast<uint16_t>(at[0] | (at[1] << 8)) : 0;
    }

    int32_t i32() {
        const unsigned char* at = take(4);
        if (!at) return 0;
        uint32_t v = at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
        return static_cast<int32_t>(v);
    }

private:
    const std::vector<unsigned char>& bytes;
    size_t position = 0;
};

// IEEE little-endian floats, as the file and this machine store them.
void copyFloats(float* into, const unsigned char* from, int count) { std::memcpy(into, from, sizeof(float) * count); }

bool readFile(const char* path, std::vector<unsigned char>& bytes) {
    std::ifstream inputFile(path, std::ios::binary);
    if (!inputFile.is_open()) return false;
    inputFile.seekg(0, std::ios::end);
    const std::streamoff size = inputFile.tellg();
    inputFile.seekg(0, std::ios::beg);
    if (size < 0) return false;
    bytes.resize(static_cast<size_t>(size));
    inputFile.read(reinterpret_cast<char*>(bytes.data()), size);
    return inputFile.gcount() == size;
}

bool readHeader(ByteWalker& walker) {
    const unsigned char* id = walker.take(10);
    int32_t version = walker.i32();
    return id && std::memcmp(id, "MS3D000000", 10) == 0 && version >= 3 && version <= 4;
}

// A count and that many records of recordSize bytes, each read into one item by
// read(item, record), which may refuse it. False when the records run past the end of the
// file or one is refused.
template <typename Item, typename Read>
bool readRecords(ByteWalker& walker, size_t recordSize, std::vector<Item>& items, Read read) {
    items.resize(walker.count(recordSize));
    for (Item& item : items) {
        const unsigned char* record = walker.take(recordSize);
        if (!record || !read(item, record)) return false;
    }
    return !walker.failed;
}

bool readVertices(ByteWalker& walker, std::vector<ModelVertex>& vertices) {
    return readRecords(walker, kVertexRecord, vertices, [](ModelVertex& vertex, const unsigned char* record) {
        copyFloats(vertex.location, record + 1, 3);
        return true;
    });
}

bool readTriangles(ByteWalker& walker, std::vector<ModelTriangle>& triangles, size_t vertexCount) {
    return readRecords(walker, kTriangleRecord, triangles, [&](ModelTriangle& triangle, const unsigned char* record) {
        for (int corner = 0; corner < 3; ++corner) {
            const unsigned char* index = record + 2 + corner * 2;
            triangle.vertexIndices[corner] = index[0] | (index[1] << 8);
            if (static_cast<size_t>(triangle.vertexIndices[corner]) >= vertexCount) return false;
            copyFloats(triangle.vertexNormals[corner], record + 8 + corner * 12, 3);
        }
        copyFloats(triangle.s, record + 44, 3);
        copyFloats(triangle.t, record + 56, 3);
        for (float& t : triangle.t) t = 1.0f - t;
        return true;
    });
}

bool readGroups(ByteWalker& walker, std::vector<ModelGroup>& groups, size_t triangleCount) {
    groups.resize(walker.count(kSmallestGroupRecord));
    for (ModelGroup& group : groups) {
        walker.take(1 + 32);
        group.triangleIndices.resize(walker.count(2));
        for (int32_t& index : group.triangleIndices) {
            index = walker.u16();
            if (static_cast<size_t>(index) >= triangleCount) return false;
        }
        const unsigned char* material = walker.take(1);
        if (!material) return false;
        group.materialIndex = static_cast<signed char>(material[0]);
    }
    return !walker.failed;
}

// The stored name may lack its terminating zero; it then ends with its 128 bytes.
std::string texturePath(const unsigned char* storedName) {
    const char* name = reinterpret_cast<const char*>(storedName);
    size_t length = strnlen(name, kTextureNameSize);
    if (length == 0) return std::string();
    std::string path = ".\\data" + std::string(name, length);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

bool readMaterials(ByteWalker& walker, std::vector<ModelMaterial>& materials) {
    return readRecords(walker, kMaterialRecord, materials, [](ModelMaterial& material, const unsigned char* record) {
        copyFloats(material.ambient, record + 32, 4);
        copyFloats(material.diffuse, record + 48, 4);
        copyFloats(material.specular, record + 64, 4);
        copyFloats(material.emissive, record + 80, 4);
        copyFloats(&material.shininess, record + 96, 1);
        material.texture = 0;
        material.texturePath = texturePath(record + 105);
        return true;
    });
}

bool materialsExist(const std::vector<ModelGroup>& groups, size_t materialCount) {
    for (const ModelGroup& group : groups) {
        if (group.materialIndex >= 0 && static_cast<size_t>(group.materialIndex) >= materialCount) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Ms3dModel::load(const char* path) {
    clear();
    std::vector<unsigned char> bytes;
    if (!path || !readFile(path, bytes)) return false;
    ByteWalker walker(bytes);
    std::vector<ModelVertex> newVertices;
    std::vector<ModelTriangle> newTriangles;
    std::vector<ModelGroup> newGroups;
    std::vector<ModelMaterial> newMaterials;
    if (!readHeader(walker) || !readVertices(walker, newVertices) ||
        !readTriangles(walker, newTriangles, newVertices.size()) ||
        !readGroups(walker, newGroups, newTriangles.size()) || !readMaterials(walker, newMaterials) ||
        !materialsExist(newGroups, newMaterials.size())) {
        return false;
    }
    vertices.swap(newVertices);
    triangles.swap(newTriangles);
    groups.swap(newGroups);
    materials.swap(newMaterials);
    reloadTextures();
    return true;
}
