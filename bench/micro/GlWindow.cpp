/*
 * Opens the 256 x 256 window once; a failed open is never retried.
 */
#include "GlWindow.h"

#include "common/GlWindow.h"

namespace microbench {

bool ensureGl() {
    static const bool ready = devsupport::openGlWindow("rover-rumble-microbench", 256, 256);
    return ready;
}

}  // namespace microbench
