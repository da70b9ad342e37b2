// Fuzzes the MilkShape 3D loader: any bytes as a .ms3d file. Every index of an accepted
// model must point into its arrays (the draw code trusts them). The working folder has no
// data/ folder, so no material texture is ever found and no GL call is made.
#include "FuzzFiles.h"

#include "assets/Ms3dModel.h"

#include <cstdlib>

namespace {

// The same walk as the drawing, without GL: every index used must be in range.
void checkIndices(const Ms3dModel& model) {
    for (int g = 0; g < model.getGroupCount(); ++g) {
        const ModelGroup& group = model.getGroup(g);
        if (group.materialIndex >= model.getMaterialCount()) std::abort();
        if (group.materialIndex >= 0 && model.getMaterial(group.materialIndex).texture != 0) std::abort();
        for (int32_t t : group.triangleIndices) {
            if (t < 0 || t >= model.getTriangleCount()) std::abort();
            for (int32_t v : model.getTriangle(t).vertexIndices) {
                if (v < 0 || v >= model.getVertexCount()) std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzfiles::enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ms3dModel model;
    if (model.load(fuzzfiles::write("input", data, size).c_str())) {
        checkIndices(model);
    } else if (model.getVertexCount() || model.getTriangleCount() || model.getGroupCount() ||
               model.getMaterialCount()) {
        std::abort();  // a refused file leaves the model empty
    }
    return 0;
}
