// A held key is one press and one release, however long it is held.
//
// The X server repeats a held key (after about 0.6 s, some 25 times a second) as release
// and press pairs. The toolkit drops such a pair only when the key still reads as down at
// the moment it handles the pair; a game that handles its events a frame late sees the
// last pair after the real release and delivers it, so a long hold of the item key used
// a second item. The shell therefore asks X to repeat with presses alone (XKB's detectable
// auto-repeat, for this client only) and HeldKeys drops a press of a key that is already
// down.
#pragma once

#include "app/KeyEvent.h"

#include <vector>

// True when X now sends repeats of a held key as presses without releases.
bool requestRepeatsAsPresses();

class HeldKeys {
public:
    // True for a new press, false for a repeat of a key still held.
    bool press(const KeyEvent& key);
    // The key is up. A character released under other modifiers than it was pressed with
    // ('+' pressed with Shift, '=' released without) matches no held key: then every held
    // character is let go, so none stays held for good.
    void release(const KeyEvent& key);
    bool isHeld(const KeyEvent& key) const;

private:
    std::vector<KeyEvent> held;
};
