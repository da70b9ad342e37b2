// Start and end of every test process: the environment it runs in, and what X and GL need.
//
// Start: Xvfb resets itself whenever its last client leaves, and a connection tried during
// the reset is refused, which makes freeglut end the process. Tests running side by side
// hit that window now and then, so the process connects first, retrying, and holds that
// connection until the end, which keeps the server from resetting under freeglut.
//
// End: freeglut closes the display at exit, which flushes queued drawing and unloads
// Mesa's software driver. Drawing flushed that late runs the driver's shader compiler after
// its static objects are gone (a crash), and the allocations of an unloaded driver escape
// the leak suppressions of scripts/lsan.supp. So all drawing is finished before exit and
// the driver stays loaded for good.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glx.h>  // after gtest: X11 defines None and Bool as macros

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);

int pinDriver(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

class GlTestEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Tests never wait for a click on a message box, and play sound on OpenAL Soft's
        // silent device unless the test program routes the output itself (ALSOFT_CONF).
        setenv("ROVER_RUMBLE_NO_DIALOGS", "1", 1);
        if (!std::getenv("ALSOFT_CONF")) setenv("ALSOFT_DRIVERS", "null", 0);
        const char* name = std::getenv("DISPLAY");
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        if (!name || !*name || !x11) return;
        auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        for (int attempt = 0; open && !display && attempt < 100; ++attempt) {
            display = open(name);
            if (!display) usleep(50000);
        }
    }

    void TearDown() override {
        if (glXGetCurrentContext()) {
            glFinish();
            dl_iterate_phdr(pinDriver, nullptr);
        }
        if (display && close) close(display);
    }

private:
    void* display = nullptr;
    CloseDisplay close = nullptr;
};

const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new GlTestEnvironment);

}  // namespace
