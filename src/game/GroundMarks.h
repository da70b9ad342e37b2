// Marks painted on the ground of a match view, after the terrain and before anything stands
// on it: a soft shadow under every rover and item, a ring in its player's colour under every
// rover (the colours of the menu's player numbers), and a slowly pulsing glow under every
// item that lies waiting to be taken. They lie on the drawn mesh, so they follow slopes,
// and they write no depth, so everything drawn later covers them as if they were not there.
#pragma once

#include <cstdint>

class Game;
class Terrain;

namespace marks {

// One radius of a mark's radial profile, with the colour there. Between two stops the
// colour blends linearly; a mark is a list of stops, rising in radius.
struct Stop {
    float radius;
    float rgba[4];
};

// The colour of player `number` (0-3): blue, orange, green, magenta. Beyond 3 the colours
// repeat.
const float* playerColour(int number);

// How a shadow of a body `height` above its resting place looks: it fades and spreads as
// the body rises, and is gone at kShadowFadeHeight. Returns the darkness at its centre
// (0 = none) and puts the radius into `radius`.
float shadowFor(float restRadius, float height, float& radius);

// One mark: bands between rings around (x, y), each vertex on the drawn ground. Added to
// the marks of the frame being prepared.
void drawMark(const Terrain& terrain, float x, float y, const Stop* stops, int count);

// The marks of a frame, once before its views (`timeMs` drives the glow's pulse); then
// drawn in each view, under that view's camera.
void prepareGroundMarks(const Game& game, int32_t timeMs);
void drawGroundMarks();

}  // namespace marks
