#include "gfx/TextureCover.h"

#include "gfx/TexturedQuad.h"

#include <algorithm>

namespace {

// Texel range [first, last] of cell `cell` of `cells` along a side of `size` texels, with the rim.
void cellRange(int cell, int cells, int size, int& first, int& last) {
    first = cell * size / cells - 1;
    last = (cell + 1) * size / cells;
}

// Whether texels [first, last] of a line of `size` hold alpha above 0; the range reaches at
// most one texel past either end, which wraps around.
bool lineVisible(const uint8_t* line, int size, int first, int last) {
    const auto visible = [](uint8_t a) { return a != 0; };
    if (first < 0 && visible(line[size - 1])) return true;
    if (last >= size && visible(line[0])) return true;
    const uint8_t* begin = line + std::max(first, 0);
    const uint8_t* end = line + std::min(last, size - 1) + 1;
    return std::any_of(begin, end, visible);
}

// Cells [column, end) of `row` are covered and the cells on either side are not.
bool isRun(const TextureCover& cover, int row, int column, int end) {
    const int n = cover.cellsPerSide();
    if ((column > 0 && cover.isCovered(column - 1, row)) || (end < n && cover.isCovered(end, row))) return false;
    for (int c = column; c < end; ++c)
        if (!cover.isCovered(c, row)) return false;
    return true;
}

}  // namespace

TextureCover::TextureCover(int cellsPerSide)
    : cells(std::max(1, cellsPerSide)), covered(static_cast<size_t>(cells) * static_cast<size_t>(cells), 1) {}

void TextureCover::markAll() {
    std::fill(covered.begin(), covered.end(), 1);
    measured = true;
}

void TextureCover::measureAlpha(const std::vector<uint8_t>& alpha, int width, int height) {
    if (width < cells || height < cells || alpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        markAll();
        return;
    }
    // Texel row by texel row first (one pass over the picture): which columns of cells, rim
    // included, it shows in; then each cell from the texel rows it samples.
    std::vector<uint8_t> rowShows(static_cast<size_t>(height) * static_cast<size_t>(cells));
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = &alpha[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int column = 0; column < cells; ++column) {
            int first, last;
            cellRange(column, cells, width, first, last);
            rowShows[static_cast<size_t>(y * cells + column)] = lineVisible(line, width, first, last) ? 1 : 0;
        }
    }
    std::vector<uint8_t> columnOfRows(static_cast<size_t>(height));
    for (int column = 0; column < cells; ++column) {
        for (int y = 0; y < height; ++y)
            columnOfRows[static_cast<size_t>(y)] = rowShows[static_cast<size_t>(y * cells + column)];
        for (int row = 0; row < cells; ++row) {
            int first, last;
            cellRange(row, cells, height, first, last);
            covered[static_cast<size_t>(row * cells + column)] = lineVisible(columnOfRows.data(), height, first, last);
        }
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

// The same run in rows above each other is one quad: the rasteriser shades the blocks along
// a quad's diagonal once for each of its two triangles, so fewer and taller quads shade less.
void drawCoveredQuad(GLuint texture, const TextureCover& cover, float x0, float y0, float x1, float y1, float z) {
    const int n = cover.cellsPerSide();
    const float cellW = (x1 - x0) / static_cast<float>(n);
    const float cellH = (y1 - y0) / static_cast<float>(n);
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
            if (row > 0 && isRun(cover, row - 1, column, end)) {  // drawn with the row below
                column = end;
                continue;
            }
            int last = row + 1;
            while (last < n && isRun(cover, last, column, end)) ++last;
            // The last edge of a side is the original edge exactly.
            const float left = x0 + cellW * static_cast<float>(column);
            const float right = end == n ? x1 : x0 + cellW * static_cast<float>(end);
            const float bottom = y0 + cellH * static_cast<float>(row);
            const float top = last == n ? y1 : y0 + cellH * static_cast<float>(last);
            quadCorners(left, bottom, right, top, static_cast<float>(column) / static_cast<float>(n),
                        static_cast<float>(row) / static_cast<float>(n),
                        static_cast<float>(end) / static_cast<float>(n),
                        static_cast<float>(last) / static_cast<float>(n), z);
            column = end;
        }
    }
    glEnd();
}
