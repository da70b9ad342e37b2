// A physics body's pose on the OpenGL matrix. The physics library gives a position and a
// 3 x 4 row-major rotation; multiplied onto the current matrix, what is drawn next stands
// where the body is, turned as it is, under whatever camera the view has set.
#pragma once

#include <ode/common.h>

void multiplyBodyPose(const float position[3], const dReal* rotation);
