// One GL error code per frame, printed by name.

#include "app/GlErrorReport.h"

#include "app/ConsoleTexts.h"

#include <cstdio>

const char* glErrorText(GLenum code) {
    switch (code) {
        case GL_INVALID_ENUM: return console::kGlInvalidEnum;
        case GL_INVALID_VALUE: return console::kGlInvalidValue;
        case GL_INVALID_OPERATION: return console::kGlInvalidOperation;
        case GL_STACK_OVERFLOW: return console::kGlStackOverflow;
        case GL_STACK_UNDERFLOW: return console::kGlStackUnderflow;
        case GL_OUT_OF_MEMORY: return console::kGlOutOfMemory;
        // GL_NO_ERROR and any code outside the six land here and print nothing.
        default: return nullptr;
    }
}

void reportGlError(GLenum (*fetchError)()) {
    // Only one code is fetched per call; further errors stay queued in GL for later calls.
    const char* text = glErrorText(fetchError());
    if (text) std::printf("%s\n", text);
}
