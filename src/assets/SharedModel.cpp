/*
 * A hit returns the cached model. On a miss an Ms3dModel is loaded; on success the cache owns it
 * (release, then addModel), and on refusal `failed` owns it.
 */
#include "assets/SharedModel.h"

#include "app/ConsoleTexts.h"
#include "assets/Ms3dModel.h"
#include "assets/ResourceCache.h"

#include <cstdio>

Model* obtainSharedModel(ResourceCache& cache, const char* key, const char* path, const char* shownName,
                         std::unique_ptr<Model>& failed) {
    if (cache.hasModel(key)) {
        std::printf(console::kModelExists, shownName);
        return cache.getModel(key);
    }
    std::printf(console::kNewModel, shownName);
    auto loaded = std::make_unique<Ms3dModel>();
    if (!loaded->load(path)) {
        failed = std::move(loaded);
        return nullptr;
    }
    Model* model = loaded.release();
    cache.addModel(key, model);
    return model;
}
