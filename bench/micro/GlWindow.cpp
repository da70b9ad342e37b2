#include "GlWindow.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>

namespace microbench {

bool ensureGl() {
    static const bool ready = [] {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;
        int argc = 1;
        char name[] = "rover-rumble-microbench";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
        glutInitWindowSize(256, 256);
        glutCreateWindow(name);
        glewInit();
        return true;
    }();
    return ready;
}

}  // namespace microbench
