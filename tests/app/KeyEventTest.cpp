#include "app/FrameClock.h"
#include "app/KeyEvent.h"

#include <gtest/gtest.h>

namespace {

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

int32_t fakeNow = 0;
int32_t fakeClock() { return fakeNow; }

TEST(FrameClock, TicksAgainstAFakeClock) {
    fakeNow = 1000;
    FrameClock clock(&fakeClock);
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
    clock.reset();  // frame time is kept
    EXPECT_EQ(clock.getFrameTime(), 0);
    EXPECT_EQ(clock.getTime(), 1100);
}

TEST(FrameClock, FirstTickWithoutResetCountsFromZero) {
    fakeNow = 5000;
    FrameClock clock(&fakeClock);
    clock.tick();
    EXPECT_EQ(clock.getFrameTime(), 5000);
}

}  // namespace
