// Rovers that cannot go on are put back at their start, so every match can end: one on its
// back for 3 s of the frame clock, one driven off a map without a border. One that stands
// still on its wheels, or flies after a hit, is left alone.
#include "rover/MatchFixture.h"

#include "game/RoverRescue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using matchfixture::Match;
using testsupport::printedBy;

namespace {

class RoverRescueTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

// The rover as a whole turned a half turn about its length, its chassis at the point, at rest.
void turnOver(Rover& rover, float x, float y, float z) {
    const Vec3 start = rover.getPosition();
    rover.positionBodies(start.x, start.y, start.z);  // the upright layout around the chassis
    dMatrix3 flip;
    dRFromAxisAndAngle(flip, 1, 0, 0, M_PI);
    for (int k = 0; k < 5; ++k) {
        dBodyID body = rover.getBody(k);
        Rover::setUprightRotation(body, k);
        const dReal* p = dBodyGetPosition(body);
        const dReal local[3] = {p[0] - start.x, p[1] - start.y, p[2] - start.z};
        dVector3 turned;
        dMultiply0_331(turned, flip, local);
        dBodySetPosition(body, x + turned[0], y + turned[1], z + turned[2]);
        dMatrix3 R;
        dMultiply0_333(R, flip, dBodyGetRotation(body));
        dBodySetRotation(body, R);
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
    }
}

void expectUprightAtRestAtItsStart(Rover& rover) {
    const Vec3 start = rover.getStartPoint();
    const Vec3 at = rover.getPosition();
    EXPECT_FLOAT_EQ(at.x, start.x);
    EXPECT_FLOAT_EQ(at.y, start.y);
    EXPECT_FLOAT_EQ(at.z, start.z);
    const dReal* R = dBodyGetRotation(rover.getChassisBody());
    EXPECT_NEAR(R[10], 1, 1e-9) << "upright";
    EXPECT_NEAR(R[0], 1, 1e-9) << "facing +x";
    for (int k = 0; k < 5; ++k) {
        const dReal* v = dBodyGetLinearVel(rover.getBody(k));
        const dReal* w = dBodyGetAngularVel(rover.getBody(k));
        EXPECT_EQ(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 0) << "body " << k;
        EXPECT_EQ(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], 0) << "body " << k;
    }
}

TEST_F(RoverRescueTest, OnItsBackOnFlatGroundForThreeSecondsOfTheClock) {
    Match match;
    match.step(100);
    turnOver(match.rover(0), -3, 0, 1);
    match.setTime(1000);
    match.step(150);  // it falls onto its roof and settles (a bounce in the air starts the time afresh)
    ASSERT_LT(dBodyGetRotation(match.rover(0).getChassisBody())[10], -0.9) << "lies on its back";
    match.setTime(3999);
    EXPECT_EQ(printedBy([&] { match.step(200); }), "") << "physics steps are no clock";
    match.setTime(4000);
    EXPECT_EQ(printedBy([&] { match.step(); }), "player 0 put back at its start\n");
    expectUprightAtRestAtItsStart(match.rover(0));
    EXPECT_EQ(match.player(0).getPoints(), 5);
    match.step(100);
    EXPECT_GT(dBodyGetRotation(match.rover(0).getChassisBody())[10], 0.99) << "it lands on its wheels";
    match.setTime(60000);
    EXPECT_EQ(printedBy([&] { match.step(); }), "");
}

// The test map has no border: full throttle towards +x leaves it.
TEST_F(RoverRescueTest, DrivenOffAMapWithoutABorder) {
    Match match;
    match.step(100);
    Rover& rover = match.rover(1);
    const Vec3 start = rover.getStartPoint();
    rover.accelerate(true);
    float farthest = 0;
    bool back = false;
    const std::string out = printedBy([&] {
        for (int i = 0; i < 2000 && !back; ++i) {
            match.step();
            const Vec3 at = rover.getPosition();
            farthest = std::max(farthest, at.x);
            back = farthest > 20 && at.x == start.x && at.y == start.y;
        }
    });
    EXPECT_EQ(out, "player 1 put back at its start\n");
    EXPECT_GT(farthest, 20) << "past the edge at x = 20";
    expectUprightAtRestAtItsStart(match.rover(1));
    EXPECT_EQ(match.player(1).getPoints(), 5);
}

TEST_F(RoverRescueTest, UprightButStillIsNotPutBack) {
    Match match;
    match.step(100);
    const Vec3 before = match.rover(0).getPosition();
    match.setTime(1000);
    match.step();
    match.setTime(100000);
    EXPECT_EQ(printedBy([&] { match.step(20); }), "");
    EXPECT_NEAR(match.rover(0).getPosition().x, before.x, 0.01);
}

// Kicked off its back by a hit, it flies for longer than 3 s of the clock: the time counts
// only on the ground, and starts afresh where it lands.
TEST_F(RoverRescueTest, InTheAirAfterAHitIsNotPutBack) {
    Match match;
    match.step(100);
    turnOver(match.rover(0), -3, 0, 1);
    match.setTime(1000);
    match.step(150);
    match.setTime(3000);
    match.step();
    const float lying = match.rover(0).getPosition().z;
    printedBy([&] { match.player(0).hit(1); });
    int32_t now = 3000;
    bool rose = false;
    const std::string out = printedBy([&] {
        for (int i = 0; i < 1000; ++i) {
            now += 20;
            match.setTime(now);
            match.step();
            const float z = match.rover(0).getPosition().z;
            rose = rose || z > lying + 0.5f;
            if (rose && z < lying + 0.05f) break;
        }
    });
    ASSERT_TRUE(rose);
    EXPECT_EQ(out, "") << "not while it flies";
    EXPECT_GT(now, 6000) << "the flight outlasted the 3 s";
    match.setTime(now + 100);
    EXPECT_EQ(printedBy([&] { match.step(150); }), "") << "back on the ground (after a bounce), the time starts afresh";
    EXPECT_EQ(match.player(0).getPoints(), 4);
    match.setTime(now + 3100);
    EXPECT_EQ(printedBy([&] { match.step(); }), "player 0 put back at its start\n");
}

}  // namespace
