// World positions and vectors are three single-precision floats; z is up.
#pragma once

struct Vec3 {
    float x;
    float y;
    float z;
};
