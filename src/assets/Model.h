// A static mesh (groups of triangles over shared vertices, with materials) drawn with
// OpenGL immediate mode, or through a display list built at the first draw with lists on.
//
// The model owns its arrays and its display list, and holds its materials' textures, which
// it shares with every material naming the same skin file (SkinTextures.h); all of them go
// with the model, so it must be destroyed while the GL context is current. A
// model whose load failed is empty and draws nothing. Subclasses fill the mesh from a file.
#pragma once

#include "app/NonCopyable.h"
#include "gfx/DrawCulling.h"

#include <cstdint>
#include <string>
#include <vector>

struct ModelVertex {
    float location[3];
};

struct ModelTriangle {
    float vertexNormals[3][3];
    float s[3];
    float t[3];  // 1 - t of the file
    int32_t vertexIndices[3];
};

struct ModelGroup {
    int32_t materialIndex;  // negative: no material
    std::vector<int32_t> triangleIndices;
};

struct ModelMaterial {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    unsigned int texture;     // 0: untextured
    std::string texturePath;  // empty: the model file names no texture
};

class Model : private NonCopyable {
public:
    Model();
    virtual ~Model();

    virtual bool load(const char* path) = 0;

    // Gives back every material's texture and takes its BMP file's texture again (made anew
    // from the file unless another material still holds it); a texture that cannot be
    // created leaves its material untextured.
    void reloadTextures();
    // A mesh wholly outside the view of the current modelview and projection matrices sends
    // no vertex: it only sets the state its drawing leaves behind (the last material and
    // skin, texturing as the drawing leaves it, the last vertex's normal and texture coordinate), so what
    // is drawn after it looks the same either way.
    void draw();
    void drawTriangles();
    void setUseDisplayList(int flag) { useDisplayList = flag; }

    int getGroupCount() const { return static_cast<int>(groups.size()); }
    int getMaterialCount() const { return static_cast<int>(materials.size()); }
    int getTriangleCount() const { return static_cast<int>(triangles.size()); }
    int getVertexCount() const { return static_cast<int>(vertices.size()); }
    const ModelGroup& getGroup(int i) const { return groups[i]; }
    const ModelMaterial& getMaterial(int i) const { return materials[i]; }
    const ModelTriangle& getTriangle(int i) const { return triangles[i]; }
    const ModelVertex& getVertex(int i) const { return vertices[i]; }
    unsigned int getDisplayList() const { return displayList; }
    int getUseDisplayList() const { return useDisplayList; }

protected:
    // Releases textures and display list and empties the mesh.
    void clear();
    void applyMaterial(const ModelMaterial& material) const;
    void drawGroup(const ModelGroup& group) const;
    bool outsideCurrentView();
    void leaveStateAsDrawn() const;

    std::vector<ModelGroup> groups;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTriangle> triangles;
    std::vector<ModelVertex> vertices;
    unsigned int displayList;
    int useDisplayList;
    unsigned char listTextured = 0;  // texturing when the list was recorded: its replay restores that
    CullBox bounds{};
    bool boundsKnown = false;  // measured at the first draw after a load
};
