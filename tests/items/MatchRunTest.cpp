// A whole two-player match on a small flat map whose items lie at the start positions: both
// players stand their ground and press their action keys now and then. Items are taken and
// used, points fall, a winner is named and shown, and the match is over 5 s later.
#include "items/ItemMatch.h"

#include "support/FrameTarget.h"
#include "support/GlContext.h"
#include "support/Console.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace itemtest;

namespace {

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void pressAction(Game& game) {
    const KeyEvent keys[2] = {KeyEvent(int32_t{105}), KeyEvent(' ')};  // controls0.opt, controls1.opt
    for (const KeyEvent& key : keys) {
        game.keyEvent(key, true);
        game.keyEvent(key, false);
    }
}

using Colour = std::array<unsigned char, 3>;

// Draws the whole match into an 800 x 600 target with the winner and game-over images as
// plain colours; returns the colour in the middle of each player's overlay.
std::array<Colour, 2> overlayColours(Game& game, RenderSettings& settings) {
    testsupport::FrameTarget target(800, 600);

    const unsigned char winner[4] = {0, 0, 250, 255}, gameOver[4] = {250, 0, 0, 255};
    const Player* anyone = game.getPlayer(0);
    glBindTexture(GL_TEXTURE_2D, anyone->getHudWinner());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, winner);
    glBindTexture(GL_TEXTURE_2D, anyone->getHudGameOver());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, gameOver);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game.draw();
    std::array<Colour, 2> colours{};
    for (int p = 0; p < 2; ++p) {
        const ViewportRect view = settings.viewportFor(p);
        unsigned char rgba[4];
        glReadPixels(view.x + static_cast<int>(0.435f * view.width), view.y + view.height / 2, 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        colours[p] = {rgba[0], rgba[1], rgba[2]};
    }
    return colours;
}

}  // namespace

TEST(MatchRun, PlayersTakeAndUseItemsUntilOneWinsAndFiveSecondsLaterItIsOver) {
    REQUIRE_GL();
    dRandSetSeed(2024);
    const std::vector<Point> starts = {{-8, 0, 0}, {8, 0, 0}};
    ItemMatch match(starts, {{-8, 0, 0.5f}, {8, 0, 0.5f}});
    Game& game = match.game();
    ASSERT_EQ(game.getItemCount(), 2);

    const int frameMs = 20;  // four physics steps a frame
    int frames = 0;
    const std::string console = testsupport::printedBy([&] {
        for (; frames < 9000 && game.getWinner() < 0; ++frames) {
            if (frames % 25 == 24) pressAction(game);
            match.run(1, frameMs);
        }
    });

    const int winner = game.getWinner();
    ASSERT_GE(winner, 0) << "no winner after " << frames << " frames:\n" << console;
    const int loser = 1 - winner;
    const int pickUps = countOf(console, "hat item aufgenommen");
    const int hits = countOf(console, "wurde durch item abgeschossen - aua");
    std::printf(
        "match: %d frames (%.1f s of clock, %d physics steps), %d pick-ups, %d hits, winner %d with %d points\n",
        frames, frames * frameMs / 1000.0, frames * 4, pickUps, hits, winner, game.getPlayer(winner)->getPoints());
    EXPECT_GE(pickUps, 2);
    EXPECT_GE(hits, 1);
    EXPECT_EQ(game.getPlayer(loser)->getPoints(), 0);
    EXPECT_GT(game.getPlayer(winner)->getPoints(), 0);
    EXPECT_EQ(game.getPlayer(winner)->isWinner(), 1);
    const std::string line =
        winner == 1 ? "PLAYER 1 HAT GEWONNEN - GAME OVER\n" : "PLAYER 0 HAT GEWONNEN - GAME OVER\n";
    EXPECT_NE(console.find(line), std::string::npos) << console;

    RenderSettings& settings = *game.getRenderSettings();
    const std::array<Colour, 2> overlays = overlayColours(game, settings);
    EXPECT_EQ(overlays[winner], (Colour{0, 0, 250})) << "the winner's view shows the winner image";
    EXPECT_EQ(overlays[loser], (Colour{250, 0, 0})) << "the loser's view shows game over";

    const int32_t endTime = game.getEndTime();
    testsupport::printedBy([&] {
        while (game.getFrameClock()->getTime() + frameMs <= endTime) {
            match.run(1, frameMs);
            EXPECT_FALSE(game.isOver());
        }
        match.run(1, frameMs);
    });
    EXPECT_TRUE(game.isOver()) << "after " << game.getFrameClock()->getTime() << " with the end at " << endTime;
}
