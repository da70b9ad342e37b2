// The rover as built from its description file, driven without a match: the driving table,
// what update hands to the joints, the engine pitch, wheel placement, the headlight, and a
// construction that stops at a model that will not load. The preview rover has a world of
// its own, which these tests step directly.
#include "rover/Rover.h"

#include "RoverFiles.h"
#include "support/GlContext.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using roverfiles::DataFolder;
using roverfiles::testRoverKeys;

namespace {

// Each build writes the keys to rover_test.opt in a fresh data folder, constructs a rover from
// that file, and captures what it prints. These rovers live in their own world, with no match
// around them.
class RoverPreviewTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }

    // The same file name is rewritten on every call. printed is optional; without it the console
    // output is dropped.
    std::unique_ptr<Rover> build(const roverfiles::Keys& keys, std::string* printed = nullptr) {
        const std::string file = folder.writeRover("rover_test.opt", keys);
        std::unique_ptr<Rover> rover;
        const std::string out = testsupport::printedBy([&] { rover = std::make_unique<Rover>(file.c_str()); });
        if (printed) *printed = out;
        return rover;
    }

    // Body 0 is the chassis and bodies 1 to 4 are the wheels. ODE's dReal coordinates are narrowed
    // to float to fit a Vec3.
    static Vec3 bodyPosition(const Rover& rover, int k) {
        const dReal* p = dBodyGetPosition(rover.getBody(k));
        return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }

    DataFolder folder;
};

// Each axis gets the same absolute tolerance.
void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The test rover: speed limit 20, steer speed 0.5, speed step 0.4, mass 2 (idle 0.01).
TEST_F(RoverPreviewTest, DrivingTable) {
    struct Case {
        const char* name;
        std::function<void(Rover&)> keys;
        float speed, force, steer;
        int jump;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing yet", [](Rover&) {}, 0, 0, 0, 0},
        {"accelerate", [](Rover& r) { r.accelerate(true); }, 20, 0.4f, 0, 0},
        {"accelerate released", [](Rover& r) { r.accelerate(true); r.accelerate(false); }, 0, 0.01f, 0, 0},
        {"reverse", [](Rover& r) { r.reverse(true); }, -10, 0.2f, 0, 0},
        {"reverse released", [](Rover& r) { r.reverse(true); r.reverse(false); }, 0, 0.01f, 0, 0},
        {"brake", [](Rover& r) { r.brake(true); }, 0, 1.2f, 0, 0},
        {"brake released", [](Rover& r) { r.brake(true); r.brake(false); }, 0, 0.01f, 0, 0},
        {"brake while accelerating", [](Rover& r) { r.accelerate(true); r.brake(true); r.brake(false); },
         0, 0.01f, 0, 0},
        {"accelerate again after the brake",
         [](Rover& r) { r.accelerate(true); r.brake(true); r.brake(false); r.accelerate(true); }, 20, 0.4f, 0, 0},
        {"left", [](Rover& r) { r.steerLeft(true); }, 0, 0, -0.5f, 0},
        {"right", [](Rover& r) { r.steerRight(true); }, 0, 0, 0.5f, 0},
        {"left released", [](Rover& r) { r.steerLeft(true); r.steerLeft(false); }, 0, 0, 0, 0},
        {"right released while left held",
         [](Rover& r) { r.steerLeft(true); r.steerRight(true); r.steerRight(false); }, 0, 0, 0, 0},
        {"jump", [](Rover& r) { r.jump(true); }, 0, 0, 0, 1},
        {"jump released keeps the request", [](Rover& r) { r.jump(true); r.jump(false); }, 0, 0, 0, 1},
        {"item key with nothing held", [](Rover& r) { r.useItem(true); r.useItem(false); }, 0, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh rover is built for every case, so no key state carries from one row to the next.
        SCOPED_TRACE(c.name);
        auto rover = build(testRoverKeys());
        c.keys(*rover);
        // Reverse gives half the forward values, -10 and 0.2. Releasing drive or brake falls back
        // to the idle force of 0.01. Releasing right while left is held clears steering to 0
        // rather than going back to left.
        EXPECT_FLOAT_EQ(rover->getTargetSpeed(), c.speed);
        EXPECT_FLOAT_EQ(rover->getDriveForce(), c.force);
        EXPECT_FLOAT_EQ(rover->getTargetSteer(), c.steer);
        // A jump stays requested after its key is released, because only a contact clears it.
        EXPECT_EQ(rover->isJumpRequested(), c.jump);
        EXPECT_EQ(rover->hasItem(), 0);
    }
}

TEST_F(RoverPreviewTest, UpdateHandsMotorsAndStopsToTheFrontJoints) {
    auto rover = build(testRoverKeys());
    // Every hinge takes ERP 0.3 and CFM 0.05 from the test file.
    for (int i = 0; i < 4; ++i) {  // suspension from the file on all four, rear first axis locked
        EXPECT_FLOAT_EQ(dJointGetHinge2Param(rover->getHinge(i), dParamSuspensionERP), 0.3f);
        EXPECT_FLOAT_EQ(dJointGetHinge2Param(rover->getHinge(i), dParamSuspensionCFM), 0.05f);
    }
    // Stops of 0 on the rear hinges' first axis keep the rear wheels from steering.
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(dJointGetHinge2Param(rover->getHinge(i), dParamLoStop), 0);
        EXPECT_EQ(dJointGetHinge2Param(rover->getHinge(i), dParamHiStop), 0);
    }

    struct Case {
        const char* name;
        std::function<void(Rover&)> keys;
        // vel2 is the wheel-spin target and has the opposite sign of the target speed: accelerate
        // at 20 gives -20, and reverse at -10 gives 10. fmax2 is the drive force.
        double vel2, fmax2, vel;
    };
    // clang-format off
    const Case cases[] = {
        {"before any key the wheels roll freely", [](Rover&) {}, 0, 0, 0},
        {"accelerate and steer left", [](Rover& r) { r.accelerate(true); r.steerLeft(true); }, -20, 0.4, -0.5},
        {"reverse and steer right", [](Rover& r) { r.reverse(true); r.steerRight(true); }, 10, 0.2, 0.5},
        {"brake", [](Rover& r) { r.brake(true); }, 0, 1.2, 0},
        {"released: held towards standstill", [](Rover& r) { r.accelerate(true); r.accelerate(false); }, 0, 0.01, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = build(testRoverKeys());
        c.keys(*r);
        r->update();
        for (int i = 0; i < 2; ++i) {
            dJointID hinge = r->getHinge(i);
            // Before any key is pressed, FMax2 is 0 and the wheels roll freely. After a release it
            // is the idle 0.01, which holds them towards standstill.
            EXPECT_NEAR(dJointGetHinge2Param(hinge, dParamVel2), c.vel2, 1e-6);
            EXPECT_NEAR(dJointGetHinge2Param(hinge, dParamFMax2), c.fmax2, 1e-6);
            EXPECT_NEAR(dJointGetHinge2Param(hinge, dParamVel), c.vel, 1e-6);  // steering angle is 0
            EXPECT_NEAR(dJointGetHinge2Param(hinge, dParamFMax), 0.2, 1e-6);
            EXPECT_NEAR(dJointGetHinge2Param(hinge, dParamLoStop), -0.6, 1e-6);
            EXPECT_NEAR(dJointGetHinge2Param(hinge, dParamHiStop), 0.6, 1e-6);
            EXPECT_NEAR(dJointGetHinge2Param(hinge, dParamFudgeFactor), 0.1, 1e-6);
        }
        // Only the front hinges get drive force; the rear spin motors stay at 0.
        for (int i = 2; i < 4; ++i) EXPECT_EQ(dJointGetHinge2Param(r->getHinge(i), dParamFMax2), 0);
    }
}

// Steering motor and stops, seen through the joint: a steer speed above the steer angle
// turns the wheels only up to the stop; a left turn is a negative angle.
TEST_F(RoverPreviewTest, SteeringStopsAtTheSteerAngle) {
    // A steer speed of 1.2 is well above the steering stop of 0.6, so the motor would overshoot
    // without the stop.
    auto rover = build(roverfiles::with(testRoverKeys(), "steerspeed", "f:1.2"));
    dWorldID world = dBodyGetWorld(rover->getChassisBody());
    rover->steerLeft(true);
    for (int i = 0; i < 300; ++i) {
        rover->update();
        // Over 300 steps of 0.02 s the wheels have ample time to reach the stop.
        dWorldStep(world, 0.02);
    }
    const double angle = dJointGetHinge2Angle1(rover->getHinge(0));
    // The angle is expected to settle near the -0.6 stop.
    EXPECT_LT(angle, -0.45);
    EXPECT_GT(angle, -0.65);
    EXPECT_NEAR(dJointGetHinge2Angle1(rover->getHinge(1)), angle, 0.05);
}

TEST_F(RoverPreviewTest, EnginePitchFollowsTheStepDistance) {
    auto rover = build(testRoverKeys());
    struct Case {
        float dx, dy;
        int32_t frequency;
    };
    // The pitch is 22000 plus 1e6 times the sum of the absolute x and y step distances. For
    // example, 0.003 and -0.004 add up to 0.007, which gives 29000. Each row moves on from where
    // the previous row left the rover.
    const Case cases[] = {{0, 0, 22000},      {0.01f, 0, 32000},        {-0.01f, 0, 32000},
                          {0.005f, 0, 27000}, {0.003f, -0.004f, 29000}, {0.02f, 0.01f, 52000}};
    Vec3 at{0, 0, 0};
    rover->positionBodies(at.x, at.y, at.z);
    rover->update();
    for (const Case& c : cases) {
        at = {at.x + c.dx, at.y + c.dy, at.z};
        rover->positionBodies(at.x, at.y, at.z);
        rover->update();
        EXPECT_EQ(rover->getEngineFrequency(), c.frequency) << c.dx << ", " << c.dy;
        EXPECT_NEAR(rover->getStepDistanceX(), std::fabs(c.dx), 1e-6);
        EXPECT_NEAR(rover->getStepDistanceY(), std::fabs(c.dy), 1e-6);
    }
}

TEST_F(RoverPreviewTest, WheelsFromThePlacementKeysAtBuildThenHalfSizes) {
    roverfiles::Keys keys = testRoverKeys();
    keys = roverfiles::with(keys, "frontwheelx", "f:0.4");
    keys = roverfiles::with(keys, "frontwheely", "f:0.6");
    keys = roverfiles::with(keys, "frontwheelz", "f:0.2");
    keys = roverfiles::with(keys, "rearwheelx", "f:0.3");
    keys = roverfiles::with(keys, "rearwheely", "f:0.7");
    keys = roverfiles::with(keys, "rearwheelz", "f:1");
    auto rover = build(keys);
    // length 1.6, width 1, height 0.5; the preview is built at the origin.
    expectNear(bodyPosition(*rover, 0), {0, 0, 0});
    // At build time a wheel sits at (key·L, key·W, -key·H). The front wheels get 0.4·1.6 = 0.64,
    // 0.6 and -0.2·0.5 = -0.1.
    expectNear(bodyPosition(*rover, 1), {0.64f, 0.6f, -0.1f});
    expectNear(bodyPosition(*rover, 2), {0.64f, -0.6f, -0.1f});
    expectNear(bodyPosition(*rover, 3), {-0.48f, 0.7f, -0.5f});
    expectNear(bodyPosition(*rover, 4), {-0.48f, -0.7f, -0.5f});

    rover->positionBodies(10, 20, 3);
    // After positionBodies the wheels go to half the chassis size, ±0.8, ±0.5 and -0.25, whatever
    // the placement keys say.
    expectNear(bodyPosition(*rover, 0), {10, 20, 3});
    expectNear(bodyPosition(*rover, 1), {10.8f, 20.5f, 2.75f});
    expectNear(bodyPosition(*rover, 2), {10.8f, 19.5f, 2.75f});
    expectNear(bodyPosition(*rover, 3), {9.2f, 20.5f, 2.75f});
    expectNear(bodyPosition(*rover, 4), {9.2f, 19.5f, 2.75f});

    rover->placeAt(-4, 5, 1);  // two heights above the start point
    // Two heights of 0.5 lift the requested z of 1 to a start point at z 2.
    expectNear(rover->getStartPoint(), {-4, 5, 2});
    expectNear(bodyPosition(*rover, 0), {-4, 5, 2});
    expectNear(bodyPosition(*rover, 4), {-4.8f, 4.5f, 1.75f});
    // The reported size is the chassis length.
    EXPECT_FLOAT_EQ(rover->getSize(), 1.6f);
}

// Only positions move: a wheel's quarter turn and a body's velocity survive positionBodies.
TEST_F(RoverPreviewTest, PositionBodiesKeepsOrientationAndVelocity) {
    auto rover = build(testRoverKeys());
    dBodySetLinearVel(rover->getChassisBody(), 1, 2, 3);
    const dReal* before = dBodyGetRotation(rover->getBody(1));
    const dReal wheelZAxisY = before[6];  // row 1, column 2: the wheel's z axis along world -y
    rover->positionBodies(1, 1, 1);
    EXPECT_NEAR(dBodyGetRotation(rover->getBody(1))[6], wheelZAxisY, 1e-9);
    EXPECT_NEAR(wheelZAxisY, -1, 1e-6);
    // The velocity must come back exactly, not just close, since positionBodies is expected to
    // leave it alone.
    EXPECT_EQ(dBodyGetLinearVel(rover->getChassisBody())[1], 2);
}

TEST_F(RoverPreviewTest, HeadlightAboveTheChassisAlongItsXAxis) {
    struct Case {
        const char* name;
        dReal axis[3];
        dReal angle;
        Vec3 direction;
    };
    // The light's direction is the chassis' x axis in world terms. A half turn about x keeps x
    // where it was, a half turn about y reverses it, and a quarter turn about z points it along y.
    const Case cases[] = {
        {"upright", {0, 0, 1}, 0, {1, 0, 0}},
        {"turned left a quarter", {0, 0, 1}, M_PI / 2, {0, 1, 0}},
        {"on its roof", {1, 0, 0}, M_PI, {1, 0, 0}},
        {"on its roof, facing back", {0, 1, 0}, M_PI, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rover = build(testRoverKeys());
        rover->setLight(GL_LIGHT1);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
        dMatrix3 R;
        dRFromAxisAndAngle(R, c.axis[0], c.axis[1], c.axis[2], c.angle);
        dBodySetRotation(rover->getChassisBody(), R);
        rover->positionBodies(3, 4, 5);
        rover->update();                 // the step's end: the light follows lastPosition
        rover->positionBodies(9, 9, 9);  // moved since: not seen until the next update

        glMatrixMode(GL_MODELVIEW);
        // With an identity modelview, GL stores the light position unchanged, so the values read
        // back are world coordinates.
        glLoadIdentity();
        rover->updateHeadlight();
        GLfloat position[4], direction[3];
        glGetLightfv(GL_LIGHT1, GL_POSITION, position);
        glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);
        // The light sits 0.3 above the last position in world z, for every orientation of the
        // chassis. The w value of 1 makes it a positional light.
        expectNear({position[0], position[1], position[2]}, {3, 4, 5.3f});
        EXPECT_EQ(position[3], 1);
        expectNear({direction[0], direction[1], direction[2]}, c.direction);
    }
    // Turning GL_LIGHT1 off afterwards keeps later tests from drawing with it.
    glDisable(GL_LIGHT1);
}

// A model that will not load ends the construction: the rover has no bodies, the keys
// after the model are not read, and nothing the match does with the rover crashes.
TEST_F(RoverPreviewTest, ModelThatWillNotLoadLeavesARoverWithoutBody) {
    const char* models[] = {"rovermodel", "wheelmodel"};
    for (const char* key : models) {
        SCOPED_TRACE(key);
        roverfiles::Keys keys = roverfiles::with(testRoverKeys(), key, "s:data/nothing_here.ms3d");
        // modelscale is removed from the file. If reading went on past the model, a missing-key
        // line naming modelscale would appear in the output.
        keys = roverfiles::without(keys, "modelscale");
        std::string printed;
        auto rover = build(keys, &printed);
        EXPECT_NE(printed.find("Error: Couldn't load the model data\n"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("modelscale"), std::string::npos) << printed;
        EXPECT_FALSE(rover->isComplete());
        EXPECT_EQ(rover->getChassisBody(), nullptr);

        rover->placeAt(1, 2, 3);
        // Even without a body, placeAt records a position one unit above the requested z.
        expectNear(rover->getPosition(), {1, 2, 4});
        rover->accelerate(true);
        rover->jump(true);
        rover->update();
        // Every call below runs on a rover with no bodies and must return without crashing.
        rover->explode(500);
        rover->setLight(GL_LIGHT2);
        rover->updateHeadlight();
        rover->draw();
        glDisable(GL_LIGHT2);
    }
}

TEST_F(RoverPreviewTest, PreviewReadsNoSoundKeys) {
    roverfiles::Keys keys = testRoverKeys();
    for (const char* key : {"enginesound", "enginevolume", "crashsound", "crashvolume"})
        keys = roverfiles::without(keys, key);
    // Removing slip2 proves that missing keys are reported. The output must then be that single
    // line, so none of the removed sound keys was looked up.
    keys = roverfiles::without(keys, "slip2");  // a missing key the preview does read
    std::string printed;
    auto rover = build(keys, &printed);
    EXPECT_TRUE(rover->isComplete());
    EXPECT_EQ(printed, "Option \"slip2\" not found in \"data/rover_test.opt\".\n");
}

TEST_F(RoverPreviewTest, DrawsTheModelsAtTheBodyPoses) {
    // Looking down on the rover from above: its chassis covers the centre, and a model
    // scale of 2 covers twice as much without moving any body.
    const int size = 64;
    auto countCovered = [&](Rover& rover) {
        glViewport(0, 0, size, size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The 8-unit view over 64 pixels gives 0.125 units per pixel, seen from above the rover.
        glOrtho(-4, 4, -4, 4, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // With lighting and culling off and the colour set to white, every drawn pixel shows as
        // non-black.
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
        rover.draw();
        std::vector<unsigned char> pixels(size * size * 4);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int covered = 0;
        // A pixel counts as covered when any of its red, green or blue bytes is not zero.
        for (int i = 0; i < size * size; ++i) covered += pixels[i * 4] + pixels[i * 4 + 1] + pixels[i * 4 + 2] > 0;
        return covered;
    };
    auto normal = build(testRoverKeys());
    auto large =
        build(roverfiles::with(roverfiles::with(testRoverKeys(), "modelscale", "f:2"), "wheelmodelscale", "f:2"));
    const int a = countCovered(*normal);
    const int b = countCovered(*large);
    EXPECT_GT(a, 50);
    // Doubling the scale roughly quadruples the area seen from above, so more than three times the
    // pixels is expected.
    EXPECT_GT(b, 3 * a);
    // Model scale changes only the drawing; the wheel body's position stays the same.
    expectNear(bodyPosition(*large, 1), bodyPosition(*normal, 1));
}

}  // namespace
