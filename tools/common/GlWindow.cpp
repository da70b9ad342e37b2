/*
 * Opens a freeglut window with a current GL context when an X display is named, then loads GL
 * entry points through GLEW.
 */
#include "common/GlWindow.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>
#include <string>

namespace devsupport {

bool openGlWindow(const char* name, int width, int height) {
    const char* display = std::getenv("DISPLAY");
    // Checked before glutInit so a headless run returns false rather than reaching the toolkit.
    if (!display || !*display) return false;
    static std::string program;  // the toolkit may keep argv[0]
    program = name;
    int argc = 1;
    char* argv[] = {&program[0], nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow(name);
    // Comes after glutCreateWindow because GLEW needs a current context.
    glewInit();
    return true;
}

}  // namespace devsupport
