// The terrain's picture: display lists on and off give the same pixels, with shaders on
// and off; both paths draw the sand; the GL state the drawing leaves; the preview leaves the
// players' lights alone.
#include "DrawnSurface.h"
#include "TerrainTestSupport.h"

#include "config/OptionFile.h"

#include <GL/glu.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

constexpr int kSide = 256;

class TerrainDrawTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        settings.init();
    }

    std::unique_ptr<Terrain> preview(bool shaders) {
        settings.setShaders(shaders);
        return load("data/level_dunes.opt");
    }

    std::vector<unsigned char> picture(Terrain& terrain) {
        return picture([&] { terrain.draw(); });
    }

    // The view of the tests, with the camera set before `draw` runs.
    std::vector<unsigned char> picture(const std::function<void()>& draw) {
        glViewport(0, 0, kSide, kSide);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 0.5, 200);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, -30, 22, 0, 0, 0, 0, 0, 1);
        draw();
        glFinish();
        std::vector<unsigned char> pixels(kSide * kSide * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TEST_F(TerrainDrawTest, DisplayListAndImmediateDrawingLookTheSame) {
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders ? "shaders on" : "shaders off");
        auto terrain = preview(shaders);
        ASSERT_NE(terrain->getDisplayList(), 0u);
        EXPECT_EQ(terrain->getShaderProgram() != 0, shaders);
        const auto withList = picture(*terrain);
        terrain->setUseDisplayList(0);
        const auto immediate = picture(*terrain);
        const size_t drawn =
            size_t(std::count_if(withList.begin(), withList.end(), [](unsigned char c) { return c != 0; }));
        EXPECT_GT(drawn, withList.size() / 4) << "the terrain should fill much of the view";
        size_t differing = 0;
        for (size_t i = 0; i < withList.size(); ++i) differing += withList[i] != immediate[i];
        EXPECT_EQ(differing, 0u);
    }
}

// The sand's colours multiply into every pixel on both paths: on black sand the whole view
// stays black. A shader that forgot the texture, or a path that drew the ground untextured,
// would light the black sand up.
TEST_F(TerrainDrawTest, BothPathsDrawTheSand) {
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders ? "shaders on" : "shaders off");
        auto terrain = preview(shaders);
        ASSERT_NE(terrain->getSandTexture(), 0u);
        const auto sand = picture(*terrain);
        const auto lit = [](const std::vector<unsigned char>& pixels) {
            size_t count = 0;
            for (size_t i = 0; i < pixels.size(); i += 4) count += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
            return count;
        };
        EXPECT_GT(lit(sand), sand.size() / 4 / 4) << "the sand should fill much of the view";

        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, terrain->getSandTexture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        ASSERT_GT(width, 0);
        const std::vector<unsigned char> black(size_t(width) * size_t(height) * 3, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, black.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(lit(picture(*terrain)), 0u);
    }
}

// Per view the terrain skips blocks out of sight and shades the ground that one per-pixel
// headlight, or neither, can reach with the cheaper variant for it: the picture must be the
// one of the whole mesh under the full program. Each placed light stands on the map and
// shines north, so part of the view is lit and part is not; apart, the two leave ground that
// only one of them reaches, and some that both reach.
TEST_F(TerrainDrawTest, SkippedBlocksAndTheCheaperVariantsChangeNoPixel) {
    const GLfloat unplaced[4] = {0, 0, 1, 0};
    const GLfloat west[4] = {-4, -6, 3, 1};
    const GLfloat east[4] = {9, 6, 3, 1};
    const GLfloat north[3] = {0.2f, 1, -0.4f};
    struct Case {
        const char* name;
        const GLfloat* light1;
        const GLfloat* light2;
    };
    const Case cases[] = {
        {"light 1 alone", west, unplaced},
        {"light 2 alone", unplaced, west},
        {"both, apart", west, east},
    };
    auto terrain = preview(true);
    ASSERT_NE(terrain->getShaderProgram(), 0u);
    ASSERT_NE(terrain->getUnlitShaderProgram(), 0u);
    ASSERT_NE(terrain->getOneLightShaderProgram(), 0u);
    const auto withLights = [&](const GLfloat* light1, const GLfloat* light2, const std::function<void()>& draw) {
        return picture([&] {
            glLightfv(GL_LIGHT1, GL_POSITION, light1);
            glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, north);
            glLightfv(GL_LIGHT2, GL_POSITION, light2);
            glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, north);
            draw();
        });
    };
    const auto unlit = withLights(unplaced, unplaced, [&] { terrain->draw(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = withLights(c.light1, c.light2, [&] { terrain->draw(); });
        const auto whole = withLights(c.light1, c.light2, [&] {
            terrain->draw();  // the same material and emission as the drawing
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, terrain->getSandTexture());
            glUseProgramObjectARB(terrain->getShaderProgram());
            glCallList(terrain->getDisplayList());
            glUseProgramObjectARB(0);
            glDisable(GL_TEXTURE_2D);
        });
        size_t brighter = 0, differing = 0;
        for (size_t i = 0; i < drawn.size(); i += 4) {
            for (size_t k = 0; k < 3; ++k) differing += std::abs(int(drawn[i + k]) - int(whole[i + k])) > 1;
            brighter += drawn[i] > unlit[i] + 8;
        }
        EXPECT_GT(brighter, size_t(kSide) * kSide / 50) << "the headlights should light a good part of the view";
        EXPECT_LT(brighter, size_t(kSide) * kSide / 2) << "much of the view should lie beyond the headlights";
        EXPECT_EQ(differing, 0u);
    }
}

// The blocks' reach test and the shader's fall-off must use the same reach: a shader that
// reached further would lose light at the edge of every block given the cheaper variant.
TEST_F(TerrainDrawTest, TheShaderReachesAsFarAsTheTerrainReckons) {
    OptionFile shader("data/terrain.shader");
    for (const char* key : {"vertex shader", "fragment shader"}) {
        ASSERT_TRUE(shader.find(key)) << key;
        const std::string text = shader.getString();
        const std::string declaration = "const float headlightReach = ";
        const size_t at = text.find(declaration);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_FLOAT_EQ(std::strtof(text.c_str() + at + declaration.size(), nullptr), Terrain::kHeadlightReach) << key;
    }
}

TEST_F(TerrainDrawTest, DepthFunctionIsTouchedOnlyByTheShadedPass) {
    struct Case {
        bool shaders;
        GLint after;
    } cases[] = {{false, GL_ALWAYS}, {true, GL_LESS}};
    for (const Case& c : cases) {
        auto terrain = preview(c.shaders);
        glDepthFunc(GL_ALWAYS);
        picture(*terrain);
        GLint depthFunc = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        EXPECT_EQ(depthFunc, c.after) << (c.shaders ? "shaders on" : "shaders off");
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glDepthFunc(GL_LESS);
    }
}

TEST_F(TerrainDrawTest, ThePreviewTouchesNoPlayerLight) {
    const GLenum lights[4] = {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4};
    for (bool shaders : {false, true}) {
        auto terrain = preview(shaders);
        for (int i = 0; i < 4; ++i) (i % 2 ? glDisable : glEnable)(lights[i]);
        picture(*terrain);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(glIsEnabled(lights[i]) == GL_TRUE, i % 2 == 0)
                << "light " << i + 1 << (shaders ? " shaders on" : "");
        for (GLenum light : lights) glDisable(light);
    }
}

TEST_F(TerrainDrawTest, WithoutSandTheTerrainHasNoListAndSaysSo) {
    // The texture is looked up relative to the working folder: from an empty one it is missing.
    const std::string level = "data/level_dunes.opt";
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string root = cwd;
    testsupport::TempDir elsewhere;
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    std::string output;
    auto terrain = load(root + "/" + level, &output);
    ASSERT_EQ(chdir(root.c_str()), 0);
    EXPECT_NE(output.find("Textur sand.bmp konnte nicht geladen werden"), std::string::npos) << output;
    EXPECT_EQ(terrain->getSandTexture(), 0u);
    EXPECT_EQ(terrain->getDisplayList(), 0u);
    EXPECT_EQ(terrain->getShaderProgram(), 0u);
    picture(*terrain);
}

// Beyond the edge a match view shows a plain, one step below the lowest edge vertex, all
// the way out and round the corners: a hole there is the black void again, and a plain
// above an edge vertex would hide the map's rim. The menu's preview turns the map alone.
TEST_F(TerrainDrawTest, BeyondTheEdgeAPlainLiesOneStepBelowTheLowestEdgeVertex) {
    std::mt19937 random(11);
    std::vector<float> h(16 * 16);
    for (float& v : h) v = 2 + float(random() % 9) * 0.5f;
    testsupport::LevelSpec layout;
    layout.size = 30;
    layout.hightfactor = 0.4f;
    layout.tilesX = layout.tilesY = 15;
    auto terrain = load(testsupport::writeLevel(dir, "level.opt", layout, "height.txt",
                                                [&](int c, int r) { return h[size_t(r * 16 + c)]; }));
    EXPECT_EQ(terrain->getEdgeList(), 0u) << "the preview has no ground beyond its edge";
    float lowest = 1e9f;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (r == 0 || r == 15 || c == 0 || c == 15) lowest = std::min(lowest, h[size_t(r * 16 + c)] * 0.4f);
    const auto triangles = drawnEdgeTriangles(*terrain, 15 + 50);
    const float west = -15, east = 15 - 30.0f / 16, north = 15, south = -15 + 30.0f / 16;
    struct Case {
        const char* where;
        float x, y;
    } cases[] = {
        {"west, at the edge", west - 0.05f, 3},
        {"west, far", west - 40, -7},
        {"east, at the edge", east + 0.05f, -2},
        {"east, far", east + 45, 9},
        {"north, at the edge", 1, north + 0.05f},
        {"north, far", -4, north + 40},
        {"south, at the edge", 6, south - 0.05f},
        {"south, far", 0.3f, south - 45},
        {"north-west corner", west - 20, north + 30},
        {"south-east corner", east + 1, south - 1},
        {"north-east corner", east + 0.05f, north + 0.05f},
        {"south-west corner", west - 44, south - 44},
    };
    for (const Case& c : cases) {
        const auto drawn = drawnHeight(triangles, c.x, c.y);
        ASSERT_TRUE(drawn.has_value()) << c.where;
        EXPECT_NEAR(*drawn, lowest - 1.5f, 1e-2f) << c.where;
    }
}

}  // namespace
