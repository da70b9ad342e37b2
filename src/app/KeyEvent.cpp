/*
 * Stores a key as either a character or a special code. Unused parts read as zero, and an unset
 * event matches nothing, not even another unset one.
 */
#include "app/KeyEvent.h"

KeyEvent::KeyEvent() : special(false), unset(true), code(0), character('\0') {}

KeyEvent::KeyEvent(int32_t specialCode) : special(true), unset(false), code(specialCode), character('\0') {}

KeyEvent::KeyEvent(char ch) : special(false), unset(false), code(0), character(ch) {}

bool KeyEvent::matches(const KeyEvent& other) const {
    if (unset || other.unset) return false;
    if (special) return other.isSpecial() && other.getCode() == code;
    return !other.isSpecial() && other.getChar() == character;
}
