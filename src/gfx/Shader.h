// GLSL programs from a .shader file: an option file with two text entries, "vertex shader"
// and "fragment shader", each the complete source. Compile and link problems are not
// fatal: the driver's logs go to the console and the handle comes back all the same.
#pragma once

#include <GL/glew.h>

// Compiles both sources, links them into a program and returns it (not bound, not checked).
GLhandleARB loadShaderProgram(const char* fileName);
// The same with the fragment source taken from another key of the file: a variant of the
// program that shares its vertex shader.
GLhandleARB loadShaderProgram(const char* fileName, const char* fragmentKey);

// Prints the info log of a shader or program object, if it has one.
void printInfoLog(GLhandleARB object);
