// The shell's pieces inside the test process: the GL error report, the global keys acting
// through the real callbacks, the GLSL message, where the data is found, and the GLX
// extension lookup behind vsync.
#include "app/App.h"
#include "app/DataLocation.h"
#include "app/GlErrorReport.h"
#include "app/Vsync.h"
#include "game/Game.h"
#include "menu/Menu.h"

#include "support/GlContext.h"
#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>

#include <unistd.h>

namespace {

using testsupport::ScopedWorkingDir;
using testsupport::TempDir;

using testsupport::printedBy;

// ---------------------------------------------------------------- GL error report

struct ErrorCase {
    GLenum code;
    const char* printed;
};

TEST(GlErrorReport, PrintsTheSixClassicCodes) {
    const ErrorCase cases[] = {
        {GL_INVALID_ENUM, "GL_INVALID_ENUM\n"},
        {GL_INVALID_VALUE, "GL_INVALID_VALUE\n"},
        {GL_INVALID_OPERATION, "GGL_INVALID_OPERATION\n"},
        {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW\n"},
        {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW\n"},
        {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY\n"},
        {GL_NO_ERROR, ""},
        {GL_INVALID_FRAMEBUFFER_OPERATION, ""},
        {0x8031 /* GL_TABLE_TOO_LARGE */, ""},
    };
    for (const ErrorCase& c : cases) {
        static GLenum next;
        next = c.code;
        EXPECT_EQ(printedBy([] { reportGlError([] { return next; }); }), c.printed) << c.code;
    }
}

// A driver with one flag per error kind holds both errors of a frame; the report hands
// them out one per call.
std::deque<GLenum> pending;
int fetches = 0;
GLenum fetchPending() {
    ++fetches;
    if (pending.empty()) return GL_NO_ERROR;
    const GLenum code = pending.front();
    pending.pop_front();
    return code;
}

TEST(GlErrorReport, TwoErrorsOfOneFrameComeOutOnTwoCalls) {
    pending = {GL_INVALID_ENUM, GL_INVALID_OPERATION};
    fetches = 0;
    EXPECT_EQ(printedBy([] { reportGlError(&fetchPending); }), "GL_INVALID_ENUM\n");
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(printedBy([] { reportGlError(&fetchPending); }), "GGL_INVALID_OPERATION\n");
    EXPECT_EQ(printedBy([] { reportGlError(&fetchPending); }), "");
    EXPECT_EQ(fetches, 3);
}

// The idle callback reports what the real driver holds. (Mesa keeps only the first error
// until it is fetched, so one error per frame is what can be raised here.)
TEST(GlErrorReport, IdleReportsARealDriverError) {
    REQUIRE_GL();
    shell.game.reset();
    shell.mode = AppMode::InMenu;
    if (!shell.menu) openMenu();
    while (glGetError() != GL_NO_ERROR) {}
    glEnable(0x1234);
    EXPECT_EQ(printedBy(onIdle), "GL_INVALID_ENUM\n");
    EXPECT_EQ(printedBy(onIdle), "");
    glBegin(GL_TRIANGLES);
    glGetError();  // inside glBegin/glEnd: itself an error
    glEnd();
    EXPECT_EQ(printedBy(onIdle), "GGL_INVALID_OPERATION\n");
    EXPECT_EQ(printedBy(onIdle), "");
}

// ---------------------------------------------------------------- global keys

std::vector<float> light0Ambient() {
    std::vector<float> v(4);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, v.data());
    return v;
}

GLint polygonModeFront() {
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0];
}

class ShellKeys : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        shell.game.reset();
        shell.mode = AppMode::InMenu;
        shell.renderSettings.init();
        if (!shell.menu) openMenu();
    }
};

TEST_F(ShellKeys, PlusAndMinusActOnRelease) {
    onKeyboard('+', 0, 0);
    EXPECT_FLOAT_EQ(light0Ambient()[0], 0.4f) << "a press does nothing";
    onKeyboardUp('+', 0, 0);
    EXPECT_FLOAT_EQ(light0Ambient()[0], 0.8f);
    onKeyboardUp('+', 0, 0);
    onKeyboardUp('+', 0, 0);
    EXPECT_FLOAT_EQ(light0Ambient()[0], 3.2f);
    onKeyboardUp('-', 0, 0);
    EXPECT_FLOAT_EQ(light0Ambient()[0], 1.6f);
    shell.renderSettings.init();  // as on the return to the menu
    EXPECT_FLOAT_EQ(light0Ambient()[0], 0.4f);
}

TEST_F(ShellKeys, F3TogglesWireframeOnRelease) {
    onSpecial(GLUT_KEY_F3, 0, 0);
    EXPECT_EQ(polygonModeFront(), GL_FILL);
    onSpecialUp(GLUT_KEY_F3, 0, 0);
    EXPECT_EQ(polygonModeFront(), GL_LINE);
    onSpecialUp(GLUT_KEY_F3, 0, 0);
    EXPECT_EQ(polygonModeFront(), GL_FILL);
}

// The match keys and other keys change nothing in the menu; character 3 is not F3.
TEST_F(ShellKeys, OtherKeysLeaveTheSettingsAlone) {
    for (int key : {'b', 'v', 'a', '=', '\3'}) onKeyboardUp(static_cast<unsigned char>(key), 0, 0);
    for (int key : {GLUT_KEY_F7, GLUT_KEY_F9, GLUT_KEY_UP, GLUT_KEY_F4}) onSpecialUp(key, 0, 0);
    EXPECT_FLOAT_EQ(light0Ambient()[0], 0.4f);
    EXPECT_EQ(polygonModeFront(), GL_FILL);
}

// In the menu "b", "v", F7 and F9 are ordinary keys: pressed, they leave the title.
TEST_F(ShellKeys, MatchKeysReachTheMenuAsOrdinaryKeys) {
    const std::function<void()> presses[] = {[] { onKeyboard('b', 0, 0); }, [] { onKeyboard('v', 0, 0); },
                                             [] { onSpecial(GLUT_KEY_F7, 0, 0); },
                                             [] { onSpecial(GLUT_KEY_F9, 0, 0); }};
    for (const auto& press : presses) {
        shell.menu.reset();
        openMenu();
        for (int i = 0; i < Menu::kCountdown; ++i) shell.menu->update();
        press();
        EXPECT_EQ(shell.menu->getState(), MapSelect);
    }
}

TEST_F(ShellKeys, ReshapeSetsTheWindowSize) {
    onReshape(640, 480);
    EXPECT_EQ(shell.renderSettings.getWidth(), 640);
    EXPECT_EQ(shell.renderSettings.getHeight(), 480);
}

TEST_F(ShellKeys, GlslMessageAndShaderSwitch) {
    EXPECT_EQ(printedBy([] { reportGlslSupport(true); }), "Ready for GLSL\n");
    shell.renderSettings.init();
    EXPECT_TRUE(shell.renderSettings.useShaders());  // data/detail.opt asks for them

    EXPECT_EQ(printedBy([] { reportGlslSupport(false); }), "No GLSL support\n");
    EXPECT_FALSE(shell.renderSettings.useShaders());
    shell.renderSettings.init();
    EXPECT_FALSE(shell.renderSettings.useShaders()) << "a later init must keep shaders off";
    shell.renderSettings.setShaders(true);
}

// ---------------------------------------------------------------- data location

// Only a data/ with the game's display.opt counts: a player's own ~/data is not the game's.
TEST(DataLocation, FirstFolderHoldingTheGamesDataWins) {
    TempDir a, b, c, other;
    b.write("data/display.opt", "");
    c.write("data/display.opt", "");
    a.write("data", "a file, not a folder");
    other.write("data/photos.txt", "someone else's data folder");
    EXPECT_EQ(findDataHome({a.path(), other.path(), b.path(), c.path()}), b.path());
    EXPECT_EQ(findDataHome({"", c.path(), b.path()}), c.path());
    EXPECT_EQ(findDataHome({a.path()}), "");
    EXPECT_EQ(findDataHome({other.path()}), "");
    EXPECT_EQ(findDataHome({}), "");
}

TEST(DataLocation, CurrentFolderComesFirstThenTheProgramTheInstalledPlaceAndTheSourceTree) {
    const std::vector<std::string> candidates = dataHomeCandidates();
    const std::filesystem::path program(ROVER_TEST_BINARY_DIR);
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates[0], ".");
    EXPECT_EQ(candidates[1], program.string());
    EXPECT_EQ(candidates[2], program.parent_path().string());
    EXPECT_EQ(candidates[3], (program.parent_path() / "share" / "rover-rumble").string());
    EXPECT_EQ(candidates[4], ROVER_RUMBLE_SOURCE_DIR);

    TempDir here;
    here.write("data/display.opt", "");
    ScopedWorkingDir inside(here.path());
    enterDataHome();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(here.path()));
}

TEST(DataLocation, MovesIntoTheFolderThatHoldsData) {
    TempDir empty, home;
    home.write("data/display.opt", "");
    ScopedWorkingDir inside(empty.path());
    enterDataHome({".", home.path()});
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(home.path()));
}

// The message goes to the console (stdout); the child sends it to stderr for the check.
TEST(DataLocationDeathTest, NoDataAnywhereExitsWithStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            enterDataHome({"/nonexistent/rover-rumble"});
        },
        testing::ExitedWithCode(2), "cannot find its data folder(.|\n)*/nonexistent/rover-rumble");
}

// ---------------------------------------------------------------- vsync

TEST(Vsync, ExtensionNamesMatchWholeWords) {
    const char* list = "GLX_ARB_multisample GLX_EXT_swap_control_tear GLX_MESA_swap_control";
    EXPECT_TRUE(hasGlxExtension(list, "GLX_MESA_swap_control"));
    EXPECT_TRUE(hasGlxExtension(list, "GLX_ARB_multisample"));
    EXPECT_FALSE(hasGlxExtension(list, "GLX_EXT_swap_control"));
    EXPECT_FALSE(hasGlxExtension(list, "GLX_SGI_swap_control"));
    EXPECT_FALSE(hasGlxExtension("GLX_EXT_swap_control", "EXT_swap_control"));
    EXPECT_FALSE(hasGlxExtension(nullptr, "GLX_EXT_swap_control"));
    EXPECT_FALSE(hasGlxExtension("", "GLX_EXT_swap_control"));
}

}  // namespace
