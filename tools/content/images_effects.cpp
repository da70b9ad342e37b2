// Pictures for the world: the dust puffs (three ages), the shield's glow and its animation
// frames, and the sand of every map. The shield's texture wraps round a sphere, so it repeats
// across its width; the sand repeats in both directions, every 10 units of the terrain.
#include "images.h"

#include <cmath>

namespace content::images {

namespace {

using paint::hex;

// ---------------------------------------------------------------------------------------------
// Dust: a cloud of soft lumps lying flat on the ground. The particle grows with age, so the
// texture only thins out: dense when fresh, torn and wispy in mid-life, a faint haze at the end.

struct DustAge {
    const char* file;
    int blobs;      // soft lumps that make up the puff
    float spread;   // how far the lumps lie from the centre, a fraction of half the texture
    float size;     // lump radius, same unit
    float density;  // peak opacity
    float wisps;    // how much noise tears the puff apart
};

bool writeDust(const std::string& dir) {
    const DustAge ages[3] = {{"dust0.tga", 10, 0.38f, 0.30f, 0.95f, 0.35f},
                             {"dust1.tga", 12, 0.5f, 0.31f, 0.55f, 0.6f},
                             {"dust2.tga", 18, 0.42f, 0.34f, 0.30f, 0.45f}};
    const Space s{128, 128, 2.0f, 2.0f};
    paint::Noise noise(0xD057);
    Rng rng(0xD0571);
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        const DustAge& age = ages[i];
        struct Blob {
            float x, y, r;
        };
        std::vector<Blob> blobs;
        for (int k = 0; k < age.blobs; ++k) {
            float angle = rng.range(0.0f, 6.2831853f), dist = age.spread * std::sqrt(rng.uniform());
            blobs.push_back(
                {1.0f + dist * std::cos(angle), 1.0f + dist * std::sin(angle), age.size * rng.range(0.7f, 1.2f)});
        }
        Canvas c(s);
        c.paint([&](float x, float y) {
            float mass = 0.0f;
            for (const Blob& b : blobs) {
                float d = std::hypot(x - b.x, y - b.y) / b.r;
                mass += std::exp(-d * d * 2.0f);
            }
            float n = noise.fbm(x * 2.5f + 17.0f * static_cast<float>(i), y * 4.0f, 256, 4);
            float torn = paint::clamp01(1.0f - age.wisps + age.wisps * 2.2f * (n - 0.3f));
            float thick = 1.0f - std::exp(-mass * 1.6f * torn);
            Color col = paint::mix(hex(0xC8A27A), hex(0xF6E6CC), paint::clamp01(thick * 1.2f));
            float edge = std::max(std::fabs(x - 1.0f), std::fabs(y - 1.0f));  // nothing may reach the border
            col.a = age.density * thick * paint::smoothstep(1.0f, 0.8f, edge);
            return col;
        });
        ok = save(dir, age.file, c, 4) && ok;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Shield: a cyan honeycomb of energy, 16 cells round the sphere. Frame 1 is the flash of a hit
// or the last moment of switching on; towards frame 5 the cells fall away and a shock ring runs
// from the poles towards the equator, so the frames read forwards as a shield breaking up
// and backwards as one forming.

const int kShieldW = 256, kShieldH = 128;
const float kCellStep = 16.0f;                  // hexagon width: 256 / 16
const float kRowStep = kCellStep * 0.8660254f;  // rows of pointy-top hexagons
const float kInradius = kCellStep * 0.5f;

struct Hex {
    float edge;  // distance to the cell's border, 0 on the line
    float seed;  // 0..1, fixed per cell, decides when it drops out
};

uint32_t mixBits(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

Hex honeycomb(float x, float y) {
    Hex best{-1e9f, 0.0f};
    int row = static_cast<int>(std::floor(y / kRowStep));
    for (int j = row - 1; j <= row + 1; ++j) {
        float offset = (j & 1) ? kCellStep * 0.5f : 0.0f;
        int col = static_cast<int>(std::lround((x - offset) / kCellStep));
        for (int i = col - 1; i <= col + 1; ++i) {
            float px = x - (offset + static_cast<float>(i) * kCellStep);
            float py = y - static_cast<float>(j) * kRowStep;
            float h = std::max(std::fabs(px), 0.5f * std::fabs(px) + 0.8660254f * std::fabs(py));
            float edge = kInradius - h;
            if (edge > best.edge) {
                int wrapped = ((i % 16) + 16) % 16;
                uint32_t bits =
                    mixBits(static_cast<uint32_t>(wrapped) * 73856093u ^ static_cast<uint32_t>(j + 64) * 19349663u);
                best = {edge, static_cast<float>(bits & 0xFFFF) / 65535.0f};
            }
        }
    }
    return best;
}

struct ShieldLook {
    const char* file;
    uint32_t fill, line;
    float fillAlpha, lineAlpha;
    float dropout;  // share of cells gone
    float ring;     // distance of the shock ring from the poles, in pixels; < 0 none
};

void paintShield(Canvas& c, const ShieldLook& look, const paint::Noise& noise) {
    c.paint([&](float x, float y) {
        Hex cell = honeycomb(x, y);
        float pole = std::min(y, static_cast<float>(kShieldH) - y);
        float calm = paint::smoothstep(4.0f, 26.0f, pole);  // lines bunch up at the poles
        float shimmer = noise.fbm(x / 32.0f, y / 32.0f, 8, 3);
        bool present = cell.seed >= look.dropout;
        float line = present ? paint::smoothstep(1.8f, 0.3f, cell.edge) * calm : 0.0f;
        float inner = present ? paint::smoothstep(6.0f, 1.0f, cell.edge) * 0.35f : 0.0f;
        float a = look.fillAlpha * (0.6f + 0.8f * shimmer) * (present ? 1.0f : 0.25f);
        a += look.fillAlpha * inner;
        Color col = hex(look.fill);
        if (look.ring >= 0.0f) {
            float wave = std::exp(-std::pow((pole - look.ring) / 4.5f, 2.0f));
            col = paint::mix(col, hex(0xFFFFFF), wave);
            a += 0.55f * wave;
        }
        col = paint::mix(col, hex(look.line), line);
        a = a + (look.lineAlpha - a) * line;
        col.a = paint::clamp01(a);
        return col;
    });
}

bool writeShield(const std::string& dir) {
    const ShieldLook looks[6] = {
        {"shield.tga", 0x2AA8F0, 0xB8F2FF, 0.16f, 0.80f, 0.0f, -1.0f},
        {"shield1.tga", 0xCFF6FF, 0xFFFFFF, 0.62f, 1.00f, 0.0f, 8.0f},
        {"shield2.tga", 0x8AE4FF, 0xF0FCFF, 0.45f, 0.95f, 0.05f, 22.0f},
        {"shield3.tga", 0x4CC4FF, 0xD0F6FF, 0.30f, 0.85f, 0.25f, 36.0f},
        {"shield4.tga", 0x2E90E8, 0xA8E8FF, 0.17f, 0.65f, 0.55f, 48.0f},
        {"shield5.tga", 0x2060D0, 0x80D0FF, 0.07f, 0.45f, 0.82f, 58.0f},
    };
    const Space s{kShieldW, kShieldH, static_cast<float>(kShieldW), static_cast<float>(kShieldH)};
    paint::Noise noise(0x5B1E1D);
    bool ok = true;
    for (const ShieldLook& look : looks) {
        Canvas c(s);
        paintShield(c, look, noise);
        ok = save(dir, look.file, c, 2) && ok;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Sand: warm, grained, with wind ripples, pebbles and darker gravel patches; everything
// repeats every 512 pixels so the tiles meet without a seam. One tile covers about eight
// units of ground, which a chase view shows at about one pixel per texel: the detail has to
// be a few texels wide and strong, or the ground reads as a flat blur from the camera.

const int kSandSize = 512;

float wrappedDistance(float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, static_cast<float>(kSandSize) - d);
}

struct Pebble {
    float x, y, r, shade;
};

class Sand {
public:
    Sand() : noise(0x5A2D), warp(0x77A9) {
        Rng rng(0x6A11);
        for (int i = 0; i < 420; ++i)
            pebbles.push_back(
                {rng.range(0.0f, 512.0f), rng.range(0.0f, 512.0f), rng.range(1.0f, 3.2f), rng.range(-1.0f, 0.6f)});
    }

    Rgba at(float x, float y) const {
        float base = noise.fbm(x / 64.0f, y / 64.0f, 8, 5);
        float gravel = paint::smoothstep(0.52f, 0.68f, warp.fbm(x / 128.0f + 7.0f, y / 128.0f + 2.0f, 4, 4));
        float light = 1.0f + ripple(x, y) * (1.0f - 0.7f * gravel) + grain(x, y) * (1.0f + 1.5f * gravel) +
                      (base - 0.5f) * 0.9f - 0.2f * gravel;
        for (const Pebble& p : pebbles) {
            float d = std::hypot(wrappedDistance(x, p.x), wrappedDistance(y, p.y));
            if (d < p.r + 1.0f) light *= 1.0f + 0.45f * p.shade * paint::clamp01(p.r + 0.5f - d);
        }
        paint::Color col = paint::mix(hex(0xC07A42), hex(0xFFD498), paint::clamp01(base * 1.4f - 0.2f));
        // Bright spots keep their hue: red, the largest channel, stops at full and the others
        // stay in proportion (clipping each channel alone turns them a pale green-grey).
        light = std::min(light, 1.0f / col.r);
        return {byte(col.r * light), byte(col.g * light), byte(col.b * light), 255};
    }

private:
    // Wind ripples: waves with a whole number of crests across the tile, bent by noise and
    // stronger in some places than in others; the steep lee side of each crest lies in shade.
    float ripple(float x, float y) const {
        float bend = warp.fbm(x / 128.0f, y / 128.0f, 4, 3);
        float phase = 6.2831853f * (6.0f * x + 29.0f * y) / 512.0f + bend * 9.0f;
        float strength = 0.35f + 0.65f * paint::smoothstep(0.3f, 0.65f, warp.fbm(x / 64.0f + 3.0f, y / 64.0f, 8, 2));
        float wave = std::sin(phase) + 0.45f * std::sin(2.0f * phase);
        return wave * 0.17f * strength;
    }
    float grain(float x, float y) const {
        return (noise.at(x * 0.5f, y * 0.5f, 256) - 0.5f) * 0.2f + (noise.at(x, y, 512) - 0.5f) * 0.18f;
    }
    static uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(paint::clamp01(v) * 255.0f)); }

    paint::Noise noise;
    paint::Noise warp;
    std::vector<Pebble> pebbles;
};

bool writeSand(const std::string& dir) {
    const Sand sand;
    Image img(kSandSize, kSandSize);
    for (int y = 0; y < kSandSize; ++y)
        for (int x = 0; x < kSandSize; ++x) img.at(x, y) = sand.at(static_cast<float>(x), static_cast<float>(y));
    return writeBmp(dir + "/sand.bmp", img);
}

}  // namespace

bool writeEffectImages(const std::string& dir) {
    return allWritten({writeDust(dir), writeShield(dir), writeSand(dir)});
}

}  // namespace content::images
