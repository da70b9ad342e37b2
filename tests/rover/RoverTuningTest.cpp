// The shipped rover types under the match physics: each reaches a useful top speed within a
// few seconds, turns left on the left key, brakes to a stop and climbs a 25-degree slope. Speeds
// are kept low on purpose: the world runs three to four times faster than the wall clock,
// and in its low gravity a fast rover runs up and over the maps' border walls.
// Times are simulated seconds (50 physics steps each). The figures are printed.
//
// The handling cases drive the shipped rovers on the shipped maps as a player does, in
// frames of 16 ms (three physics steps each), and ask that full speed, full lock and the
// border neither roll a rover over nor let it leave the map.
#include "Driving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

using namespace driving;

namespace {

class RoverTuningTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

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
    f.uprightAfterTurn = uprightness(rover) > 0.5f;
}

TEST_P(RoverTuningTest, TopSpeedAccelerationAndBrakes) {
    const Figures f = measureOnFlat(GetParam());
    std::printf("%s: top speed %.2f u/s, 90%% after %.2f s, brakes from top speed in %.2f s over %.2f u\n", GetParam(),
                f.topSpeed, f.timeTo90, f.brakeTime, f.brakeDistance);
    EXPECT_GT(f.topSpeed, 1.8f);
    EXPECT_LT(f.timeTo90, 4.0f);
    EXPECT_LT(f.brakeTime, 2.0f);
    EXPECT_LT(f.brakeDistance, 2.0f);
}

TEST_P(RoverTuningTest, TurnsLeftOnTheLeftKey) {
    Figures f;
    measureTurn(GetParam(), f);
    std::printf("%s: full lock left at speed turns %.2f rad/s, turning circle %.2f u across, upright %d\n", GetParam(),
                f.turnRate, 2 * f.turnRadius, f.uprightAfterTurn);
    EXPECT_GT(f.turnRate, 0.3f);
    EXPECT_TRUE(f.uprightAfterTurn);
}

// A plain of 60 x 60 units that rises eastwards from x = 8 at the given slope, 23 tiles of it.
std::string rampHeights(const roverfiles::DataFolder& folder, float degrees) {
    const int tiles = 63;
    const float spacing = 60.0f / (tiles + 1);
    std::string text = "ramp\nrow 0 first\nvertices 4096\nc[x y z] n[n]\n\n";
    for (int row = 0; row <= tiles; ++row)
        for (int column = 0; column <= tiles; ++column) {
            const float z = std::max(column - 40, 0) * spacing * std::tan(degrees * static_cast<float>(M_PI) / 180);
            text +=
                "c[" + std::to_string(column) + " " + std::to_string(row) + " " + std::to_string(z) + "] n[0 0 1]\n";
        }
    folder.replace("ramp_height.txt", text);
    return "data/ramp_height.txt";
}

// From rest on the flat, 20 units short of a slope as steep as the maps' steepest driving
// slopes, full throttle: within 10 s of wall clock the rover is well up the slope, upright.
TEST_P(RoverTuningTest, ClimbsTheMapsDrivingSlopes) {
    const float degrees = 25;
    MatchOptions options;
    options.players = 1;
    options.roverFiles = {GetParam()};
    options.level = "data/level_ramp.opt";
    options.prepare = [degrees](const roverfiles::DataFolder& folder) {
        folder.writeLevel("level_ramp.opt", 60, 1, 63, rampHeights(folder, degrees), {{20, 32, 0}});
    };
    dRandSetSeed(7);
    Match match(options);
    setDownFacing(match, -12, 0, 0);
    Ride ride;
    drive(match, 1000, ride);
    match.rover(0).accelerate(true);
    // The slope ends at the map's edge 10 units up: the climb is done at 6.
    const float wellUp = 6;
    int32_t t = 0;
    for (; t < 10000 && match.rover(0).getPosition().z < wellUp; t += kFrameMs) drive(match, kFrameMs, ride);
    std::printf("%s: %.0f units up a %.0f-degree slope after %.1f s\n", GetParam(), wellUp, degrees, t / 1000.0);
    EXPECT_LT(t, 10000);
    EXPECT_GT(uprightness(match.rover(0)), 0.5f);
}

// ---------------------------------------------------------------------------------------
// Handling on the shipped maps

// On the mesa these paths run into its cliffs, buttes and the steep sides of its ramps,
// which can roll a rover at full speed: there only leaving the map is checked.
const char* const kMapWithCliffsInThePath = "data/level_mesa.opt";

using RoverOnMap = std::tuple<const char*, const char*>;

class RoverHandlingTest : public ::testing::TestWithParam<RoverOnMap> {
protected:
    void SetUp() override { REQUIRE_GL(); }
    const char* roverFile() const { return std::get<0>(GetParam()); }
    const char* mapFile() const { return std::get<1>(GetParam()); }
    bool staysUpright() const { return std::string(mapFile()) != kMapWithCliffsInThePath; }
    void report(const char* what, const Ride& ride) const {
        std::printf("%s on %s, %s: lowest uprightness %.2f, rollovers %d, left the map %d\n", roverFile(), mapFile(),
                    what, ride.lowestUpright, ride.rollovers, ride.leftTheMap);
    }
};

// 4 s full speed from the first start (which runs into a border on the smaller maps), then
// 3 s at full lock left and 3 s at full lock right, the throttle held all along.
TEST_P(RoverHandlingTest, FullSpeedAndFullLockKeepTheRoverUpright) {
    auto match = oneRover(roverFile(), mapFile());
    Rover& rover = match->rover(0);
    Ride ride;
    rover.accelerate(true);
    drive(*match, 4000, ride);
    rover.steerLeft(true);
    drive(*match, 3000, ride);
    rover.steerLeft(false);
    rover.steerRight(true);
    drive(*match, 3000, ride);
    report("full speed, full lock", ride);
    if (staysUpright()) {
        EXPECT_GT(uprightness(rover), 0.5f);
        EXPECT_EQ(ride.rollovers, 0);
    }
    EXPECT_FALSE(ride.leftTheMap);
}

// 10 s straight on from the first start towards each side: the border turns the rover back
// or holds it, upright.
TEST_P(RoverHandlingTest, TheBorderHoldsARoverDrivingStraightAtIt) {
    const char* const sides[] = {"east", "north", "west", "south"};
    for (int side = 0; side < 4; ++side) {
        auto match = oneRover(roverFile(), mapFile());
        const Vec3 start = match->game->getTerrain()->getStartPositions()[0];
        setDownFacing(*match, start.x, start.y, side * 1.5707964f);
        Ride ride;
        drive(*match, 1000, ride);  // settle
        match->rover(0).accelerate(true);
        drive(*match, 10000, ride);
        report((std::string("straight ") + sides[side]).c_str(), ride);
        if (staysUpright()) {
            EXPECT_GT(uprightness(match->rover(0)), 0.5f) << sides[side];
            EXPECT_EQ(ride.rollovers, 0) << sides[side];
        }
        EXPECT_FALSE(ride.leftTheMap) << sides[side];
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ShippedRovers, RoverTuningTest, ::testing::ValuesIn(kRovers));
INSTANTIATE_TEST_SUITE_P(ShippedRoversOnShippedMaps, RoverHandlingTest,
                         ::testing::Combine(::testing::ValuesIn(kRovers), ::testing::ValuesIn(kMaps)));
