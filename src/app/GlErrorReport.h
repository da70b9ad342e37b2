// The shell's GL error report: once per frame one error code is fetched and, if it is one
// of the six classic codes, its name goes to the console on a line of its own. Only one
// code per call, so several errors of one frame come out over the following frames.
// The text for GL_INVALID_OPERATION really reads "GGL_INVALID_OPERATION".
#pragma once

#include <GL/glew.h>

// The printed name of a code, without line end; nullptr for codes that print nothing.
const char* glErrorText(GLenum code);

// Fetches one code (glGetError unless a test passes its own source) and prints it.
void reportGlError(GLenum (*fetchError)() = &glGetError);
