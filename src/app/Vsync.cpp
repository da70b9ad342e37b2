// Swap interval 1 through whichever GLX swap-control extension the driver offers.

#include "app/Vsync.h"

#include <GL/glx.h>

#include <cstring>

// A name may also occur inside a longer name, so every occurrence is checked. One counts only when
// it starts at the beginning or after a blank, and ends at a blank or the string's end.
bool hasGlxExtension(const char* extensions, const char* name) {
    if (!extensions || !name || !*name) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

namespace {

template <typename Function>
Function lookUp(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

bool requestVsync() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // With no current context, there is nothing to set an interval on.
    if (!display || !drawable) return false;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));

    // The extensions are tried in the order EXT, MESA, SGI. The EXT call returns nothing, so it
    // counts as a success once it is made.
    if (hasGlxExtension(extensions, "GLX_EXT_swap_control")) {
        if (auto swapInterval = lookUp<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT")) {
            swapInterval(display, drawable, 1);
            return true;
        }
    }
    if (hasGlxExtension(extensions, "GLX_MESA_swap_control")) {
        if (auto swapInterval = lookUp<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA")) {
            return swapInterval(1) == 0;
        }
    }
    if (hasGlxExtension(extensions, "GLX_SGI_swap_control")) {
        if (auto swapInterval = lookUp<PFNGLXSWAPINTERVALSGIPROC>("glXSwapIntervalSGI")) {
            return swapInterval(1) == 0;
        }
    }
    return false;
}
