// A map: a square height-map landscape read from a level file (an option file with size,
// grid, height file name, start positions and item spawn points) and its height file.
// In a match the terrain also has a collision height field in a space of its own inside
// the match's space; the menu's preview builds the same mesh without collision.
//
// Grid conventions: W = tilesX + 1 vertices per row, R = tilesY + 1 rows, vertex k is row
// k / W, column k % W. Grid point (x, y, z) lies at world
//   (x * size / W - size / 2,  size / 2 - y * size / R,  z * heightFactor).
//
// A map whose height file is missing, short or malformed has no ground at all (nothing
// drawn, nothing to stand on); one whose grid is not square with 2^n nodes per side is drawn
// but has no collision. Both are reported on the console and the match goes on.
//
// A map whose numbers the physics library cannot take (a size, height or point that is not
// a number, or out of the ranges below) is not usable: it gets no collision field, and a
// match refuses it. `createCollision` says why, one line per such key with the file's name.
// The physics library aborts the process on such numbers; it must never see them.
#pragma once

#include "app/NonCopyable.h"
#include "game/Vec3.h"
#include "gfx/DrawCulling.h"

#include <GL/glew.h>
#include <ode/ode.h>

#include <cstdio>
#include <string>
#include <vector>

class Game;
class OptionFile;
class RenderSettings;

class Terrain : private NonCopyable {
public:
    // What the physics library can take from a map. Beyond these it aborts the process (a
    // field without extent, heights or positions that are not numbers) or its grid arithmetic
    // overflows, so a map that goes beyond them is refused, not mended.
    static constexpr float kSmallestSize = 1;  // world units a side
    static constexpr float kLargestSize = 10000;
    static constexpr float kLargestHeight = 10000;  // world units up or down: ground and points
    // Start and item points may lie off the map, up to one map size beyond its edges: this
    // many map sizes from the middle.
    static constexpr float kPointReach = 1.5f;

    // For a match: reads the level, builds the mesh and makes the collision height field
    // in the match's space.
    Terrain(const char* levelFile, Game& game);
    // For the menu's preview: no collision, no player lights touched.
    Terrain(const char* levelFile, RenderSettings& renderSettings);
    ~Terrain();

    void loadLevel(const char* levelFile);
    void loadHeightFile(const char* heightFile);
    void build();
    void computeNormals();
    void createCollision(dSpaceID matchSpace);

    void draw();
    void emitMesh();
    // The ground beyond the map's edge (TerrainEdge.cpp): a skirt down from every edge vertex
    // and a low plain around the map. Drawn with the mesh, in a match only.
    void emitEdge();
    void setUseDisplayList(int flag) { useDisplayList = flag; }

    dSpaceID getSpace() const { return space; }
    dGeomID getGeom() const { return geom; }
    int getMaxPlayerCount() const { return maxPlayerCount; }
    const Vec3* getStartPositions() const { return startPositions.data(); }
    int getItemSpawnCount() const { return itemSpawnCount; }
    const Vec3* getItemSpawnPoints() const { return itemSpawnPoints.data(); }
    float getSize() const { return size; }
    // Height of the collision surface under world (x, y); false where there is none.
    bool groundHeightAt(float x, float y, float& z) const;
    // World height of the drawn mesh under world (x, y), on the very triangle drawn there;
    // a point off the map takes the height of the nearest edge. 0 without ground. Cheap
    // enough for many calls a frame (no physics query).
    float drawnHeightAt(float x, float y) const;

    // Read access for checks and tests.
    int getTilesX() const { return tilesX; }
    int getTilesY() const { return tilesY; }
    float getHeightFactor() const { return heightFactor; }
    const std::vector<float>& getHeights() const { return heights; }
    const std::vector<Vec3>& getVertices() const { return vertices; }
    const std::vector<Vec3>& getNormals() const { return normals; }
    GLuint getDisplayList() const { return displayList; }
    GLuint getEdgeList() const { return edgeList; }
    GLuint getSandTexture() const { return sandTexture; }
    GLhandleARB getShaderProgram() const { return shaderProgram; }
    // The shader's variant for ground beyond the headlights of players 1 and 2; 0 when shaders
    // are off or it did not link (the full program is used everywhere then).
    GLhandleARB getUnlitShaderProgram() const { return unlitProgram; }
    // The variant for ground that only one of those two headlights can reach (its uniform
    // `lamp` names the GL light); 0 when shaders are off or it did not link (the full program
    // is used there then).
    GLhandleARB getOneLightShaderProgram() const { return oneLightProgram; }
    // The drawing's headlight reach (world units): the terrain shader's `headlightReach`.
    static constexpr float kHeadlightReach = 16;

    static Vec3 normalize(Vec3 v);
    // True when the height file gave at least W * R vertices for a grid with cells.
    bool hasGround() const { return groundUsable; }
    // True when the grid can carry the collision height field (square, 2^n nodes a side).
    bool gridFitsCollision() const;
    // False when some number of the map is one the physics library cannot take.
    bool isUsable() const { return numbersFit; }

private:
    GLuint displayList = 0;
    GLuint edgeList = 0;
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
    GLhandleARB unlitProgram = 0;
    GLhandleARB oneLightProgram = 0;
    GLint lampLocation = -1;  // oneLightProgram's `lamp`
    dGeomID geom = nullptr;
    // The mesh in blocks of grid cells, each its own display list with its bounds in drawing
    // coordinates, the rows nearest a match camera (the south) first (TerrainDraw.cpp).
    struct MeshBlock {
        size_t firstRow, endRow;        // its cells: rows firstRow .. endRow - 1
        size_t firstColumn, endColumn;  // and columns firstColumn .. endColumn - 1
        CullBox bounds;
    };
    std::vector<MeshBlock> blocks;
    GLuint blockLists = 0;  // the first of blocks.size() lists, in the blocks' order

    void readStartPositions(OptionFile& level);
    void readItemSpawnPoints(OptionFile& level);
    Vec3 readGridPoint(OptionFile& level, char kind, int index);
    void checkSize();
    void checkHeightFactor();
    void checkPoint(const Vec3& point, char kind, int index);
    void checkHeights();
    void refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool sizeFits() const;
    bool readVertexLines(FILE* file, const char* heightFile, size_t count);
    void fillHeights();
    void makeDrawing();
    void layOutBlocks();
    void emitBlock(const MeshBlock& block) const;
    void drawMesh(bool shaded);
    void drawSurface(bool shaded);
    void switchPlayerLights(bool on);
    void fillFieldSamples();
    void releaseGl();

    bool checkGround() const;
    bool shadersOn() const;
    size_t gridVertexCount() const;

    std::string levelName;
    std::string heightFileName;
    bool heightFileFailed = false;
    bool groundUsable = false;
    bool numbersFit = true;
    std::vector<std::string> numberFaults;  // console lines, said by createCollision
    // The collision field's own samples, (N + 1) x (N + 1): it cannot wrap without becoming
    // infinite, so the wrapped node N is stored out.
    std::vector<float> fieldSamples;
    dHeightfieldDataID heightfieldData = nullptr;
};
