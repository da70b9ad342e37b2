// Model skins shared by file: every material, in any model, that names the same BMP file
// draws with one texture, loaded and mipmapped by the first that asks for it and released
// with the last. A match's items all wear one skin file and each rover several materials of
// one: loading each anew cost a decode, an upload and a mipmap chain each time.
//
// Files are told apart by their path as given, byte for byte. A file that cannot be loaded
// is not remembered: the next request tries again. Textures live in the GL context of the
// first request, so every holder must give its texture back while that context is current.
#pragma once

#include <string>

namespace skintextures {

// The texture made from the file (its reference count raised), or 0 when it cannot be loaded.
unsigned int acquire(const std::string& path);
// Lowers the count of a texture got from acquire; the last release deletes it. 0 and names
// the registry does not hold are ignored.
void release(unsigned int texture);
// How many holders the texture has now (0 for a name the registry does not hold): for checks.
int holdersOf(unsigned int texture);

}  // namespace skintextures
