// A freeglut window with a current GL context and GLEW set up, for the programs around the
// game that draw without its shell: the tests, the benchmarks.
#pragma once

namespace devsupport {

// Opens a double-buffered RGBA window with a depth buffer, `width` x `height`, titled `name`.
// False, with nothing opened, when there is no X display (DISPLAY unset or empty).
bool openGlWindow(const char* name, int width, int height);

}  // namespace devsupport
