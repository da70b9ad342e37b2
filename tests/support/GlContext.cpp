#include "support/GlContext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>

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
    ready = true;
    return ready;
}

}  // namespace testsupport
