/*
 * Initialises the physics library on the first call and never again.
 */
#include "game/Physics.h"

#include <ode/ode.h>

void ensurePhysicsInitialised() {
    static bool initialised = false;
    if (initialised) return;
    dInitODE2(0);
    initialised = true;
}
