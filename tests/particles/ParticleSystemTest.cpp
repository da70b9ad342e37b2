// The particle system: throttling by the shared skip counter, the cap of the rated form,
// ageing and removal, the three texture stages and translucent drawing, seen in pixels.
#include "particles/ParticleSystem.h"

#include "support/GlContext.h"
#include "support/ScopedWorkingDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Colour = std::array<unsigned char, 4>;

// A 2 x 2 TGA of one colour (R, G, B, A), stored as B, G, R, A.
std::vector<unsigned char> solidTga(Colour c) {
    std::vector<unsigned char> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    for (int i = 0; i < 4; ++i) {
        b.push_back(c[2]);
        b.push_back(c[1]);
        b.push_back(c[0]);
        b.push_back(c[3]);
    }
    return b;
}

const Colour kStageColours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

// A data folder with the three dust images, the working directory while the object lives;
// `missing` leaves out one of them (-1: none).
struct DustFolder {
    explicit DustFolder(int missing = -1, unsigned char alpha = 255) {
        for (int i = 0; i < 3; ++i) {
            if (i == missing) continue;
            Colour c = kStageColours[i];
            c[3] = alpha;
            dir.write("data/dust" + std::to_string(i) + ".tga", solidTga(c));
        }
    }
    testsupport::TempDir dir;
    testsupport::ScopedWorkingDir cd{dir.path()};
};

// Looks straight down on the square (-2, -2) .. (2, 2) of the plane z = 0, unlit and
// cleared to grey, so a drawn square shows its texture's colour.
void lookDown() {
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColor4f(1, 1, 1, 1);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Colour centrePixel() {
    Colour c{};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c.data());
    return c;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

TEST_F(ParticleSystemTest, ThrottlingOfBothForms) {
    DustFolder folder;

    {  // Interval 10 from a fresh system: ten calls skipped, the eleventh creates.
        ParticleSystem system;
        for (int i = 0; i < 10; ++i) system.emit(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(system.getCount(), 0);
        EXPECT_EQ(system.getSkipCounter(), 10);
        system.emit(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(system.getCount(), 1);
        EXPECT_EQ(system.getSkipCounter(), 0);
    }
    {  // setInterval keeps the counter: 30 left by interval 40 lets interval 10 create at once.
        ParticleSystem system;
        system.setInterval(40);
        for (int i = 0; i < 30; ++i) system.emit(0, 0, 0, 0, 0, 0);
        system.setInterval(10);
        EXPECT_EQ(system.getSkipCounter(), 30);
        system.emit(1, 2, 3, 0, 0, 0);
        ASSERT_EQ(system.getCount(), 1);
        EXPECT_FLOAT_EQ(system.getParticle(0).ageRate, 0.005f);
    }
    {  // Interval 1: the rated form creates at every second call, so a burst of 1000 makes 500.
        ParticleSystem system;
        system.setInterval(1);
        for (int i = 0; i < 1000; ++i) system.emit(0, 0, 0, 0, 0, 0, 0.01f);
        EXPECT_EQ(system.getCount(), 500);
    }
}

TEST_F(ParticleSystemTest, CapAppliesOnlyToTheRatedForm) {
    DustFolder folder;
    ParticleSystem system;
    system.setInterval(0);
    for (int i = 0; i < 500; ++i) system.emit(0, 0, 0, 0, 0, 0, 0.01f);
    ASSERT_EQ(system.getCount(), 500);

    system.emit(0, 0, 0, 0, 0, 0, 0.01f);
    system.emit(0, 0, 0, 0, 0, 0, 0.01f);
    EXPECT_EQ(system.getCount(), 500);
    EXPECT_EQ(system.getSkipCounter(), 2);

    system.emit(0, 0, 0, 0, 0, 0);  // counter 2 >= interval 0: creates, cap or not
    EXPECT_EQ(system.getCount(), 501);
    EXPECT_EQ(system.getSkipCounter(), 0);
}

TEST_F(ParticleSystemTest, UpdateDriftsAgesAndRemovesInOrder) {
    DustFolder folder;
    ParticleSystem system;
    system.setInterval(0);
    system.emit(0, 0, 0, 0.5f, 0.25f, 0.005f, 0.25f);  // dies first
    system.emit(1, 1, 1, 0, 0, 0);                     // default rate 0.005

    for (int i = 0; i < 4; ++i) system.update();
    ASSERT_EQ(system.getCount(), 2);
    EXPECT_FLOAT_EQ(system.getParticle(0).getAge(), 1.0f);  // exactly 1: still alive
    EXPECT_TRUE(system.getParticle(0).isAlive());
    EXPECT_FLOAT_EQ(system.getParticle(0).position[0], 2.0f);
    EXPECT_FLOAT_EQ(system.getParticle(0).position[1], 1.0f);
    EXPECT_FLOAT_EQ(system.getParticle(0).position[2], 0.02f);
    EXPECT_FLOAT_EQ(system.getParticle(1).getAge(), 0.02f);

    system.update();  // age 1 is alive, so it is advanced once more, past 1
    ASSERT_EQ(system.getCount(), 2);
    EXPECT_FALSE(system.getParticle(0).isAlive());

    system.update();  // now taken out; the other keeps its place and its step
    ASSERT_EQ(system.getCount(), 1);
    EXPECT_FLOAT_EQ(system.getParticle(0).position[0], 1.0f);
    EXPECT_FLOAT_EQ(system.getParticle(0).getAge(), 0.03f);
}

// Each age stage is drawn with its own texture; age exactly 1 belongs to the last stage.
TEST_F(ParticleSystemTest, StagesDrawWithTheirTextures) {
    DustFolder folder;
    struct Case {
        float rate;
        int updates;
        int stage;
    };
    const Case cases[] = {{0, 0, 0}, {0.1f, 3, 0}, {0.1f, 4, 1}, {0.25f, 2, 1}, {0.1f, 7, 2}, {0.25f, 4, 2}};
    for (const Case& c : cases) {
        ParticleSystem one;
        one.toggleTranslucency();  // opaque: the pixel is the texture's colour
        one.setInterval(0);
        one.emit(0, 0, 0, 0, 0, 0, c.rate);
        for (int i = 0; i < c.updates; ++i) one.update();
        lookDown();
        one.draw();
        const Colour pixel = centrePixel();
        const Colour want = kStageColours[c.stage];
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " updates " + std::to_string(c.updates));
        EXPECT_EQ(pixel[0], want[0]);
        EXPECT_EQ(pixel[1], want[1]);
        EXPECT_EQ(pixel[2], want[2]);
    }
}

// A particle grows as it ages: half side 0.2 at birth, 1.2 at age 1.
TEST_F(ParticleSystemTest, SquareGrowsWithAge) {
    DustFolder folder;
    ParticleSystem system;
    system.toggleTranslucency();
    system.setInterval(0);
    system.emit(0, 0, 0, 0, 0, 0, 0.25f);
    lookDown();
    system.draw();
    // 16 pixels per unit: 0.2 half side covers the pixels 29..34 around the centre 32.
    Colour c{};
    glReadPixels(32 + 5, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c.data());
    EXPECT_NEAR(c[0], 128, 1);  // background
    for (int i = 0; i < 4; ++i) system.update();
    lookDown();
    system.draw();
    glReadPixels(32 + 18, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c.data());
    EXPECT_EQ(c[2], 255);  // the stage-2 square reaches 1.2 units = 19 pixels out
    glReadPixels(32 + 21, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c.data());
    EXPECT_NEAR(c[2], 128, 1);
}

// Translucent drawing blends with what lies below and writes no depth; toggled off, the
// square is opaque and hides what is drawn behind it later.
TEST_F(ParticleSystemTest, TranslucencyBlendsAndToggles) {
    DustFolder folder(-1, 128);
    ParticleSystem system;
    system.setInterval(0);
    system.emit(0, 0, 1, 0, 0, 0, 0.01f);

    for (int round = 0; round < 3; ++round) {
        const bool translucent = round != 1;
        EXPECT_EQ(system.isTranslucent(), translucent ? 1 : 0);
        lookDown();
        system.draw();
        const Colour drawn = centrePixel();
        if (translucent) {
            EXPECT_NEAR(drawn[0], 191, 2);  // half red over grey
            EXPECT_NEAR(drawn[1], 64, 2);
        } else {
            EXPECT_EQ(drawn[0], 255);
            EXPECT_EQ(drawn[1], 0);
        }
        // A white square further down (z = 0): hidden only when the dust wrote depth.
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
        EXPECT_EQ(centrePixel()[1] == 255, translucent);
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites, GL_TRUE);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        system.toggleTranslucency();
    }
}

TEST_F(ParticleSystemTest, MissingDustTextureStopsLoadingButParticlesLive) {
    DustFolder folder(1);
    testing::internal::CaptureStdout();
    ParticleSystem system;
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Textur dust1.tga konnte nicht geladen werden"), std::string::npos) << out;
    EXPECT_EQ(out.find("dust2"), std::string::npos);
    EXPECT_EQ(out.back(), 'n');  // no line break of its own
    EXPECT_NE(system.getDustTexture(0), 0u);
    EXPECT_EQ(system.getDustTexture(1), 0u);
    EXPECT_EQ(system.getDustTexture(2), 0u);
    EXPECT_EQ(system.getQuadList(), 0u);

    system.setInterval(0);
    system.emit(0, 0, 0, 0, 0, 0, 0.5f);
    lookDown();
    system.draw();
    EXPECT_NEAR(centrePixel()[0], 128, 1);        // nothing drawn
    for (int i = 0; i < 3; ++i) system.update();  // ages 0.5, 1, 1.5
    EXPECT_EQ(system.getCount(), 1);
    system.update();
    EXPECT_EQ(system.getCount(), 0);
}

}  // namespace
