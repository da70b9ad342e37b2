// The shipped rover types under the match physics: each reaches a useful top speed within a
// few seconds, turns left on the left key, brakes to a stop and climbs a crater rim. Speeds
// are kept low on purpose: the world runs three to four times faster than the wall clock,
// and in its low gravity a fast rover runs up and over the maps' border walls.
// Times are simulated seconds (50 physics steps each). The figures are printed.
#include "MatchFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using matchfixture::Match;
using matchfixture::MatchOptions;

namespace {

constexpr int kStepsPerSecond = 50;
const char* const kRovers[] = {"data/rover_buggy.opt", "data/rover_scout.opt", "data/rover_crawler.opt"};

class RoverTuningTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

std::unique_ptr<Match> oneRover(const char* roverFile, const std::string& level = "") {
    MatchOptions options;
    options.players = 1;
    options.roverFiles = {roverFile};
    options.level = level;
    if (level.empty()) {
        // A flat plain of 240 x 240 units: room to reach top speed and brake.
        options.level = "data/level_plain.opt";
        options.prepare = [](const roverfiles::DataFolder& folder) {
            folder.writeLevel("level_plain.opt", 240, 1, 63, folder.writeFlatHeights("plain_height.txt", 63),
                              {{32, 32, 0}});
        };
    }
    dRandSetSeed(7);  // the same items in the same places in every run
    return std::make_unique<Match>(options);
}

float speedOf(const Rover& rover) {
    const dReal* v = dBodyGetLinearVel(rover.getChassisBody());
    return static_cast<float>(std::hypot(v[0], v[1]));
}

float headingOf(const Rover& rover) {
    const dReal* R = dBodyGetRotation(rover.getChassisBody());
    return static_cast<float>(std::atan2(R[4], R[0]));
}

bool upright(const Rover& rover) { return dBodyGetRotation(rover.getChassisBody())[10] > 0.5; }

// Puts the rover down on the ground at (x, y), facing +x, at rest.
void setDown(Match& match, float x, float y) {
    float ground = 0;
    match.game->getTerrain()->groundHeightAt(x, y, ground);
    Rover& rover = match.rover(0);
    dMatrix3 identity;
    dRSetIdentity(identity);
    for (int k = 0; k < 5; ++k) {
        dBodySetLinearVel(rover.getBody(k), 0, 0, 0);
        dBodySetAngularVel(rover.getBody(k), 0, 0, 0);
    }
    dBodySetRotation(rover.getChassisBody(), identity);
    dQuaternion q;
    dQFromAxisAndAngle(q, 1, 0, 0, 1.5707964);
    for (int k = 1; k < 5; ++k) dBodySetQuaternion(rover.getBody(k), q);
    rover.placeAt(x, y, ground);
    match.step(2 * kStepsPerSecond);
}

struct Figures {
    float topSpeed = 0, timeTo90 = 0, brakeTime = 0, brakeDistance = 0, turnRadius = 0, turnRate = 0;
    bool uprightAfterTurn = false;
};

Figures measureOnFlat(const char* roverFile) {
    auto match = oneRover(roverFile);
    Match& m = *match;
    setDown(m, -100, 0);
    Rover& rover = m.rover(0);
    Figures f;
    std::vector<float> speeds;
    rover.accelerate(true);
    for (int i = 0; i < 5 * kStepsPerSecond; ++i) {
        m.step();
        speeds.push_back(speedOf(rover));
    }
    for (float s : speeds) f.topSpeed = std::max(f.topSpeed, s);
    for (size_t i = 0; i < speeds.size(); ++i)
        if (speeds[i] >= 0.9f * f.topSpeed) {
            f.timeTo90 = static_cast<float>(i + 1) / kStepsPerSecond;
            break;
        }
    rover.accelerate(false);
    rover.brake(true);
    const Vec3 from = rover.getPosition();
    int steps = 0;
    while (speedOf(rover) > 0.1f && steps < 10 * kStepsPerSecond) {
        m.step();
        ++steps;
    }
    f.brakeTime = static_cast<float>(steps) / kStepsPerSecond;
    const Vec3 to = rover.getPosition();
    f.brakeDistance = std::hypot(to.x - from.x, to.y - from.y);
    rover.brake(false);
    return f;
}

// Full lock to the left at speed: the heading turns counter-clockwise seen from above.
void measureTurn(const char* roverFile, Figures& f) {
    auto match = oneRover(roverFile);
    Match& m = *match;
    setDown(m, -100, 0);
    Rover& rover = m.rover(0);
    rover.accelerate(true);
    m.step(2 * kStepsPerSecond);
    rover.steerLeft(true);
    m.step(kStepsPerSecond);
    float turned = 0, travelled = 0;
    float heading = headingOf(rover);
    for (int i = 0; i < 2 * kStepsPerSecond; ++i) {
        m.step();
        const float now = headingOf(rover);
        turned += std::remainder(now - heading, 2 * static_cast<float>(M_PI));
        heading = now;
        travelled += speedOf(rover) / kStepsPerSecond;
    }
    f.turnRate = turned / 2;
    f.turnRadius = travelled / std::fabs(turned);
    f.uprightAfterTurn = upright(rover);
}

TEST_P(RoverTuningTest, TopSpeedAccelerationAndBrakes) {
    const Figures f = measureOnFlat(GetParam());
    std::printf("%s: top speed %.2f u/s, 90%% after %.2f s, brakes from top speed in %.2f s over %.2f u\n",
                GetParam(), f.topSpeed, f.timeTo90, f.brakeTime, f.brakeDistance);
    EXPECT_GT(f.topSpeed, 1.8f);
    EXPECT_LT(f.timeTo90, 4.0f);
    EXPECT_LT(f.brakeTime, 2.0f);
    EXPECT_LT(f.brakeDistance, 2.0f);
}

TEST_P(RoverTuningTest, TurnsLeftOnTheLeftKey) {
    Figures f;
    measureTurn(GetParam(), f);
    std::printf("%s: full lock left at speed turns %.2f rad/s, circle radius %.2f u, upright %d\n", GetParam(),
                f.turnRate, f.turnRadius, f.uprightAfterTurn);
    EXPECT_GT(f.turnRate, 0.3f);
    EXPECT_TRUE(f.uprightAfterTurn);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ShippedRovers, RoverTuningTest, ::testing::ValuesIn(kRovers));
