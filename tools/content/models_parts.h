// Shared pieces of the model writers: the rover paint kit (atlas, surfaces, materials),
// the chassis and wheel builders, and the two writers that the "models" part calls.
#pragma once

#include "models_mesh.h"

#include <string>
#include <vector>

namespace content {

struct RoverColours {
    Rgb body;    // the type's bright colour
    Rgb accent;  // stripes, wing, cargo
    Rgb dark;    // frame, armour, bumpers
};

// Atlas rows of a rover texture.
enum PaintRow { kBody, kAccent, kDark, kMetal, kGlass, kBlack, kLamp, kTail };

struct RoverKit {
    Image atlas;
    Surface body, accent, dark, metal, glass, black, lamp, tail;
    Surface sideLeft, sideRight, hood, grille, rear, hazard;
    Material paintMaterial;  // everything but lights
    Material lampMaterial;   // head and tail lights: they shine
};

struct RoverBox {
    float length, width, height, wheelRadius, tyreWidth;
};

using RoverBuilder = void (*)(Mesh& mesh, const RoverKit& kit, const RoverBox& box);

RoverKit makeRoverKit(const std::string& name, const RoverColours& colours);
void buildBuggy(Mesh& mesh, const RoverKit& kit, const RoverBox& box);
void buildScout(Mesh& mesh, const RoverKit& kit, const RoverBox& box);
void buildCrawler(Mesh& mesh, const RoverKit& kit, const RoverBox& box);

// Thin rod between two points (roll cages, struts, antennas).
void rod(Mesh& mesh, Vec3 a, Vec3 b, float radius, const Surface& surface);
// A mudguard: an arc strip over the inner half of the wheel at (wx, ., wz), between y0 and
// y1; dir is +1 for a front wheel (the guard reaches back from the wheel top), -1 for rear.
void mudguard(Mesh& mesh, float wx, float wz, float radius, float y0, float y1, float dir, const Surface& surface);

Mesh buildWheel(const std::string& name, float radius, float tyreWidth);
Image wheelTexture(const RoverColours& colours);

// Fills a polygon given in pixel coordinates (row 0 at the bottom).
void fillPolygon(Image& img, const std::vector<Vec3>& points, Rgb colour);
void fillDisc(Image& img, float cx, float cy, float r, Rgb colour);

bool writeRovers(const std::string& dir);
bool writeItems(const std::string& dir);

}  // namespace content
