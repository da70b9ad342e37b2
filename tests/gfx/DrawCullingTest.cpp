// The box tests that let the terrain and the models skip drawing, and the terrain its per-pixel
// headlights: a box is only ever skipped when no point of it could show or be lit. The camera
// and lamp sit at the eye space origin looking down -z unless a case moves the box with its
// modelview.
#include "gfx/DrawCulling.h"

#include <gtest/gtest.h>

namespace {

// Column-major, as GL gives them back.
struct Matrix {
    float m[16];
};

Matrix translation(float x, float y, float z) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}}; }

// 90 degrees wide and high, near 1, far 50.
Matrix perspective() {
    const float n = 1, f = 50;
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0}};
}

TEST(DrawCulling, BoxesWhollyBeyondOnePlaneOfTheViewAreOutside) {
    struct Case {
        const char* what;
        CullBox box;
        Matrix modelview;
        bool outside;
    } cases[] = {
        {"ahead, in the middle", {{-1, -1, -10}, {1, 1, -5}}, translation(0, 0, 0), false},
        {"behind the camera", {{-1, -1, 2}, {1, 1, 5}}, translation(0, 0, 0), true},
        {"beyond the far plane", {{-1, -1, -60}, {1, 1, -55}}, translation(0, 0, 0), true},
        {"left of the view", {{-30, -1, -10}, {-25, 1, -9}}, translation(0, 0, 0), true},
        {"across the left edge", {{-12, -1, -10}, {-8, 1, -9}}, translation(0, 0, 0), false},
        {"above the view", {{-1, 30, -10}, {1, 35, -9}}, translation(0, 0, 0), true},
        {"from behind to ahead", {{-1, -1, -5}, {1, 1, 5}}, translation(0, 0, 0), false},
        {"ahead, moved right out of the view", {{-1, -1, -10}, {1, 1, -5}}, translation(30, 0, 0), true},
        {"behind, moved into the view", {{-1, -1, 2}, {1, 1, 5}}, translation(0, 0, -12), false},
        {"larger than the view", {{-40, -40, -20}, {40, 40, -10}}, translation(0, 0, 0), false},
    };
    const Matrix projection = perspective();
    for (const Case& c : cases) EXPECT_EQ(outsideView(c.box, c.modelview.m, projection.m), c.outside) << c.what;
}

TEST(DrawCulling, AHeadlightMissesOnlyBoxesOutOfItsReachBehindItOrWhenUnplaced) {
    const float ahead[3] = {0, 0, -1};
    const float sideways[3] = {1, 0, 0};
    struct Case {
        const char* what;
        CullBox box;
        Matrix modelview;
        float w;
        const float* direction;
        bool beyond;
    } cases[] = {
        {"ahead, near", {{-1, -1, -5}, {1, 1, -3}}, translation(0, 0, 0), 1, ahead, false},
        {"unplaced light (w = 0)", {{-1, -1, -5}, {1, 1, -3}}, translation(0, 0, 0), 0, ahead, true},
        {"behind the lamp", {{-1, -1, 1}, {1, 1, 3}}, translation(0, 0, 0), 1, ahead, true},
        {"across the lamp's plane", {{-1, -1, -1}, {1, 1, 1}}, translation(0, 0, 0), 1, ahead, false},
        {"ahead, past the reach", {{-1, -1, -25}, {1, 1, -20}}, translation(0, 0, 0), 1, ahead, true},
        {"ahead, across the reach", {{-1, -1, -17}, {1, 1, -15}}, translation(0, 0, 0), 1, ahead, false},
        {"past the reach, moved near", {{-1, -1, -25}, {1, 1, -20}}, translation(0, 0, 15), 1, ahead, false},
        {"near, moved past the reach", {{-1, -1, -5}, {1, 1, -3}}, translation(0, 0, -30), 1, ahead, true},
        {"lamp turned aside, box on that side", {{2, -1, -5}, {4, 1, -3}}, translation(0, 0, 0), 1, sideways, false},
        {"lamp turned aside, box on the other", {{-4, -1, -5}, {-2, 1, -3}}, translation(0, 0, 0), 1, sideways, true},
    };
    for (const Case& c : cases) {
        const float position[4] = {0, 0, 0, c.w};
        EXPECT_EQ(beyondHeadlight(c.box, c.modelview.m, position, c.direction, 16), c.beyond) << c.what;
    }
}

}  // namespace
