// A match's models are loaded once and shared through its resource cache: the items' (by
// their short names) and the rovers' (by the file names their description files give).
#pragma once

#include <memory>

class Model;
class ResourceCache;

// The model under `key` in the cache ("model exists <shownName>" on the console), else the
// model loaded from `path` with its textures made, entered under `key` ("new model
// <shownName>"). Null when the file will not load: nothing is entered, and `failed` holds
// the empty model for a caller that keeps it. Showing the error is the caller's.
Model* obtainSharedModel(ResourceCache& cache, const char* key, const char* path, const char* shownName,
                         std::unique_ptr<Model>& failed);
