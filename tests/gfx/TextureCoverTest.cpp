// Drawing only the visible cells of a mostly clear picture: which cells count as visible
// (linear filtering reaches one texel past a cell, and wraps around the edges), and that the
// shipped HUD frame drawn cell by cell gives the very pixels of the whole quad.
#include "gfx/TextureCover.h"
#include "gfx/TexturedQuad.h"

#include "assets/Texture.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kSide = 64;  // texels a side: 4 per cell
constexpr int kCells = TextureCover::kCells;

std::vector<std::pair<int, int>> coveredCells(const TextureCover& cover) {
    std::vector<std::pair<int, int>> cells;
    const int n = cover.cellsPerSide();
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            if (cover.isCovered(column, row)) cells.emplace_back(column, row);
    return cells;
}

TEST(TextureCoverTest, VisibleTexelsMarkTheirCellAndTheNeighboursThatSampleThem) {
    using Cells = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> texels;  // (x, y) with alpha 255
        Cells cells;                              // (column, row)
    };
    const Case cases[] = {
        {"all clear", {}, {}},
        {"inside a cell", {{9, 9}}, {{2, 2}}},
        {"on a cell's first column", {{8, 9}}, {{1, 2}, {2, 2}}},
        {"on a cell's last column", {{11, 9}}, {{2, 2}, {3, 2}}},
        {"in a corner of the cell", {{8, 8}}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"left edge wraps to the right", {{0, 9}}, {{0, 2}, {15, 2}}},
        {"top edge wraps to the bottom", {{9, 63}}, {{2, 0}, {2, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> alpha(kSide * kSide, 0);
        for (auto [x, y] : c.texels) alpha[static_cast<size_t>(y * kSide + x)] = 255;
        TextureCover cover;
        cover.measureAlpha(alpha, kSide, kSide);
        EXPECT_TRUE(cover.isMeasured());
        Cells expected = c.cells;
        std::sort(expected.begin(), expected.end(),
                  [](auto a, auto b) { return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first); });
        EXPECT_EQ(coveredCells(cover), expected);
    }
}

// A cover made with its own cell count measures and lays out its grid by that count.
TEST(TextureCoverTest, AGridOfItsOwnCountMarksItsOwnCells) {
    using Cells = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        int cells;
        std::pair<int, int> texel;  // (x, y) with alpha 255 on a kSide x kSide picture
        Cells expected;             // (column, row), row by row
    };
    const Case cases[] = {
        {"two texels a cell, the second of its cell", 32, {9, 9}, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}},
        {"two texels a cell, the first of its cell", 32, {8, 8}, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}},
        {"one texel a cell: it and both neighbours",
         64,
         {9, 9},
         {{8, 8}, {9, 8}, {10, 8}, {8, 9}, {9, 9}, {10, 9}, {8, 10}, {9, 10}, {10, 10}}},
        {"one texel a cell, wrapping",
         64,
         {0, 9},
         {{0, 8}, {1, 8}, {63, 8}, {0, 9}, {1, 9}, {63, 9}, {0, 10}, {1, 10}, {63, 10}}},
        {"one cell for the whole picture", 1, {30, 40}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> alpha(kSide * kSide, 0);
        alpha[static_cast<size_t>(c.texel.second * kSide + c.texel.first)] = 255;
        TextureCover cover(c.cells);
        EXPECT_EQ(cover.cellsPerSide(), c.cells);
        cover.measureAlpha(alpha, kSide, kSide);
        EXPECT_EQ(coveredCells(cover), c.expected);
    }
    // A picture narrower than the grid cannot be split: covered everywhere.
    TextureCover fine(64);
    fine.measureAlpha(std::vector<uint8_t>(32 * 64, 0), 32, 64);
    EXPECT_EQ(coveredCells(fine).size(), size_t{64 * 64});
}

TEST(TextureCoverTest, APictureTooSmallOrShortIsCoveredEverywhere) {
    for (auto [width, height, size] : {std::tuple{8, 64, 8 * 64}, std::tuple{64, 64, 100}}) {
        TextureCover cover;
        cover.measureAlpha(std::vector<uint8_t>(static_cast<size_t>(size), 0), width, height);
        EXPECT_EQ(coveredCells(cover).size(), size_t{kCells * kCells}) << width << " x " << height;
    }
}

class CoveredQuadPicture : public testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 120;

    // A patterned background, then the picture blended over it as the HUD draws it.
    std::vector<unsigned char> draw(const std::function<void()>& picture) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.2f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, kWidth, 0, kHeight);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glBegin(GL_TRIANGLES);
        glColor3f(1, 0, 0);
        glVertex3f(0, 0, -0.5f);
        glColor3f(0, 1, 0);
        glVertex3f(kWidth, 0, -0.5f);
        glColor3f(0, 0, 1);
        glVertex3f(kWidth / 2.0f, kHeight, -0.5f);
        glEnd();
        glColor3f(1, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        picture();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glFinish();
        std::vector<unsigned char> pixels(size_t{kWidth} * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static size_t channelsThatDiffer(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        return differing;
    }

    // The picture drawn by its covered cells gives the pixels of the whole quad, and the whole
    // quad shows on the background at all.
    void expectCellsDrawTheWholeQuad(GLuint texture, const TextureCover& cover) {
        const auto whole = draw([&] { drawTexturedQuad(texture, 0, 0, kWidth, kHeight, 0); });
        const auto cells = draw([&] { drawCoveredQuad(texture, cover, 0, 0, kWidth, kHeight, 0); });
        EXPECT_EQ(channelsThatDiffer(whole, cells), 0u);
        EXPECT_GT(channelsThatDiffer(whole, draw([] {})), whole.size() / 50) << "the picture shows on the background";
    }
};

// The default grid and finer ones; at 64 a cell is 5 x 2 pixels of this view. Runs of cells
// in rows above each other are drawn as one quad.
TEST_F(CoveredQuadPicture, TheHudFrameCellByCellLooksLikeTheWholeQuad) {
    REQUIRE_GL();
    GLuint texture = 0;
    ASSERT_TRUE(loadTgaTexture(ROVER_RUMBLE_SOURCE_DIR "/data/hud.tga", texture));
    for (TextureCover cover : {TextureCover(), TextureCover(32), TextureCover(64)}) {
        const int n = cover.cellsPerSide();
        SCOPED_TRACE(n);
        cover.measure(texture);
        const size_t covered = coveredCells(cover).size();
        EXPECT_GT(covered, 0u);
        EXPECT_LT(covered, size_t(n * n) / 2) << "the frame is clear in most places";
        expectCellsDrawTheWholeQuad(texture, cover);
    }
    glDeleteTextures(1, &texture);
}

// Runs that end where the run below ends but start further in, start where it starts but
// reach further, repeat it exactly, or stand two in a row: each must be drawn once, whole.
TEST_F(CoveredQuadPicture, StackedRunsOfCellsLookLikeTheWholeQuad) {
    REQUIRE_GL();
    struct Run {
        int row, first, end;  // cells [first, end) of the row, 16 a side
    };
    const Run runs[] = {{2, 2, 10}, {3, 5, 10}, {4, 5, 13}, {5, 5, 13}, {6, 1, 4}, {6, 7, 9}, {7, 7, 9}};
    std::vector<uint8_t> rgba(kSide * kSide * 4, 0);
    for (const Run& run : runs) {
        // Texels 1 and 2 of a cell's 4 lie in no other cell's reach.
        for (int c = run.first; c < run.end; ++c)
            for (int y = run.row * 4 + 1; y <= run.row * 4 + 2; ++y)
                for (int x = c * 4 + 1; x <= c * 4 + 2; ++x) {
                    uint8_t* t = &rgba[static_cast<size_t>((y * kSide + x) * 4)];
                    t[0] = static_cast<uint8_t>(x * 4);
                    t[1] = static_cast<uint8_t>(y * 4);
                    t[2] = 128;
                    t[3] = 255;
                }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    TextureCover cover;
    cover.measure(texture);
    size_t expectedCells = 0;
    for (const Run& run : runs) expectedCells += static_cast<size_t>(run.end - run.first);
    EXPECT_EQ(coveredCells(cover).size(), expectedCells);
    expectCellsDrawTheWholeQuad(texture, cover);
    glDeleteTextures(1, &texture);
}

TEST_F(CoveredQuadPicture, AnUnreadableTextureIsDrawnWhole) {
    REQUIRE_GL();
    TextureCover cover;
    cover.measure(0);
    EXPECT_TRUE(cover.isMeasured());
    EXPECT_EQ(coveredCells(cover).size(), size_t{kCells * kCells});
}

}  // namespace
