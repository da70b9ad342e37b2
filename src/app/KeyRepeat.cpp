// Repeats of a held key dropped; see KeyRepeat.h.

#include "app/KeyRepeat.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>

#include <algorithm>

bool requestRepeatsAsPresses() {
    Display* display = glXGetCurrentDisplay();
    // Without a current GLX display nothing is asked, and repeats keep coming as release and press
    // pairs.
    if (!display) return false;
    Bool supported = False;
    // True only when X accepts the request and also reports detectable auto-repeat as supported.
    return XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
}

namespace {

bool same(const KeyEvent& a, const KeyEvent& b) { return a.matches(b); }

}  // namespace

bool HeldKeys::isHeld(const KeyEvent& key) const {
    return std::any_of(held.begin(), held.end(), [&](const KeyEvent& k) { return same(k, key); });
}

bool HeldKeys::press(const KeyEvent& key) {
    // Because of this check, each key appears in held at most once.
    if (isHeld(key)) return false;
    held.push_back(key);
    return true;
}

void HeldKeys::release(const KeyEvent& key) {
    const auto before = held.size();
    held.erase(std::remove_if(held.begin(), held.end(), [&](const KeyEvent& k) { return same(k, key); }), held.end());
    // Nothing matched a released character: every held character is dropped, while held special
    // keys stay held.
    if (held.size() == before && !key.isSpecial()) {
        held.erase(std::remove_if(held.begin(), held.end(), [](const KeyEvent& k) { return !k.isSpecial(); }),
                   held.end());
    }
}
