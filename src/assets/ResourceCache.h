// The match's shared textures, display lists and models, each found by a text key.
//
// Keys are compared byte for byte, case-sensitively; adding never checks for an existing
// key and a lookup takes the last entry with the key. The cache is passive: it never
// evicts and creates nothing, except in the two-argument getTexture, which makes a new
// texture from the file on every call whose key was never added (and does not add it).
// Whatever was added is the cache's: it is released with the cache, so the cache must go
// while the GL context is current and nothing may release an added entry itself.
#pragma once

#include "app/NonCopyable.h"

#include <string>
#include <vector>

class Model;

class ResourceCache : private NonCopyable {
public:
    ResourceCache() = default;
    ~ResourceCache();

    void addTexture(const char* key, unsigned int texture);
    void addList(const char* key, unsigned int list);
    void addModel(const char* key, Model* model);

    bool hasTexture(const char* key) const;
    bool hasList(const char* key) const;
    bool hasModel(const char* key) const;

    // The value of the last entry with the key; 0 or null when there is none.
    unsigned int getTexture(const char* key) const;
    unsigned int getList(const char* key) const;
    Model* getModel(const char* key) const;

    // The texture under the key, else a new one from the file (TGA when the text from the
    // file name's first '.' is exactly ".tga", BMP otherwise); 0 when that fails.
    unsigned int getTexture(const char* key, const char* file);

    void setUseDisplayLists(int flag);

private:
    template <typename Value>
    struct Table {
        std::vector<std::string> keys;
        std::vector<Value> values;

        void add(const char* key, Value value);
        // Index of the last entry with the key, or -1.
        int find(const char* key) const;
        Value get(const char* key) const;
    };

    Table<unsigned int> textures;
    Table<unsigned int> lists;
    Table<Model*> models;
};
