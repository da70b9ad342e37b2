/*
 * Keeps a process-wide map from file path to texture name and holder count. acquire raises or
 * creates an entry; release lowers it and deletes both texture and entry at zero.
 */
#include "assets/SkinTextures.h"

#include "assets/Texture.h"

#include <GL/glew.h>

#include <map>

namespace skintextures {

namespace {

struct Entry {
    unsigned int texture = 0;
    int holders = 0;
};

// Never destroyed: models may give their textures back while the process ends.
std::map<std::string, Entry>& entries() {
    static auto* table = new std::map<std::string, Entry>();
    return *table;
}

// The map is keyed by path, so finding an entry by texture name is a linear scan.
std::map<std::string, Entry>::iterator entryOf(unsigned int texture) {
    auto& table = entries();
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it->second.texture == texture) return it;
    return table.end();
}

}  // namespace

unsigned int acquire(const std::string& path) {
    auto& table = entries();
    if (auto it = table.find(path); it != table.end()) {
        ++it->second.holders;
        return it->second.texture;
    }
    unsigned int texture = 0;
    if (!loadBmpTexture(path.c_str(), texture)) return 0;
    // Mipmaps are built once, when the file is first loaded, not for each holder.
    buildMipmaps(texture);
    table[path] = Entry{texture, 1};
    return texture;
}

void release(unsigned int texture) {
    if (texture == 0) return;
    const auto it = entryOf(texture);
    if (it == entries().end()) return;
    // A count still above zero keeps the texture; the last release deletes the GL name and forgets
    // the path.
    if (--it->second.holders > 0) return;
    glDeleteTextures(1, &texture);
    entries().erase(it);
}

int holdersOf(unsigned int texture) {
    const auto it = texture == 0 ? entries().end() : entryOf(texture);
    return it == entries().end() ? 0 : it->second.holders;
}

}  // namespace skintextures
