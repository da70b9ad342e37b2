// Identity in contacts: the terrain, every rover and every item keep their geometry in a
// simple space of their own inside the match's space. The collision pass reports pairs of
// those spaces, each as the geometry it is to the physics library, and a space is how its
// owner is recognised (Game::playerOfSpace, Game::itemOfSpace).
#pragma once

#include <ode/ode.h>

// A space as the geometry it is in a pair of the collision pass.
inline dGeomID asGeom(dSpaceID space) { return reinterpret_cast<dGeomID>(space); }
