// An off-screen framebuffer with colour (RGBA8) and depth (24 bits), bound for drawing and
// reading while the object lives, so a test draws at a size of its own whatever the test
// window's size. The window's framebuffer is bound again when the object goes.
#pragma once

#include <GL/glew.h>

namespace testsupport {

class FrameTarget {
public:
    FrameTarget(int width, int height);
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

private:
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};  // colour, depth
};

}  // namespace testsupport
