// A model read from a MilkShape 3D file (versions 3 and 4): vertices, triangles, groups
// and materials; joints, animation and comments are not read.
//
// Material textures are BMP files whatever their names, found under "./data/" followed by
// the stored name with every backslash read as '/'. A file whose counts or indices point
// beyond its arrays, or that ends before its counts say, is refused as a whole.
#pragma once

#include "assets/Model.h"

class Ms3dModel : public Model {
public:
    Ms3dModel() = default;

    // True when the file was read; prints nothing (callers report). A refused file leaves
    // the model empty.
    bool load(const char* path) override;
};
