// Where a picture with transparency shows anything: the texture split into a grid of cells,
// each marked when a texel that a fragment inside it can sample (the cell and a one-texel
// rim, wrapped as GL_REPEAT wraps) has alpha above 0. A blended picture that is mostly clear
// (the HUD frame over a whole view) is drawn as the runs of marked cells only: a fragment
// of alpha 0 would leave the colour buffer as it was, so the picture is the same and the
// rasteriser skips most of the view.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

class TextureCover {
public:
    static constexpr int kCells = 16;  // per side, unless the cover is made with its own count

    TextureCover() = default;
    // A finer grid follows a thin outline more closely: more, smaller quads, fewer clear
    // pixels blended. At least 1 per side.
    explicit TextureCover(int cellsPerSide);

    int cellsPerSide() const { return cells; }
    // Reads the texture's base level back once; a texture that cannot be read (or 0)
    // counts as covered everywhere.
    void measure(GLuint texture);
    void markAll();
    bool isMeasured() const { return measured; }
    bool isCovered(int column, int row) const { return covered[static_cast<size_t>(row * cells + column)] != 0; }

    // Marks the cells from texel alpha values (width x height, rows bottom first).
    void measureAlpha(const std::vector<uint8_t>& alpha, int width, int height);

private:
    int cells = kCells;
    bool measured = false;
    std::vector<uint8_t> covered = std::vector<uint8_t>(kCells * kCells, 1);
};

// Like drawTexturedQuad (texture coordinates 0-1 over the rectangle, lower left first),
// but only the runs of covered cells, each run one quad.
void drawCoveredQuad(GLuint texture, const TextureCover& cover, float x0, float y0, float x1, float y1, float z);
