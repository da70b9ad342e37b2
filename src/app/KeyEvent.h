// One key as the keyboard toolkit reports it: a character key (case-sensitive 8-bit
// character, Escape is 27) or a special key (toolkit code: 1-12 for F1-F12, 100-103 the
// arrows, ...). Players and the menu keep KeyEvents as bindings and compare incoming
// events with `matches`; a character key never matches a special key, even when the
// numbers agree (character 3 is not F3).
#pragma once

#include <cstdint>

class KeyEvent {
public:
    // An unset binding: matches no key the keyboard can deliver.
    KeyEvent();
    explicit KeyEvent(int32_t code);
    explicit KeyEvent(char character);

    bool isSpecial() const { return special; }
    int32_t getCode() const { return special ? code : 0; }
    char getChar() const { return special ? '\0' : character; }

    // Called on a stored binding with the incoming event.
    bool matches(const KeyEvent& other) const;

private:
    bool special;
    bool unset;
    int32_t code;
    char character;
};
