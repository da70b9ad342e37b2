// The desktop icon: a square cut of the title art, the blue rover on the moon's sand under the
// glowing horizon, with rounded corners. Every size is resampled by area straight from the
// title picture, so the small icons are as sharp as their pixels allow rather than shrunk
// from the largest one.
#include "images.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace content::images {

namespace {

// The title is designed on a 1024 x 768 screen; the cut is a square of it in those units.
const float kTitleWidth = 1024.0f, kTitleHeight = 768.0f;
const float kCutX = 75.0f, kCutY = 5.0f, kCutSide = 250.0f;
const int kIconSizes[] = {32, 48, 64, 128, 256};
const float kCornerRadius = 0.18f;  // share of the icon's side

// The source pixels that one target pixel covers, each with the length of its overlap.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// n target pixels evenly over the source interval [from, to) (in source pixels).
std::vector<Span> spans(float from, float to, int n) {
    std::vector<Span> out(static_cast<size_t>(n));
    const float step = (to - from) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float a = from + step * static_cast<float>(i), b = a + step;
        Span& s = out[static_cast<size_t>(i)];
        s.first = static_cast<int>(std::floor(a));
        for (int k = s.first; static_cast<float>(k) < b; ++k) {
            const float overlap = std::min(b, static_cast<float>(k + 1)) - std::max(a, static_cast<float>(k));
            s.weights.push_back(std::max(overlap, 0.0f) / step);
        }
    }
    return out;
}

Image cut(const Image& title, int size) {
    const float perX = static_cast<float>(title.width) / kTitleWidth;
    const float perY = static_cast<float>(title.height) / kTitleHeight;
    const std::vector<Span> across = spans(kCutX * perX, (kCutX + kCutSide) * perX, size);
    const std::vector<Span> up = spans(kCutY * perY, (kCutY + kCutSide) * perY, size);
    Image icon(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0.0f, g = 0.0f, b = 0.0f;
            const Span& sy = up[static_cast<size_t>(y)];
            const Span& sx = across[static_cast<size_t>(x)];
            for (size_t j = 0; j < sy.weights.size(); ++j) {
                for (size_t i = 0; i < sx.weights.size(); ++i) {
                    const Rgba& p = title.at(sx.first + static_cast<int>(i), sy.first + static_cast<int>(j));
                    const float w = sx.weights[i] * sy.weights[j];
                    r += w * p.r;
                    g += w * p.g;
                    b += w * p.b;
                }
            }
            const float half = static_cast<float>(size) * 0.5f;
            const float corner = paint::roundBox(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 0.0f,
                                                 2.0f * half, 2.0f * half, kCornerRadius * static_cast<float>(size));
            icon.at(x, y) = {static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                             static_cast<uint8_t>(std::lround(b)),
                             static_cast<uint8_t>(std::lround(255.0f * paint::clamp01(0.5f - corner)))};
        }
    }
    return icon;
}

}  // namespace

bool writeIcons(const std::string& dir) {
    const Image title = titleArt();
    bool ok = true;
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        const std::string folder = dir + "/hicolor/" + side + "x" + side + "/apps";
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        ok = writePng(folder + "/rover-rumble.png", cut(title, size)) && ok;
    }
    return ok;
}

}  // namespace content::images
