// The head-up display on an 800 x 600 view: where frame, gauge, overlay and item icon land
// (read back through GL feedback), which images they show (read back as pixels, with the
// HUD images replaced by plain colours), and the icon's spin.
#include "app/FrameClock.h"
#include "game/Game.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "items/Item.h"
#include "rover/Rover.h"
#include "support/Console.h"
#include "support/FrameTarget.h"
#include "support/GlContext.h"
#include "support/TestMatch.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The view the HUD is drawn into; the viewport, the frame target and the layout expectations below
// all use these sizes, so feedback coordinates and pixel reads are in the same window pixels.
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

using Colour = std::array<unsigned char, 3>;

// Each HUD image is replaced by a single texel of its own colour, so any pixel a textured quad
// covers tells which image was drawn there.
const Colour kFrameColour = {10, 10, 10};
const Colour kGameOverColour = {200, 0, 0};
const Colour kWinnerColour = {0, 0, 200};
// Red is 30 + 40 * points, so 0 to 5 points give 30, 70, ..., 230: each is distinct and within a
// byte (3 points gives 150).
Colour energyColour(int points) { return {static_cast<unsigned char>(30 + 40 * points), 180, 0}; }

// Replaces the texture's image with one opaque RGBA texel and leaves that texture bound to
// GL_TEXTURE_2D.
void paint(GLuint texture, Colour colour) {
    const unsigned char pixel[4] = {colour[0], colour[1], colour[2], 255};
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// An item drawn as three points: its origin and the ends of its unit x and y axes.
class MarkerItem : public Item {
public:
    using Item::Item;
    // The origin gives the icon's position, the x-axis end shows its rotation and the y-axis end
    // shows its scale along y.
    void drawModel() override {
        glBegin(GL_POINTS);
        glVertex3f(0, 0, 0);
        glVertex3f(1, 0, 0);
        glVertex3f(0, 1, 0);
        glEnd();
    }
};

// Starts inverted, so the first add sets both corners; a box that got no vertex keeps the 1e9 /
// -1e9 values and fails any expectBox.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// What drawHud sends down the pipeline, in window coordinates.
struct Fed {
    Box frame;    // polygons at depth 0.5 (z 0)
    Box gauge;    // polygons at depth 0.495 right of 600
    Box overlay;  // polygons at depth 0.495 left of 600
    std::vector<std::array<float, 2>> points;
};

class Hud : public testing::Test {
protected:
    // The GL context must exist before the match loads its textures, and the painting must come
    // after setUpMatch so that it overwrites the loaded HUD images.
    void SetUp() override {
        ASSERT_TRUE(testsupport::ensureGlContext());
        settings.setWindowSize(kViewWidth, kViewHeight);
        const char* rovers[2] = {"data/rover_buggy.opt", "data/rover_buggy.opt"};
        game = testsupport::setUpMatch(2, "data/level_crater.opt", rovers, settings);
        game->setFrameClock(&clock);  // never ticked: the match's time stays 0
        player = game->getPlayer(0);
        paint(player->getHudTexture(), kFrameColour);
        paint(player->getHudGameOver(), kGameOverColour);
        paint(player->getHudWinner(), kWinnerColour);
        for (int p = 0; p <= 5; ++p) paint(player->getEnergyTexture(p), energyColour(p));
        makeTarget();
        marker = std::make_unique<MarkerItem>(*game);
    }

    // Drops the target, then the marker built against the game, and only then the game.
    void TearDown() override {
        target.reset();
        marker.reset();
        game.reset();
    }

    void makeTarget() {
        target = std::make_unique<testsupport::FrameTarget>(kViewWidth, kViewHeight);
        ASSERT_TRUE(target->complete());
    }

    // Colour and depth are cleared and depth testing is on with GL_LESS, so the layers at depths
    // 0.5 and 0.495 resolve by depth. The colour is white so the painted texels are not tinted.
    void drawHud() {
        glViewport(0, 0, kViewWidth, kViewHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glColor4f(1, 1, 1, 1);
        player->drawHud(kViewWidth, kViewHeight);
    }

    // Reads one pixel of the current framebuffer, with y counted up from the bottom edge.
    Colour pixel(int x, int y) {
        unsigned char rgba[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // Runs drawHud in GL_FEEDBACK mode with GL_3D vertices (window x, y and depth), then walks the
    // tokens; glRenderMode returns how many floats were written into the 65536-float buffer.
    Fed feedback() {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        drawHud();
        const GLint used = glRenderMode(GL_RENDER);
        Fed fed;
        for (GLint i = 0; i < used;) {
            const GLint token = static_cast<GLint>(buffer[i++]);
            if (token == GL_POLYGON_TOKEN) {
                const int n = static_cast<int>(buffer[i++]);
                for (int v = 0; v < n; ++v, i += 3) {
                    const float x = buffer[i], y = buffer[i + 1], depth = buffer[i + 2];
                    // Depth 0.5 is the frame. Depth 0.495 is split by the vertex x at 600: the
                    // gauge spans 664 to 800 and the overlay 136 to 560, so neither crosses that
                    // line.
                    if (std::abs(depth - 0.5f) < 1e-4f)
                        fed.frame.add(x, y);
                    else if (std::abs(depth - 0.495f) < 1e-4f)
                        (buffer[i] > 600 ? fed.gauge : fed.overlay).add(x, y);
                }
            } else if (token == GL_POINT_TOKEN) {
                // A point token carries one 3D vertex; only its window x and y are kept, in
                // drawing order.
                fed.points.push_back({buffer[i], buffer[i + 1]});
                i += 3;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                // A line token carries two 3D vertices, six floats.
                i += 6;
            } else {
                // A pass-through token carries one value; bitmap and pixel tokens carry one 3D
                // vertex.
                i += token == GL_PASS_THROUGH_TOKEN ? 1 : 3;
            }
        }
        return fed;
    }

    // Runs the action on player 0 with console output captured by printedBy, so its messages are
    // not printed.
    void quietly(void (*what)(Player&)) {
        testsupport::printedBy([&] { what(*player); });
    }

    RenderSettings settings;
    FrameClock clock{&testsupport::testClock};
    std::unique_ptr<Game> game;
    Player* player = nullptr;
    std::unique_ptr<MarkerItem> marker;
    std::unique_ptr<testsupport::FrameTarget> target;
};

}  // namespace

// The box spans x0 .. x1 and y0 .. y1, to a thousandth of a pixel.
void expectBox(const Box& box, double x0, double x1, double y0, double y1, const char* what) {
    // Corners are compared to within a thousandth of a pixel.
    EXPECT_NEAR(box.x0, x0, 1e-3) << what;
    EXPECT_NEAR(box.x1, x1, 1e-3) << what;
    EXPECT_NEAR(box.y0, y0, 1e-3) << what;
    EXPECT_NEAR(box.y1, y1, 1e-3) << what;
}

TEST_F(Hud, LaysOutFrameGaugeAndOverlayInPixelsOfTheView) {
    // After hit(5) the player is out. The overlay is still drawn, but no item is held, so feedback
    // must show no points.
    quietly([](Player& p) { p.hit(5); });
    const Fed fed = feedback();
    expectBox(fed.frame, 0, 800, 0, 600, "frame");
    expectBox(fed.gauge, 664, 800, 0, 445.2, "gauge");
    expectBox(fed.overlay, 136, 560, 180, 420, "overlay");
    EXPECT_TRUE(fed.points.empty()) << "no icon without an item";
}

TEST_F(Hud, ShowsTheEnergyImageOfThePointsAndTheOverlayOfTheState) {
    struct Case {
        const char* state;
        void (*make)(Player&);
        int points;
        Colour overlay;
    };
    // The cases act on the same player one after another: 5 points, two hits of 1 leave 3,
    // setWinner keeps 3, and then hit(5) leaves 0.
    const Case cases[] = {
        {"playing with 5", [](Player&) {}, 5, kFrameColour},
        {"hit twice",
         [](Player& p) {
             p.hit(1);
             p.hit(1);
         },
         3, kFrameColour},
        {"winner with 3", [](Player& p) { p.setWinner(); }, 3, kWinnerColour},
        {"out", [](Player& p) { p.hit(5); }, 0, kGameOverColour},
    };
    for (const Case& c : cases) {
        quietly(c.make);
        ASSERT_EQ(player->getPoints(), c.points) << c.state;
        drawHud();
        // Each probe sits just inside or just outside a box from the layout test: x 730 is in the
        // gauge, y 447 is above its 445.2 top, x 662 is left of 664, x 138 is inside the overlay's
        // 136 edge and x 133 is outside it.
        EXPECT_EQ(pixel(730, 200), energyColour(c.points)) << c.state;
        EXPECT_EQ(pixel(730, 447), kFrameColour) << c.state << ": above the gauge";
        EXPECT_EQ(pixel(662, 200), kFrameColour) << c.state << ": left of the gauge";
        EXPECT_EQ(pixel(300, 300), c.overlay) << c.state;
        EXPECT_EQ(pixel(138, 300), c.overlay) << c.state;
        EXPECT_EQ(pixel(133, 300), kFrameColour) << c.state << ": left of the overlay";
    }
    // These check the GL state drawHud leaves behind once the last case is drawn.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(Hud, TheHeldItemTurnsAsAnIconAtTheTopRight) {
    player->getRover()->takeItem(marker.get());
    struct Case {
        int spin;
        float x, y;  // where the end of the item's x axis lands
        int spinAfter;
    };
    // About the axis (0.2, 0.1, 0), half a turn takes x onto (0.6, 0.8, 0).
    const Case cases[] = {
        {0, 796, 498, 0},
        {1800, 748 + 48 * 0.6f, 498 + 48 * 0.8f, 1800},
        {3600, 796, 498, 3600},
        {3601, 796, 498, 0},
    };
    // The icon's origin is at (748, 498) with 48 px per unit. At spin 1800 the x end lands at (748
    // + 28.8, 498 + 38.4) = (776.8, 536.4). A spin of 3600 draws like 0 and is kept, while 3601 is
    // drawn as 0 and stored as 0.
    for (const Case& c : cases) {
        player->setIconSpin(c.spin);
        const Fed fed = feedback();
        ASSERT_EQ(fed.points.size(), 3u) << "spin " << c.spin;
        EXPECT_NEAR(fed.points[0][0], 748, 1e-3);
        EXPECT_NEAR(fed.points[0][1], 498, 1e-3);
        EXPECT_NEAR(fed.points[1][0], c.x, 1e-2) << "spin " << c.spin;
        EXPECT_NEAR(fed.points[1][1], c.y, 1e-2) << "spin " << c.spin;
        EXPECT_EQ(player->getIconSpin(), c.spinAfter);
    }
    // At spin 0 the y-axis end lies 48 px above the origin, the same scale as x, although the view
    // is 800 wide and 600 high.
    player->setIconSpin(0);
    const Fed still = feedback();
    EXPECT_NEAR(still.points[2][0], 748, 1e-3);
    EXPECT_NEAR(still.points[2][1], 498 + 48, 1e-3) << "y scales with the width too";

    // After use the icon disappears, but the rover still holds the item.
    quietly([](Player& p) { p.getRover()->useItem(true); });
    EXPECT_TRUE(feedback().points.empty()) << "used: no icon";
    EXPECT_EQ(player->getRover()->getHeldItem(), marker.get());
}

TEST_F(Hud, NoIconWithoutAnItemAndTheSpinIsLeftAlone) {
    // A spin beyond 3600 is left as it is, because with no item the icon is not drawn and its spin
    // is never reduced.
    player->setIconSpin(4000);
    const Fed fed = feedback();
    EXPECT_TRUE(fed.points.empty());
    EXPECT_EQ(player->getIconSpin(), 4000);
}
