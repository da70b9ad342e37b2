// One GL error code per frame, printed by name.

#include "app/GlErrorReport.h"

#include <cstdio>

const char* glErrorText(GLenum code) {
    switch (code) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GGL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return nullptr;
    }
}

void reportGlError(GLenum (*fetchError)()) {
    const char* text = glErrorText(fetchError());
    if (text) std::printf("%s\n", text);
}
