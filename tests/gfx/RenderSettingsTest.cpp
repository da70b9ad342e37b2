// RenderSettings: the split-screen arithmetic on its own, then the GL state it leaves
// behind (viewport, projection, lights, polygon mode) read back from the real driver.
#include "gfx/RenderSettings.h"

#include "config/OptionFile.h"

#include "support/GlContext.h"
#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using testsupport::ScopedWorkingDir;
using testsupport::TempDir;

// One expected rectangle per player count and player index; the same table drives the pure
// arithmetic test and the test that reads GL_VIEWPORT back, so both check identical numbers.
struct ViewportCase {
    int players;
    int player;
    ViewportRect expected;
};

// With 800×600, one player gets the whole window at y = -1, two players get 800×300 halves with
// player 0 on top at y = 299, and three or four players get 400×300 quarters in reading order
// (left x = 0, right x = 400, top y = 299, bottom y = 0); with three, the bottom-right quarter has
// no player.
const ViewportCase kViewports[] = {
    {1, 0, {0, -1, 800, 600}},    {2, 0, {0, 299, 800, 300}}, {2, 1, {0, 0, 800, 300}},   {3, 0, {0, 299, 400, 300}},
    {3, 1, {400, 299, 400, 300}}, {3, 2, {0, 0, 400, 300}},   {4, 0, {0, 299, 400, 300}}, {4, 1, {400, 299, 400, 300}},
    {4, 2, {0, 0, 400, 300}},     {4, 3, {400, 0, 400, 300}},
};

// A fresh RenderSettings per case means no player count or size carries over; the viewport width
// and height getters must agree with the case's rectangle once setPlayerCount and viewportFor have
// run.
TEST(RenderSettings, ViewportsOnAn800By600Window) {
    for (const ViewportCase& c : kViewports) {
        RenderSettings settings;
        settings.setWindowSize(800, 600);
        settings.setPlayerCount(c.players);
        const ViewportRect r = settings.viewportFor(c.player);
        EXPECT_EQ(r.x, c.expected.x) << c.players << " players, player " << c.player;
        EXPECT_EQ(r.y, c.expected.y) << c.players << " players, player " << c.player;
        EXPECT_EQ(r.width, c.expected.width) << c.players << " players, player " << c.player;
        EXPECT_EQ(r.height, c.expected.height) << c.players << " players, player " << c.player;
        EXPECT_EQ(settings.getViewportWidth(), c.expected.width);
        EXPECT_EQ(settings.getViewportHeight(), c.expected.height);
    }
}

// Halves are truncated: 801 / 2 = 400 wide and 601 / 2 = 300 high. The spare pixel shifts the
// right column to x = 401 and the top row to y = 300, one more than the 400 and 299 of the 800×600
// table.
TEST(RenderSettings, OddWindowSizesUseIntegerDivision) {
    RenderSettings settings;
    settings.setWindowSize(801, 601);
    settings.setPlayerCount(4);
    const ViewportRect r = settings.viewportFor(3);
    EXPECT_EQ(r.x, 401);
    EXPECT_EQ(r.width, 400);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(settings.viewportFor(0).y, 300);
}

// An eye and look-at point, and the angle in degrees fieldOfView must return for them.
struct FovCase {
    float eye[3];
    float center[3];
    float degrees;
};

// Never below 1 degree: at 60 units the bare rule gives 0 (no picture), beyond it a
// negative angle (the picture upside down).
TEST(RenderSettings, FieldOfViewNarrowsWithDistanceAlongY) {
    // The values fit 30 − |Δy| / 2 clamped at 1. The first case has equal y, so x and z are
    // ignored and the angle is 30. Both orders of 0 and 20 give 20, 56 gives 2, and 58, 60 and 80
    // give 1.
    const FovCase cases[] = {
        {{0, 5, 3}, {10, 5, -4}, 30.0f}, {{0, 0, 0}, {0, 20, 0}, 20.0f}, {{0, 20, 0}, {0, 0, 0}, 20.0f},
        {{0, 0, 0}, {0, 56, 0}, 2.0f},   {{0, 0, 0}, {0, 58, 0}, 1.0f},  {{0, 0, 0}, {0, 60, 0}, 1.0f},
        {{0, 80, 0}, {0, 0, 0}, 1.0f},   {{0, 0, 0}, {0, 80, 0}, 1.0f},
    };
    // fieldOfView is static and needs no GL context.
    for (const FovCase& c : cases) {
        EXPECT_FLOAT_EQ(RenderSettings::fieldOfView(c.eye, c.center), c.degrees);
    }
}

// ---------------------------------------------------------------- GL state

std::vector<float> light(GLenum lightName, GLenum what) {
    // Four floats are always read. For scalar queries such as GL_SPOT_CUTOFF only [0] is written,
    // and the rest stay 0 from the vector's initialisation.
    std::vector<float> v(4);
    glGetLightfv(lightName, what, v.data());
    return v;
}

// Takes v by value, so the shared start colours are not changed.
std::vector<float> times(std::vector<float> v, float f) {
    for (float& x : v) x *= f;
    return v;
}

// Compares only as many entries as want holds, so got must be at least that long.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " [" << i << "]";
}

struct LightColour {
    GLenum light;
    GLenum what;
    std::vector<float> start;
};

// Built once on first use. Light 0's colours come first, then the same ambient, diffuse and
// specular for each of the four spot lights GL_LIGHT1 to GL_LIGHT4.
const std::vector<LightColour>& startColours() {
    static const std::vector<LightColour> colours = [] {
        std::vector<LightColour> c = {
            {GL_LIGHT0, GL_AMBIENT, {0.4f, 0.4f, 0.4f, 1}},
            {GL_LIGHT0, GL_DIFFUSE, {0.05f, 0.05f, 0.05f, 1}},
            {GL_LIGHT0, GL_SPECULAR, {0.5f, 0.5f, 0.5f, 0}},
        };
        for (GLenum spot : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4}) {
            c.push_back({spot, GL_AMBIENT, {0.1f, 0.1f, 0.1f, 1}});
            c.push_back({spot, GL_DIFFUSE, {1, 1, 0.7f, 1}});
            c.push_back({spot, GL_SPECULAR, {0.1f, 0.1f, 0.1f, 1}});
        }
        return c;
    }();
    return colours;
}

// Every component is scaled, alpha included: at factor 2 an alpha of 1 is expected as 2, while
// light 0's specular alpha of 0 stays 0.
void expectColoursScaledBy(float factor) {
    for (const LightColour& c : startColours()) {
        expectNear(light(c.light, c.what), times(c.start, factor), "light colour");
    }
}

// GL_POLYGON_MODE gives two values, front then back; only the front one is returned here.
GLint polygonModeFront() {
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0];
}

class RenderSettingsGl : public testing::Test {
protected:
    // Fill mode and an identity modelview are set before init, so each test starts from the same
    // GL state whatever the context held before.
    void SetUp() override {
        REQUIRE_GL();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        settings.init();
    }
    RenderSettings settings;
};

TEST_F(RenderSettingsGl, InitSetsTheFixedState) {
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    expectNear(std::vector<float>(clear, clear + 4), {0, 0, 0, 0}, "clear colour");
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_FLAT);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    for (GLenum on : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0}) EXPECT_TRUE(glIsEnabled(on)) << on;
    for (int p = 0; p < 4; ++p) {
        // Player p's spot is GL_LIGHT1 + p, and all four are left disabled by init.
        const GLenum spot = settings.getLight(p);
        EXPECT_EQ(spot, static_cast<GLenum>(GL_LIGHT1 + p));
        EXPECT_FALSE(glIsEnabled(spot));
        EXPECT_FLOAT_EQ(light(spot, GL_SPOT_CUTOFF)[0], 90.0f);
        EXPECT_FLOAT_EQ(light(spot, GL_SPOT_EXPONENT)[0], 6.0f);
    }
    expectColoursScaledBy(1.0f);
    // SetUp loaded the identity before init, so the eye-space position read back equals the world
    // position passed, with w = 0.
    expectNear(light(GL_LIGHT0, GL_POSITION), {2, 3, 1, 0}, "light 0 position");
    EXPECT_EQ(settings.getWidth(), 800);
    EXPECT_EQ(settings.getHeight(), 600);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderSettingsGl, SetViewportPassesThePlayersRectangle) {
    // Unlike the arithmetic test, one settings object is reused across all cases, so each
    // setPlayerCount must fully replace the previous layout.
    for (const ViewportCase& c : kViewports) {
        settings.setWindowSize(800, 600);
        settings.setPlayerCount(c.players);
        settings.setViewport(c.player);
        GLint v[4];
        glGetIntegerv(GL_VIEWPORT, v);
        EXPECT_EQ(v[0], c.expected.x) << c.players << " players, player " << c.player;
        EXPECT_EQ(v[1], c.expected.y) << c.players << " players, player " << c.player;
        EXPECT_EQ(v[2], c.expected.width) << c.players << " players, player " << c.player;
        EXPECT_EQ(v[3], c.expected.height) << c.players << " players, player " << c.player;
    }
}

// The projection matrix holds the angle (m[5] = 1 / tan(fovy / 2)) and the aspect
// (m[0] = m[5] / aspect); light 0 is passed again under the new view.
TEST_F(RenderSettingsGl, SetCameraProjectsAndKeepsLightZeroInTheWorld) {
    // Four players give a 400×300 viewport, hence the 4 : 3 aspect. Eye and centre are 20 apart in
    // y, so the angle rule gives 20 degrees.
    settings.setWindowSize(800, 600);
    settings.setPlayerCount(4);
    const float eye[3] = {1, -20, 8};
    const float center[3] = {1, 0, 0};
    const float up[3] = {0, 0, 1};
    settings.setCamera(eye, center, up);

    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Inverts m[5] = 1 / tan(fovy / 2) and converts radians to degrees.
    const double fovy = 2.0 * std::atan(1.0 / projection[5]) * 180.0 / M_PI;
    EXPECT_NEAR(fovy, 20.0, 1e-3);
    EXPECT_NEAR(projection[5] / projection[0], 400.0 / 300.0, 1e-4);

    GLfloat view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    // GL transforms a light position by the modelview current when it is passed. The expected
    // eye-space value is the view matrix (column-major, element row, k at view[k * 4 + row]) times
    // the world position (2, 3, 1, 0).
    std::vector<float> expected(4, 0.0f);
    const float world[4] = {2, 3, 1, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) expected[row] += view[k * 4 + row] * world[k];
    expectNear(light(GL_LIGHT0, GL_POSITION), expected, "light 0 in eye coordinates");
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(RenderSettingsGl, PlusTwiceAndMinusOnceDoubleEveryLight) {
    // 2 × 2 × 0.5 = 2, so every colour ends at twice its start value.
    settings.scaleLights(2.0f);
    settings.scaleLights(2.0f);
    settings.scaleLights(0.5f);
    expectColoursScaledBy(2.0f);
    EXPECT_EQ(light(GL_LIGHT0, GL_SPECULAR)[3], 0.0f);
    // Scaling changes only colours; light 0's position is left as init set it.
    expectNear(light(GL_LIGHT0, GL_POSITION), {2, 3, 1, 0}, "light 0 position");
}

TEST_F(RenderSettingsGl, WireframeTogglesFrontFacesOnly) {
    // toggleWireframe returns the new state and switches only front faces to lines; back faces
    // stay filled.
    EXPECT_TRUE(settings.toggleWireframe());
    EXPECT_EQ(polygonModeFront(), GL_LINE);
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[1], GL_FILL);
    EXPECT_FALSE(settings.toggleWireframe());
    EXPECT_EQ(polygonModeFront(), GL_FILL);
}

// init undoes "+" and "-", the window size, the grid and a wireframe left on: flag and
// polygon mode agree again, so the next F3 gives lines.
TEST_F(RenderSettingsGl, InitRestoresLightsSizeGridAndFill) {
    settings.scaleLights(2.0f);
    settings.scaleLights(2.0f);
    settings.setWindowSize(1024, 768);
    settings.setPlayerCount(4);
    ASSERT_TRUE(settings.toggleWireframe());

    // After init, width and height are back to 800×600 whatever size was set before, and the
    // wireframe flag is off.
    settings.init();
    expectColoursScaledBy(1.0f);
    EXPECT_EQ(settings.getWidth(), 800);
    EXPECT_EQ(settings.getHeight(), 600);
    EXPECT_EQ(settings.getViewportWidth(), 800);
    EXPECT_EQ(settings.getViewportHeight(), 300);
    EXPECT_FALSE(settings.isWireframe());
    EXPECT_EQ(polygonModeFront(), GL_FILL);
    EXPECT_TRUE(settings.toggleWireframe());
    EXPECT_EQ(polygonModeFront(), GL_LINE);
    EXPECT_FALSE(settings.toggleWireframe());
    EXPECT_EQ(polygonModeFront(), GL_FILL);
}

struct ShaderCase {
    const char* what;
    // printed is the exact console output expected from each init call.
    const char* detail;  // nullptr: no detail file at all
    bool glsl;           // false: the shell found no GLSL at start-up
    bool expected;
    const char* printed;
};

TEST_F(RenderSettingsGl, ShaderSwitchFromTheDetailFile) {
    // The same message is expected whether the key is absent or the whole file is.
    const char* missing = "Option \"shaders\" not found in \"data/detail.opt\".\n";
    const ShaderCase cases[] = {
        {"on", "shaders:[i:1]\n", true, true, ""},
        {"off", "shaders:[i:0]\n", true, false, ""},
        {"on, but no GLSL", "shaders:[i:1]\n", false, false, ""},
        {"key missing", "wheeldust:[i:1]\n", true, false, missing},
        {"no detail file", nullptr, true, false, missing},
    };
    for (const ShaderCase& c : cases) {
        TempDir dir;
        // Every detail file gets the same two leading lines before the case's key lines.
        if (c.detail) dir.write("data/detail.opt", std::string("detail\nfile\n") + c.detail);
        // Declared after dir, so the working directory is restored before the temporary directory
        // is destroyed; the relative path data/detail.opt resolves inside it.
        ScopedWorkingDir inside(dir.path());
        RenderSettings fresh;
        // Turning shaders off before init stands for no GLSL at start-up; a shaders:1 entry must
        // not turn them back on.
        if (!c.glsl) fresh.setShaders(false);
        EXPECT_EQ(testsupport::printedBy([&] { fresh.init(); }), c.printed) << c.what;
        EXPECT_EQ(fresh.useShaders(), c.expected) << c.what;
        // again, as on every return to the menu
        EXPECT_EQ(testsupport::printedBy([&] { fresh.init(); }), c.printed) << c.what << ", second init";
        EXPECT_EQ(fresh.useShaders(), c.expected) << c.what << ", second init";
    }
}

// "realtime" is read without a missing-key message: detail files from before it stay silent.
TEST_F(RenderSettingsGl, RealtimeSwitchFromTheDetailFile) {
    const struct {
        const char* detail;
        bool realtime;
    } cases[] = {{"shaders:[i:0]\nrealtime:[i:1]\n", true},
                 {"shaders:[i:0]\nrealtime:[i:0]\n", false},
                 {"shaders:[i:0]\n", false}};
    // A missing realtime key reads as off and prints nothing, unlike a missing shaders key.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("data/detail.opt", std::string("detail\nfile\n") + c.detail);
        ScopedWorkingDir inside(dir.path());
        RenderSettings fresh;
        EXPECT_EQ(testsupport::printedBy([&] { fresh.init(); }), "") << c.detail;
        EXPECT_EQ(fresh.useRealtime(), c.realtime) << c.detail;
    }
}

TEST(RenderSettings, TheGamesDetailFileHasEveryKey) {
    // Reads the game's own file relative to the directory the tests run in, without GL. For each
    // key, isInt is asked right after find of that key.
    OptionFile detail("data/detail.opt");
    for (const char* key : {"shaders", "wheeldust", "explosiondust", "realtime"}) {
        EXPECT_TRUE(detail.find(key)) << key;
        EXPECT_TRUE(detail.isInt()) << key;
    }
}

}  // namespace
