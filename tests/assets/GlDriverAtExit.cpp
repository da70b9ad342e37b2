// Leaves Mesa's software GL driver in a state the process can end in.
//
// At exit freeglut closes the X display, which flushes queued drawing and unloads the
// driver. Drawing flushed that late runs the driver's shader compiler after its static
// objects are gone (a crash), and allocations of an unloaded driver cannot be matched by
// the leak suppressions of scripts/lsan.supp. So before exit: finish all drawing and keep
// the driver loaded for good.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glx.h>  // after gtest: X11 defines None and Bool as macros

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

int pinDriver(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

class GlDriverAtExit : public testing::Environment {
public:
    void TearDown() override {
        if (!glXGetCurrentContext()) return;
        glFinish();
        dl_iterate_phdr(pinDriver, nullptr);
    }
};

const testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new GlDriverAtExit);

}  // namespace
