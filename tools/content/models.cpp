// The "models" part of the content: the rover types (description files, chassis and wheel
// models with their textures) and the item models with their shared texture.
#include "models_parts.h"

namespace content {

namespace {

bool writeModels(const std::string& outDir) { return allWritten({writeRovers(outDir), writeItems(outDir)}); }

}  // namespace

CONTENT_PART("models", writeModels);

}  // namespace content
