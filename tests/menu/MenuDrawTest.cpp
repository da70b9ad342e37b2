// The menu's screens drawn into an off-screen target of the window's size, with plain
// coloured pictures in place of the shipped ones so that every rectangle can be found by
// its colour. Transparent pictures let the previews show through.
#include "MenuFolder.h"

#include "gfx/RenderSettings.h"
#include "menu/Menu.h"

#include "support/FrameTarget.h"
#include "support/GlContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using menutest::MenuFolder;
using menutest::Rgba;

// The two players' action keys; the draw tests press them to leave the title and map screens and
// to confirm rovers.
const KeyEvent kAction0(int32_t{105}), kAction1(' ');
// Magenta is used by none of the pictures written in SetUp, so any pixel of another colour after a
// frame was written by the menu; drawnArea relies on this.
const Rgba kClear = {255, 0, 255, 255};
// Used for the map and rover-screen pictures so that whatever the menu draws behind them stays
// visible.
const Rgba kTransparent = {0, 0, 0, 0};
// Each picture gets its own colour, so a sampled pixel tells which picture covers that spot.
const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};
const Rgba kYellow = {255, 255, 0, 255}, kGrey = {64, 64, 64, 255};

// The off-screen target of a menu test (bound while the object lives) and its pixels, read back.
class Target {
public:
    // Members are initialised in declaration order (width, height, pixels, frame), so frame is
    // built from sizes that are already set.
    Target(int width, int height) : width(width), height(height), frame(width, height) {}
    // Tests assert this before drawing, because a target that is not complete would make every
    // read-back meaningless.
    bool complete() const { return frame.complete(); }

    // Read-back fills a copy of width * height * 4 bytes in RGBA order, rows from the bottom as
    // glReadPixels returns them from (0, 0); pack alignment 1 keeps the rows tightly packed,
    // matching the stride that at() and changedPixels assume.
    void read() {
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Reads the copy taken by the last read(), not the live target; y counts from the bottom and
    // there is no bounds check, so x and y must lie inside the target.
    Rgba at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Unlike at(), this queries the depth buffer of the currently bound framebuffer at the moment
    // of the call.
    float depthAt(int x, int y) const {
        float depth = 0;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    // Left public so the helpers and tests can use the size and keep copies of the pixels, as
    // AConfirmedRoverStandsStillWhileTheOtherTurns does.
    int width, height;
    std::vector<unsigned char> pixels;

private:
    testsupport::FrameTarget frame;
};

// Alpha is ignored, so a pixel matches a colour whatever alpha the target stored for it.
bool same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Integer halves, e.g. the rectangle {317, 195, 51, 53} is sampled at (342, 221).
Rgba centreOf(const Target& target, const MenuRect& r) { return target.at(r.x + r.width / 2, r.y + r.height / 2); }

// The smallest rectangle holding every pixel that is not the clear colour; width 0 if none.
MenuRect drawnArea(const Target& target) {
    // Starting the minima at the far edges and the maxima at -1 lets the first drawn pixel set all
    // four; e.g. if only (3, 5) is drawn, the result is {3, 5, 1, 1}, with y as the bottom row.
    int left = target.width, bottom = target.height, right = -1, top = -1;
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            if (same(target.at(x, y), kClear)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    // right stays -1 only when every pixel was the clear colour.
    if (right < 0) return {0, 0, 0, 0};
    return {left, bottom, right - left + 1, top - bottom + 1};
}

// Differences between two frames inside a rectangle.
int changedPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width,
                  const MenuRect& r) {
    // Counts the pixels in r whose RGB differs, ignoring alpha; both frames must have the given
    // row width and r must lie inside them.
    int changed = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            // Same byte index as Target::at.
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++changed;
        }
    }
    return changed;
}

// The fake clock that the menu reads through testClock; tests set it before update() to choose the
// rover's turning angle.
int32_t now = 0;
int32_t testClock() { return now; }

class MenuDraw : public testing::Test {
protected:
    // The pictures are written before the folder is entered and the menu is built, so the menu
    // built afterwards finds these coloured replacements.
    void SetUp() override {
        REQUIRE_GL();
        folder.writePicture("title.tga", kYellow);
        folder.writePicture("menuterrain.tga", kTransparent);
        folder.writePicture("menurover.tga", kGrey);
        folder.writePicture("menuroverscreen.tga", kTransparent);
        folder.writePicture("menuplayer.tga", kBlue);
        folder.writePicture("menuno1.tga", kRed);
        folder.writePicture("menuno2.tga", kGreen);
        folder.enter();
        settings.init();
        // Each test starts with the clock at 0, whatever an earlier test left in it.
        now = 0;
        menu = std::make_unique<Menu>(settings, &testClock);
    }
    void TearDown() override {
        // The menu is destroyed while its folder is still current, and only then is the folder
        // left.
        menu.reset();
        folder.leave();
    }

    void toMapScreen() {
        // kCountdown updates end the title's countdown, so the following press leaves the title
        // for the map screen.
        for (int i = 0; i < Menu::kCountdown; ++i) menu->update();
        menu->keyEvent(kAction0, true);
    }
    void toRoverScreen() {
        toMapScreen();
        // On the map screen the action key confirms the map; a failing ASSERT here only returns
        // from this helper, not from the calling test.
        menu->keyEvent(kAction0, true);
        ASSERT_EQ(menu->getState(), RoverSelect);
    }

    // One frame as the shell draws it: cleared colour and depth, then the menu.
    void frame(Target& target, float clearDepth = 1) {
        // The window size is set on every frame, so the menu lays itself out for the size of this
        // target.
        settings.setWindowSize(target.width, target.height);
        glClearColor(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1);
        // A caller can clear the depth buffer to another value (0 in the depth test); the clear
        // depth is then put back to 1 so later clears use the usual value.
        glClearDepth(clearDepth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1);
        menu->draw();
        // The drawing is finished before the pixels are copied out.
        glFinish();
        target.read();
    }

    MenuFolder folder;
    RenderSettings settings;
    std::unique_ptr<Menu> menu;
};

// ---------------------------------------------------------------- layout

TEST(MenuLayout, MapPreviewIsDesignedOn1024By768AndStretchedWithTheWindow) {
    // x and width scale with the window's width over 1024, y and height with its height over 768,
    // truncated: at 800x600, 700 * 800 / 1024 = 546.875 gives 546; at 640x960, 150 * 960 / 768 =
    // 187.5 gives 187.
    const struct {
        int width, height;
        MenuRect rect;
    } cases[] = {
        {1024, 768, {250, 150, 700, 350}},
        {800, 600, {195, 117, 546, 273}},
        {2048, 768, {500, 150, 1400, 350}},
        {640, 960, {156, 187, 437, 437}},
    };
    for (const auto& c : cases) {
        const MenuRect r = Menu::mapPreviewRect(c.width, c.height);
        EXPECT_EQ(r.x, c.rect.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.rect.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.width, c.rect.width) << c.width << "x" << c.height;
        EXPECT_EQ(r.height, c.rect.height) << c.width << "x" << c.height;
    }
}

// Row height r = 0.7 H / 2; row i starts at 0.15 H + i r.
TEST(MenuLayout, RoverRowsOnTwoWindowSizes) {
    // The expected values fit these fractions: at 800x600 r = 210 and row 0 starts at 90, so the
    // frame is at y 90 with height 189 (0.9 r), and the label and number are at y 153 (start + 0.3
    // r) with height 42 (0.2 r); across, the label is at 0.1 W and 0.2 W wide, the number at 0.31
    // W and 0.05 W wide, and the frame at 0.4 W and 0.5 W wide, all truncated.
    const struct {
        int width, height, row;
        MenuRect label, number, frame;
    } cases[] = {
        {1024, 768, 0, {102, 195, 204, 53}, {317, 195, 51, 53}, {409, 115, 512, 241}},
        {1024, 768, 1, {102, 464, 204, 53}, {317, 464, 51, 53}, {409, 384, 512, 241}},
        {800, 600, 0, {80, 153, 160, 42}, {248, 153, 40, 42}, {320, 90, 400, 189}},
        {800, 600, 1, {80, 363, 160, 42}, {248, 363, 40, 42}, {320, 300, 400, 189}},
    };
    auto expectRect = [](const MenuRect& got, const MenuRect& want, const char* what, int row) {
        EXPECT_EQ(got.x, want.x) << what << row;
        EXPECT_EQ(got.y, want.y) << what << row;
        EXPECT_EQ(got.width, want.width) << what << row;
        EXPECT_EQ(got.height, want.height) << what << row;
    };
    for (const auto& c : cases) {
        // Two rows are laid out; row 0 has the smaller y, so it is the lower one in window
        // coordinates.
        const Menu::RoverRow row = Menu::roverRow(c.width, c.height, 2, c.row);
        expectRect(row.label, c.label, "label", c.row);
        expectRect(row.number, c.number, "number", c.row);
        expectRect(row.frame, c.frame, "frame", c.row);
    }
}

// ---------------------------------------------------------------- screens

TEST_F(MenuDraw, TitleFillsTheWindowWithItsPictureAndFinishedDrawsNothing) {
    // An odd window size checks that the title picture is stretched to the whole window, not to a
    // fixed design size.
    Target target(320, 200);
    ASSERT_TRUE(target.complete());
    frame(target);
    const MenuRect all = drawnArea(target);
    EXPECT_EQ(all.width, 320);
    EXPECT_EQ(all.height, 200);
    // The window is sampled every 17 rows and 13 columns rather than at every pixel.
    for (int y = 0; y < 200; y += 17)
        for (int x = 0; x < 320; x += 13) ASSERT_TRUE(same(target.at(x, y), kYellow)) << x << "," << y;

    toRoverScreen();
    // Player 0's action confirms its rover, and player 1's action then confirms the second one,
    // which finishes the menu.
    menu->keyEvent(kAction0, true);
    menu->keyEvent(kAction1, true);
    ASSERT_EQ(menu->getState(), Finished);
    frame(target);
    EXPECT_EQ(drawnArea(target).width, 0) << "the finished menu drew something";
}

// Behind a transparent picture only the preview is drawn: everything not the clear colour
// lies in the preview's viewport, and the terrain reaches across it.
TEST_F(MenuDraw, MapPreviewFillsItsViewportAndScalesWithTheWindow) {
    // One menu is drawn at three sizes in turn; frame() resizes the window each time, so the
    // preview must follow the size.
    toMapScreen();
    for (const auto& size : {std::pair<int, int>{1024, 768}, {800, 600}, {1280, 600}}) {
        Target target(size.first, size.second);
        ASSERT_TRUE(target.complete());
        frame(target);
        const MenuRect want = Menu::mapPreviewRect(size.first, size.second);
        const MenuRect got = drawnArea(target);
        ASSERT_GT(got.width, 0) << size.first;
        EXPECT_GE(got.x, want.x) << size.first;
        EXPECT_GE(got.y, want.y) << size.first;
        EXPECT_LE(got.x + got.width, want.x + want.width) << size.first;
        EXPECT_LE(got.y + got.height, want.y + want.height) << size.first;
        // The terrain must span at least 90% of the viewport's width and half its height; e.g. at
        // 1024x768 that is 630 of 700 pixels across and 175 of 350 up.
        EXPECT_GE(got.width, want.width * 9 / 10) << size.first;
        EXPECT_GE(got.height, want.height / 2) << size.first;
    }
}

TEST_F(MenuDraw, AnOpaqueMapPictureCoversThePreview) {
    // The picture is rewritten and the menu is built again, so the replacement menu loads the
    // opaque grey version instead of the transparent one.
    folder.writePicture("menuterrain.tga", kGrey);
    menu = std::make_unique<Menu>(settings, &testClock);
    toMapScreen();
    Target target(400, 300);
    frame(target);
    // Grey at every sampled pixel shows that the picture drawn over the preview hides the terrain
    // completely.
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 7) ASSERT_TRUE(same(target.at(x, y), kGrey)) << x << "," << y;
}

TEST_F(MenuDraw, RoverRowsShowPlayerZeroOnTopWithNumberOne) {
    toRoverScreen();
    for (const auto& size : {std::pair<int, int>{1024, 768}, {800, 600}}) {
        Target target(size.first, size.second);
        frame(target);
        // Row 1 is the upper row, where player 0 is expected, and row 0 the lower one, where
        // player 1 is expected; red and green are the number pictures and blue is the label
        // picture.
        const Menu::RoverRow bottom = Menu::roverRow(size.first, size.second, 2, 0);
        const Menu::RoverRow top = Menu::roverRow(size.first, size.second, 2, 1);
        EXPECT_TRUE(same(centreOf(target, top.number), kRed)) << "player 0's number 1 on the upper row";
        EXPECT_TRUE(same(centreOf(target, bottom.number), kGreen)) << "player 1's number 2 on the lower row";
        EXPECT_TRUE(same(centreOf(target, top.label), kBlue));
        EXPECT_TRUE(same(centreOf(target, bottom.label), kBlue));
        // The opaque grey rover picture lies under everything else, so a pixel near the corner
        // shows it.
        EXPECT_TRUE(same(target.at(2, 2), kGrey)) << "the rover screen picture fills the window";
        // A rover stands in the middle of each frame.
        EXPECT_FALSE(same(centreOf(target, top.frame), kGrey));
        EXPECT_FALSE(same(centreOf(target, bottom.frame), kGrey));
    }
}

// With the depth buffer cleared to the nearest value a depth-tested rectangle could not
// appear; the rectangles do, and they leave the depth buffer as it was cleared.
TEST_F(MenuDraw, RoverScreenRectanglesIgnoreAndKeepTheDepthBuffer) {
    toRoverScreen();
    Target target(1024, 768);
    // Cleared to the nearest depth, so the number and label can only show if they are drawn
    // without the depth test.
    frame(target, 0.0f);
    const Menu::RoverRow top = Menu::roverRow(1024, 768, 2, 1);
    EXPECT_TRUE(same(centreOf(target, top.number), kRed));
    EXPECT_TRUE(same(centreOf(target, top.label), kBlue));

    // A second frame cleared to 1 shows that the label and number wrote no depth, while the rover
    // in the frame did.
    frame(target, 1.0f);
    EXPECT_EQ(target.depthAt(top.label.x + 5, top.label.y + 5), 1.0f);
    EXPECT_EQ(target.depthAt(top.number.x + 5, top.number.y + 5), 1.0f);
    EXPECT_LT(target.depthAt(top.frame.x + top.frame.width / 2, top.frame.y + top.frame.height / 2), 1.0f)
        << "the rover in the frame is depth-tested";
}

TEST_F(MenuDraw, AConfirmedRoverStandsStillWhileTheOtherTurns) {
    toRoverScreen();
    // Only player 1's action is pressed, so only player 1 is confirmed and player 0 keeps
    // browsing.
    menu->keyEvent(kAction1, true);
    ASSERT_TRUE(menu->isConfirmed(1));
    Target target(640, 480);
    // At ten degrees per second, the clock going from 1000 to 5000 ms turns the unconfirmed rover
    // by 40 degrees between the two compared frames.
    now = 1000;
    menu->update();
    // The first frame inherits material state from before the menu; compare later ones.
    frame(target);
    frame(target);
    // The second frame is kept for comparison; the first one is not used, for the reason given
    // above.
    const std::vector<unsigned char> before = target.pixels;
    now = 5000;
    menu->update();
    frame(target);
    const MenuRect upper = Menu::roverRow(640, 480, 2, 1).frame;
    const MenuRect lower = Menu::roverRow(640, 480, 2, 0).frame;
    // The upper frame belongs to player 0, who is still choosing, and the lower one to the
    // confirmed player 1, whose frame must not change at all.
    EXPECT_GT(changedPixels(before, target.pixels, 640, upper), 100) << "player 0's rover did not turn";
    EXPECT_EQ(changedPixels(before, target.pixels, 640, lower), 0) << "player 1's confirmed rover turned";
}

// What each screen leaves behind for the next frame.
TEST_F(MenuDraw, EachScreenLeavesBlendingOffTexturingAndLightZeroOn) {
    Target target(640, 480);
    // Screens 0, 1 and 2 are the title, the map screen and the rover screen; before each frame the
    // test sets depth test, blending and texturing against the expected outcome, so the checks
    // show what draw() itself leaves behind.
    for (int screen = 0; screen < 3; ++screen) {
        if (screen == 1) toMapScreen();
        if (screen == 2) menu->keyEvent(kAction0, true);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        frame(target);
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << screen;
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << screen;
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0)) << screen;
        // Only the rover screen leaves depth testing on, and it leaves the viewport on the upper
        // rover frame; the other two screens leave the whole window.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), screen == 2) << screen;
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const MenuRect topFrame = Menu::roverRow(640, 480, 2, 1).frame;
        const MenuRect want = screen == 2 ? topFrame : MenuRect{0, 0, 640, 480};
        EXPECT_EQ(viewport[0], want.x) << screen;
        EXPECT_EQ(viewport[1], want.y) << screen;
        EXPECT_EQ(viewport[2], want.width) << screen;
        EXPECT_EQ(viewport[3], want.height) << screen;
    }
    // Depth testing is switched back on, because the earlier screens in this loop left it off.
    glEnable(GL_DEPTH_TEST);
}

}  // namespace
