#include "gfx/TextureCover.h"

#include "gfx/TexturedQuad.h"

#include <algorithm>

namespace {

// Texel range [first, last] of cell `cell` along a side of `size` texels, with the rim.
void cellRange(int cell, int size, int& first, int& last) {
    first = cell * size / TextureCover::kCells - 1;
    last = (cell + 1) * size / TextureCover::kCells;
}

int wrap(int i, int size) { return ((i % size) + size) % size; }

bool anyVisible(const std::vector<uint8_t>& alpha, int width, int height, int column, int row) {
    int x0, x1, y0, y1;
    cellRange(column, width, x0, x1);
    cellRange(row, height, y0, y1);
    for (int y = y0; y <= y1; ++y) {
        const size_t rowStart = static_cast<size_t>(wrap(y, height)) * static_cast<size_t>(width);
        for (int x = x0; x <= x1; ++x) {
            if (alpha[rowStart + static_cast<size_t>(wrap(x, width))] != 0) return true;
        }
    }
    return false;
}

}  // namespace

void TextureCover::markAll() {
    std::fill(covered.begin(), covered.end(), 1);
    measured = true;
}

void TextureCover::measureAlpha(const std::vector<uint8_t>& alpha, int width, int height) {
    if (width < kCells || height < kCells || alpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        markAll();
        return;
    }
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column)
            covered[static_cast<size_t>(row * kCells + column)] = anyVisible(alpha, width, height, column, row) ? 1 : 0;
    }
    measured = true;
}

void TextureCover::measure(GLuint texture) {
    GLint width = 0, height = 0;
    if (texture != 0) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    }
    if (width <= 0 || height <= 0) {
        markAll();
        return;
    }
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    measureAlpha(alpha, width, height);
}

void drawCoveredQuad(GLuint texture, const TextureCover& cover, float x0, float y0, float x1, float y1, float z) {
    constexpr int n = TextureCover::kCells;
    const float cellW = (x1 - x0) / n;
    const float cellH = (y1 - y0) / n;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n;) {
            if (!cover.isCovered(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < n && cover.isCovered(end, row)) ++end;
            // The last edge of a side is the original edge exactly.
            const float left = x0 + cellW * static_cast<float>(column);
            const float right = end == n ? x1 : x0 + cellW * static_cast<float>(end);
            const float bottom = y0 + cellH * static_cast<float>(row);
            const float top = row + 1 == n ? y1 : y0 + cellH * static_cast<float>(row + 1);
            quadCorners(left, bottom, right, top, static_cast<float>(column) / n, static_cast<float>(row) / n,
                        static_cast<float>(end) / n, static_cast<float>(row + 1) / n, z);
            column = end;
        }
    }
    glEnd();
}
