#include "support/GlContext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

namespace {

// Mesa unloads its driver when the display closes at exit, before LeakSanitizer looks:
// the driver's own allocations then come from an "<unknown module>" that no suppression
// can name. Pinning the loaded driver keeps its name in the reports (see scripts/lsan.supp).
int pinDriver(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

}  // namespace

namespace testsupport {

bool ensureGlContext() {
    static bool ready = false;
    static bool tried = false;
    if (tried) return ready;
    tried = true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    int argc = 1;
    char name[] = "rover-rumble-tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(256, 256);
    glutCreateWindow(name);
    glewInit();
    dl_iterate_phdr(pinDriver, nullptr);
    ready = true;
    return ready;
}

}  // namespace testsupport
