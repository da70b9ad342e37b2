// A flat picture in the current projection: the rectangle (x0, y0)-(x1, y1) at depth z,
// facing +z, with the whole texture on it (texture coordinates 0-1, lower left first).
// Binds the texture; the caller has set texturing, blending and material.
#pragma once

#include <GL/glew.h>

void drawTexturedQuad(GLuint texture, float x0, float y0, float x1, float y1, float z);
