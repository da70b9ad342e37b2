// Texture creation: the only place where image files become OpenGL texture objects.
//
// Both creators return 1 and store the new texture name on success; on failure they
// return 0, store nothing and create nothing. The new texture stays bound to
// GL_TEXTURE_2D, with linear filters, no mipmaps and the default wrap mode. The caller
// owns the texture name. Only the TGA creator prints (no line break: callers go on with
// their own text on the same line).
#pragma once

#include "assets/BmpDecoder.h"

// Any TGA the reader accepts; it is uploaded as RGBA in the reader's row order.
int loadTgaTexture(const char* path, unsigned int& texture);

// A BMP file, uploaded as opaque RGB, bottom row first.
int loadBmpTexture(const char* path, unsigned int& texture);

// For textures that are drawn shrunk (the sand far off and in the menu's preview, model
// skins): builds the texture's mipmaps from its level 0, each texel of a level the mean of
// the 2 x 2 above it, and samples the nearest one, so the picture does not shimmer as it
// moves. Leaves the texture bound. No texture (0): nothing happens.
void buildMipmaps(unsigned int texture);

// The decoded BMP (free with freeBmpImage), or null for no path, a file that cannot be
// opened or one that cannot be decoded.
BmpImage* loadBmpImage(const char* path);
