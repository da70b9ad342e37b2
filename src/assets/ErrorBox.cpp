/*
 * Shows an error as an SDL box only when dialogsAllowed agrees and the call succeeds; otherwise it
 * prints one flushed console line.
 */
#include "assets/ErrorBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool dialogsAllowed() {
    const char* display = std::getenv("DISPLAY");
    return display && *display && !std::getenv("ROVER_RUMBLE_NO_DIALOGS");
}

}  // namespace

void showErrorBox(const char* text, const char* caption) {
    // Null strings become empty so both the box and printf get valid text.
    if (!text) text = "";
    if (!caption) caption = "";
    if (dialogsAllowed() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0) {
        return;
    }
    std::printf("%s: %s\n", caption, text);
    std::fflush(stdout);
}
