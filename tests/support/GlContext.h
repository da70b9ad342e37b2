// A GL context for tests that draw or create GL objects: one freeglut window per test
// process, created on first use. Needs an X display (scripts/test.sh provides Xvfb).
#pragma once

namespace testsupport {

// True once a context is current; false when there is no X display.
bool ensureGlContext();

}  // namespace testsupport

#define REQUIRE_GL() \
    ASSERT_TRUE(::testsupport::ensureGlContext()) << "this test needs an X display (scripts/test.sh starts Xvfb)"
