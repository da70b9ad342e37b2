/*
 * Each table keeps parallel key and value vectors searched linearly from the end, so a later add
 * hides an earlier entry without removing it. The destructor releases each distinct model, texture
 * and list once.
 */
#include "assets/ResourceCache.h"

#include "app/ConsoleTexts.h"
#include "assets/Model.h"
#include "assets/Texture.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

bool isTgaName(const char* file) {
    // strchr finds the first '.', so "car.tga" loads as TGA, but "a.b.tga" and "car.TGA" load as
    // BMP.
    const char* extension = std::strchr(file, '.');
    return extension && std::strcmp(extension, ".tga") == 0;
}

}  // namespace

template <typename Value>
void ResourceCache::Table<Value>::add(const char* key, Value value) {
    // A null key is stored as an empty string; since find(nullptr) returns -1, such an entry is
    // found only by "".
    keys.emplace_back(key ? key : "");
    values.push_back(value);
}

template <typename Value>
int ResourceCache::Table<Value>::find(const char* key) const {
    if (!key) return -1;
    for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i) {
        if (keys[i] == key) return i;
    }
    return -1;
}

template <typename Value>
Value ResourceCache::Table<Value>::get(const char* key) const {
    int i = find(key);
    // A missing key yields a value-initialised Value: 0 for GL names, null for models.
    return i < 0 ? Value() : values[i];
}

// One key may hold the same object more than once (or under several keys): each is
// released once.
ResourceCache::~ResourceCache() {
    std::set<Model*> deletedModels;
    for (Model* model : models.values) {
        // insert returns false for a pointer already seen, so a model added twice is deleted once.
        if (deletedModels.insert(model).second) delete model;
    }
    for (unsigned int texture : std::set<unsigned int>(textures.values.begin(), textures.values.end())) {
        // Name 0 is skipped.
        if (texture != 0) glDeleteTextures(1, &texture);
    }
    for (unsigned int list : std::set<unsigned int>(lists.values.begin(), lists.values.end())) {
        if (list != 0) glDeleteLists(list, 1);
    }
}

void ResourceCache::addTexture(const char* key, unsigned int texture) { textures.add(key, texture); }
void ResourceCache::addList(const char* key, unsigned int list) { lists.add(key, list); }
void ResourceCache::addModel(const char* key, Model* model) { models.add(key, model); }

bool ResourceCache::hasTexture(const char* key) const { return textures.find(key) >= 0; }
bool ResourceCache::hasList(const char* key) const { return lists.find(key) >= 0; }
bool ResourceCache::hasModel(const char* key) const { return models.find(key) >= 0; }

unsigned int ResourceCache::getTexture(const char* key) const { return textures.get(key); }
unsigned int ResourceCache::getList(const char* key) const { return lists.get(key); }
Model* ResourceCache::getModel(const char* key) const { return models.get(key); }

unsigned int ResourceCache::getTexture(const char* key, const char* file) {
    if (hasTexture(key)) return getTexture(key);
    unsigned int texture = 0;
    int created = 0;
    if (file) created = isTgaName(file) ? loadTgaTexture(file, texture) : loadBmpTexture(file, texture);
    if (!created) {
        // A null file or a failed load prints the message and returns 0. A texture that was made
        // is returned without being stored, so it belongs to the caller until the caller adds it.
        std::printf(console::kTextureNotLoaded, file ? file : "");
        return 0;
    }
    return texture;
}

void ResourceCache::setUseDisplayLists(int flag) {
    for (Model* model : models.values) {
        if (model) model->setUseDisplayList(flag);
    }
}
