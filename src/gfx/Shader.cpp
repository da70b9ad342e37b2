// Loading a GLSL program from a .shader option file through the ARB entry points.

#include "gfx/Shader.h"

#include "app/StartupTiming.h"
#include "config/OptionFile.h"

#include <cstdio>
#include <vector>

namespace {

// Missing keys are not reported: the text read is then the one selected before.
void setSource(GLhandleARB shader, OptionFile& file, const char* key) {
    file.find(key);
    const GLcharARB* source = file.getString();
    // A null length array makes GL read the source up to its terminating null.
    glShaderSourceARB(shader, 1, &source, nullptr);
}

}  // namespace

// Uses the default fragment key, so this gives the plain program of the file.
GLhandleARB loadShaderProgram(const char* fileName) { return loadShaderProgram(fileName, "fragment shader"); }

GLhandleARB loadShaderProgram(const char* fileName, const char* fragmentKey) {
    const GLhandleARB vertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    const GLhandleARB fragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);

    OptionFile file(fileName);
    setSource(vertexShader, file, "vertex shader");
    setSource(fragmentShader, file, fragmentKey);
    // Both compile before any log is printed, and a failed compile still goes on to the link.
    glCompileShaderARB(vertexShader);
    glCompileShaderARB(fragmentShader);
    printInfoLog(vertexShader);
    printInfoLog(fragmentShader);

    const GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, vertexShader);
    glAttachObjectARB(program, fragmentShader);
    glLinkProgramARB(program);
    printInfoLog(program);
    timingPieceDone(fileName);
    return program;
}

void printInfoLog(GLhandleARB object) {
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // A length of 0 means the object has no log, so nothing is printed.
    if (length <= 0) return;
    // One byte more than the reported length, zeroed, so printf always finds an end.
    std::vector<GLcharARB> log(static_cast<size_t>(length) + 1, '\0');
    glGetInfoLogARB(object, length, nullptr, log.data());
    std::printf("%s\n", log.data());
}
