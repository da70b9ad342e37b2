// The physics library must be initialised once per process before the first world, space
// or geometry is made; both the match and the menu's preview rovers make worlds.
#pragma once

void ensurePhysicsInitialised();
