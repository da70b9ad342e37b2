// A flat picture in the current projection: the rectangle (x0, y0)-(x1, y1) at depth z,
// facing +z, with the whole texture on it (texture coordinates 0-1, lower left first).
// Binds the texture; the caller has set texturing, blending and material.
#pragma once

#include <GL/glew.h>

void drawTexturedQuad(GLuint texture, float x0, float y0, float x1, float y1, float z);

// The four corners of such a rectangle, lower left first and counter-clockwise, each with its
// normal and the texture coordinates (s0, t0)-(s1, t1): for use inside glBegin(GL_QUADS).
void quadCorners(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, float z);
