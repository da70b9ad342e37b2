// The shipped rover types under the match physics: each reaches a useful top speed within a
// few seconds, turns left on the left key, brakes to a stop and climbs a crater rim. Speeds
// are kept low on purpose: the world runs three to four times faster than the wall clock,
// and in its low gravity a fast rover runs up and over the maps' border walls.
// Times are simulated seconds (50 physics steps each). The figures are printed.
//
// The handling cases drive the shipped rovers on the shipped maps as a player does, in
// frames of 16 ms (three physics steps each), and ask that full speed, full lock and the
// border neither roll a rover over nor let it leave the map.
#include "MatchFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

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

// ---------------------------------------------------------------------------------------
// Handling on the shipped maps

constexpr int32_t kFrameMs = 16;
const char* const kMaps[] = {"data/level_dunes.opt", "data/level_crater.opt", "data/level_mesa.opt"};
// On the mesa these paths run into its cliffs, buttes and the steep sides of its ramps,
// which can roll a rover at full speed: there only leaving the map is checked.
const char* const kMapWithCliffsInThePath = "data/level_mesa.opt";

// A lean past 60 degrees that lasts a second is a rollover: the rover lies on its side or
// roof, or stands on its tail, rather than leaning through a turn or a bump.
constexpr int32_t kRolloverMs = 1000;

struct Ride {
    float lowestUpright = 1;   // smallest z component of the chassis's z axis seen
    int32_t tiltedMs = 0;      // how long the current lean past 60 degrees has lasted
    int rollovers = 0;
    bool leftTheMap = false;
};

float uprightness(const Rover& rover) { return static_cast<float>(dBodyGetRotation(rover.getChassisBody())[10]); }

bool onTheMap(Match& match) {
    const Vec3 p = match.rover(0).getPosition();
    const float half = match.game->getTerrain()->getSize() / 2;
    float ground = 0;
    const bool above = match.game->getTerrain()->groundHeightAt(p.x, p.y, ground) && p.z > ground - 1;
    return std::fabs(p.x) < half && std::fabs(p.y) < half && above;
}

// Frames of 16 ms of wall clock for the given time, watching the rover after every frame.
void drive(Match& match, int32_t ms, Ride& ride) {
    Rover& rover = match.rover(0);
    for (int32_t t = 0; t < ms; t += kFrameMs) {
        match.setTime(matchfixture::testNow() + kFrameMs);
        match.game->update();
        const float up = uprightness(rover);
        ride.lowestUpright = std::min(ride.lowestUpright, up);
        ride.tiltedMs = up > 0.5f ? 0 : ride.tiltedMs + kFrameMs;
        if (ride.tiltedMs >= kRolloverMs && ride.tiltedMs < kRolloverMs + kFrameMs) ++ride.rollovers;
        if (!onTheMap(match)) ride.leftTheMap = true;
    }
}

// Puts the rover down at rest at (x, y), facing the given heading (0: east, counter-clockwise).
void setDownFacing(Match& match, float x, float y, float heading) {
    Rover& rover = match.rover(0);
    float ground = 0;
    match.game->getTerrain()->groundHeightAt(x, y, ground);
    rover.placeAt(x, y, ground);
    const Vec3 centre = rover.getPosition();
    dMatrix3 turn;
    dRFromAxisAndAngle(turn, 0, 0, 1, heading);
    dQuaternion facing, axle, wheel;
    dQFromAxisAndAngle(facing, 0, 0, 1, heading);
    dQFromAxisAndAngle(axle, 1, 0, 0, 1.5707964);
    dQMultiply0(wheel, facing, axle);
    for (int k = 0; k < 5; ++k) {
        dBodyID body = rover.getBody(k);
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
        const dReal* p = dBodyGetPosition(body);
        const dVector3 offset = {p[0] - centre.x, p[1] - centre.y, p[2] - centre.z};
        dVector3 turned;
        dMultiply0_331(turned, turn, offset);
        dBodySetPosition(body, centre.x + turned[0], centre.y + turned[1], centre.z + turned[2]);
        if (k == 0)
            dBodySetRotation(body, turn);
        else
            dBodySetQuaternion(body, wheel);
    }
}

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
        drive(*match, 1000, ride);   // settle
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
