/*
 * Checks three small input pieces apart from the window toolkit: whether a key binding matches an
 * event, where a character and a special code are different kinds even with the same number; a
 * FrameClock driven by a fake time function; and HeldKeys, which counts only the first press of a
 * key until it is released. Each test builds its objects fresh, apart from the FrameClock tests,
 * which share the global fake time.
 */
#include "app/FrameClock.h"
#include "app/KeyEvent.h"
#include "app/KeyRepeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table: the bound key, the incoming event, and whether binding.matches(event) must
// be true; what labels a failing row.
struct MatchCase {
    const char* what;
    KeyEvent binding;
    KeyEvent event;
    bool matches;
};

TEST(KeyEvent, MatchingTable) {
    const MatchCase cases[] = {
        {"same character", KeyEvent('a'), KeyEvent('a'), true},
        {"case differs", KeyEvent('a'), KeyEvent('A'), false},
        {"same special code", KeyEvent(int32_t{101}), KeyEvent(int32_t{101}), true},
        {"other special code", KeyEvent(int32_t{101}), KeyEvent(int32_t{100}), false},
        {"character 3 vs F3", KeyEvent(static_cast<char>(3)), KeyEvent(int32_t{3}), false},
        {"F3 vs character 3", KeyEvent(int32_t{3}), KeyEvent(static_cast<char>(3)), false},
        {"escape", KeyEvent(static_cast<char>(27)), KeyEvent(static_cast<char>(27)), true},
        {"unset binding vs NUL character", KeyEvent(), KeyEvent('\0'), false},
        {"unset binding vs special 0", KeyEvent(), KeyEvent(int32_t{0}), false},
        {"unset binding vs unset", KeyEvent(), KeyEvent(), false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(c.binding.matches(c.event), c.matches) << c.what;
    }
}

TEST(KeyEvent, AccessorsOfTheOtherKindAreZero) {
    KeyEvent special(int32_t{7});
    KeyEvent character('w');
    EXPECT_TRUE(special.isSpecial());
    EXPECT_EQ(special.getCode(), 7);
    EXPECT_EQ(special.getChar(), '\0');
    EXPECT_FALSE(character.isSpecial());
    EXPECT_EQ(character.getChar(), 'w');
    EXPECT_EQ(character.getCode(), 0);
}

// FrameClock takes a plain function pointer, so the fake time lives in this global; each test sets
// it before building or ticking its clock.
int32_t fakeNow = 0;
int32_t fakeClock() { return fakeNow; }

TEST(FrameClock, TicksAgainstAFakeClock) {
    fakeNow = 1000;
    FrameClock clock(&fakeClock);
    // Before any reset the clock reports 0 even though the fake time is already 1000.
    EXPECT_EQ(clock.getTime(), 0);
    EXPECT_EQ(clock.getFrameTime(), 0);

    clock.reset();
    EXPECT_EQ(clock.getTime(), 1000);
    EXPECT_EQ(clock.getFrameTime(), 0);

    fakeNow = 1016;
    clock.tick();
    EXPECT_EQ(clock.getFrameTime(), 16);
    EXPECT_EQ(clock.getTime(), 1016);

    clock.tick();  // no time passed
    EXPECT_EQ(clock.getFrameTime(), 0);
    EXPECT_EQ(clock.getTime(), 1016);

    fakeNow = 1100;
    // The last tick measured no time passing, so the frame time carried over here is 0.
    clock.reset();  // frame time is kept
    EXPECT_EQ(clock.getFrameTime(), 0);
    EXPECT_EQ(clock.getTime(), 1100);
}

TEST(FrameClock, FirstTickWithoutResetCountsFromZero) {
    fakeNow = 5000;
    FrameClock clock(&fakeClock);
    // With no reset the start is 0, so the first tick counts the whole 5000 of the fake time as
    // one frame.
    clock.tick();
    EXPECT_EQ(clock.getFrameTime(), 5000);
}

// Repeats of a held key come as presses alone: only the first press of a key that is up
// counts. A character released under other modifiers lets every held character go.
TEST(HeldKeys, OnlyTheFirstPressOfAHeldKeyCounts) {
    struct Step {
        bool press;
        KeyEvent key;
        bool counts;  // for presses
    };
    const KeyEvent up(static_cast<int32_t>(101)), f3(static_cast<int32_t>(3)), w('w'), three('\3'), plus('+'),
        equals('=');
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"held and repeated",
         {{true, w, true}, {true, w, false}, {true, w, false}, {false, w, false}, {true, w, true}}},
        {"two keys held, the later one repeats",
         {{true, up, true}, {true, w, true}, {true, w, false}, {false, w, false}, {true, up, false}, {true, w, true}}},
        {"character 3 is not F3", {{true, f3, true}, {true, three, true}, {true, f3, false}, {true, three, false}}},
        {"pressed as +, released as =",
         {{true, plus, true}, {true, up, true}, {false, equals, false}, {true, plus, true}, {true, up, false}}},
    };
    for (const auto& c : cases) {
        HeldKeys held;
        std::string got, want;
        for (const Step& s : c.steps) {
            if (!s.press) {
                held.release(s.key);
                continue;
            }
            // Only presses add a digit, so a case's result reads like "11001" and a failure shows
            // which press went wrong.
            got += held.press(s.key) ? '1' : '0';
            want += s.counts ? '1' : '0';
        }
        EXPECT_EQ(got, want) << c.name;
    }
}

}  // namespace
