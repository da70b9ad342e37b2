/*
 * A function-local static opens the window once, and later calls return that first result.
 */
#include "support/GlContext.h"

#include "common/GlWindow.h"

namespace testsupport {

bool ensureGlContext() {
    static const bool ready = devsupport::openGlWindow("rover-rumble-tests", 256, 256);
    return ready;
}

}  // namespace testsupport
