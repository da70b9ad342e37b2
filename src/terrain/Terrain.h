// A map: a square height-map landscape read from a level file (an option file with size,
// grid, height file name, start positions and item spawn points) and its height file.
// In a match the terrain also has a collision height field in a space of its own inside
// the match's space; the menu's preview builds the same mesh without collision.
//
// Grid conventions: W = tilesX + 1 vertices per row, R = tilesY + 1 rows, vertex k is row
// k / W, column k % W. Grid point (x, y, z) lies at world
//   (x * size / W - size / 2,  size / 2 - y * size / R,  z * heightFactor).
#pragma once

#include "game/Vec3.h"

#include <GL/glew.h>
#include <ode/ode.h>

#include <vector>

class Game;
class RenderSettings;

class Terrain {
public:
    // For a match: reads the level, builds the mesh and makes the collision height field
    // in the match's space.
    Terrain(const char* levelFile, Game& game);
    // For the menu's preview: no collision, no player lights touched.
    Terrain(const char* levelFile, RenderSettings& renderSettings);
    ~Terrain();
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    void loadLevel(const char* levelFile);
    void loadHeightFile(const char* heightFile);
    void build();
    void computeNormals();
    void createCollision(dSpaceID matchSpace);

    void draw();
    void emitMesh();
    void setUseDisplayList(int flag) { useDisplayList = flag; }

    dSpaceID getSpace() const { return space; }
    dGeomID getGeom() const { return geom; }
    int getMaxPlayerCount() const { return maxPlayerCount; }
    const Vec3* getStartPositions() const { return startPositions.data(); }
    int getItemSpawnCount() const { return itemSpawnCount; }
    const Vec3* getItemSpawnPoints() const { return itemSpawnPoints.data(); }
    float getSize() const { return size; }

    // Read access for checks and tests.
    int getTilesX() const { return tilesX; }
    int getTilesY() const { return tilesY; }
    float getHeightFactor() const { return heightFactor; }
    const std::vector<float>& getHeights() const { return heights; }
    const std::vector<Vec3>& getVertices() const { return vertices; }
    const std::vector<Vec3>& getNormals() const { return normals; }
    GLuint getDisplayList() const { return displayList; }
    GLuint getSandTexture() const { return sandTexture; }
    GLhandleARB getShaderProgram() const { return shaderProgram; }

    static Vec3 normalize(Vec3 v);

private:
    GLuint displayList = 0;
    Game* game = nullptr;
    RenderSettings* renderSettings = nullptr;
    dSpaceID space = nullptr;
    int inMatch = 0;
    int useDisplayList = 1;
    std::vector<float> heights;
    float size = 0;
    float heightFactor = 0;
    int tilesX = 0;
    int tilesY = 0;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    int maxPlayerCount = 0;
    std::vector<Vec3> startPositions;
    int itemSpawnCount = 0;
    std::vector<Vec3> itemSpawnPoints;
    GLuint sandTexture = 0;
    GLhandleARB shaderProgram = 0;
    dGeomID geom = nullptr;
    dHeightfieldDataID heightfieldData = nullptr;
};
