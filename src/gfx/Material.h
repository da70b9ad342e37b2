// The front-face materials of the fixed-function lighting that more than one thing uses.
// Setting one leaves emission and shininess as they were: each user sets those itself.
#pragma once

#include <GL/glew.h>

struct FrontMaterial {
    GLfloat ambient[4];
    GLfloat diffuse[4];
    GLfloat specular[4];
};

// Rovers and the shield: lit white, with a strong highlight.
constexpr FrontMaterial kShinyMaterial = {{0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {5, 5, 5, 1}};
// The terrain and the dust on it: grey, without highlights.
constexpr FrontMaterial kGroundMaterial = {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}};

void setFrontMaterial(const FrontMaterial& material);
