// rover-rumble-memory-floor: the resident memory that the game's libraries take before the
// game holds anything. It opens what a match opens (the 1024 x 768 window with its GL
// context and GLEW, the sound system, the controllers, the physics library), then draws one
// frame that makes the software rasteriser generate code for each kind of drawing a match
// does: a fixed-function lit triangle, a textured blended quad and a small GLSL program.
// Then it prints "timing: floor frame <ms> ms" (the bench's stamp) and idles until it is
// ended, so that its peak resident size (VmHWM) can be read from outside.
#include "common/GlWindow.h"
#include "game/Physics.h"
#include "sound/Sound.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

const char* const kVertexShader =
    "#version 110\n"
    "varying vec3 normal;\n"
    "void main() { normal = gl_NormalMatrix * gl_Normal; gl_TexCoord[0] = gl_MultiTexCoord0;"
    " gl_Position = ftransform(); }\n";
const char* const kFragmentShader =
    "#version 110\n"
    "uniform sampler2D picture;\n"
    "varying vec3 normal;\n"
    "void main() { gl_FragColor = texture2D(picture, gl_TexCoord[0].st) * max(normalize(normal).z, 0.2); }\n";

GLuint shaderProgram() {
    const GLuint program = glCreateProgram();
    const GLenum kinds[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const char* const sources[] = {kVertexShader, kFragmentShader};
    for (int i = 0; i < 2; ++i) {
        const GLuint shader = glCreateShader(kinds[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

GLuint picture() {
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void quad() {
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-0.8f, -0.8f);
    glTexCoord2f(1, 0);
    glVertex2f(0.8f, -0.8f);
    glTexCoord2f(1, 1);
    glVertex2f(0.8f, 0.8f);
    glTexCoord2f(0, 1);
    glVertex2f(-0.8f, 0.8f);
    glEnd();
}

void drawFrame(GLuint program, GLuint texture) {
    glClearColor(0.1f, 0.1f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 0, 1);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quad();
    glDisable(GL_BLEND);
    if (program) {
        glUseProgram(program);
        quad();
        glUseProgram(0);
    }
    glutSwapBuffers();
    glFinish();
}

}  // namespace

int main() {
    if (!devsupport::openGlWindow("rover-rumble-memory-floor", 1024, 768)) {
        std::fprintf(stderr, "rover-rumble-memory-floor: no X display\n");
        return 1;
    }
    initSound();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    ensurePhysicsInitialised();
    drawFrame(shaderProgram(), picture());
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("timing: floor frame %.3f ms\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6);
    std::fflush(stdout);
    while (true) pause();
}
