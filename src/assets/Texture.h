// Texture creation: the only place where image files become OpenGL texture objects.
//
// Both creators return 1 and store the new texture name on success; on failure they
// return 0, store nothing and create nothing. The new texture stays bound to
// GL_TEXTURE_2D, with linear filters, no mipmaps and the default wrap mode. The caller
// owns the texture name. Only the TGA creator prints (no line break: callers go on with
// their own text on the same line).
#pragma once

#include "assets/BmpDecoder.h"

#include <string>
#include <vector>

// Any TGA the reader accepts; it is uploaded as RGBA in the reader's row order.
int loadTgaTexture(const char* path, unsigned int& texture);

// Starts reading and decoding the TGA files on a thread of their own, so that the work
// overlaps whatever the caller does next (the program opens its window meanwhile; a match
// loads its map). The next loadTgaTexture of one of these paths (byte for byte) waits for
// that thread and takes the decoded picture instead of reading the file; a file the thread
// could not decode is read again there, with its usual message. One batch at a time: a
// later call first waits for the batch before it, whose pictures not yet taken are dropped
// (a load of one of them reads its file as usual).
void prefetchTgaFiles(std::vector<std::string> paths);
// Whether the current batch holds the path's decoded picture, not yet taken (waits for the
// batch's thread).
bool isTgaFilePrefetched(const char* path);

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
