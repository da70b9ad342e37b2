// A minute of driving on every shipped map with every shipped rover: straight runs, slalom
// and full-lock circles, from the players' start positions, the throttle held as a player
// holds it, the items lying where the map puts them. Whatever the map puts in the way
// (crests, the crater's rim, the mesa's ramps, cliffs and buttes, items, the border), the
// rover must end the minute on its wheels and on the map; a rover that went over and came
// back onto its wheels on its own is counted and printed, not failed. A script is a cycle
// of key phases repeated until the minute is up; each script leaves from its own start, so
// all four starts are driven from. The runs are chaotic: a small change to a rover or a map
// moves every path after the first bump, so a failure names where the rover first went over.
#include "Driving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

using namespace driving;

namespace {

constexpr int32_t kRunMs = 60000;

enum Steer { Ahead, Left, Right };

struct Phase {
    int32_t ms;
    bool throttle;
    bool brake;
    Steer steer;
};

struct Script {
    const char* name;
    int start;      // index of the level's start position
    float heading;  // radians, counter-clockwise from east
    std::vector<Phase> cycle;
};

// A quarter turn at full lock takes about a second of wall clock for every type.
const Script kScripts[] = {
    {"straight runs", 0, 0.0f, {{3500, true, false, Ahead}, {600, false, true, Ahead}, {1100, true, false, Left}}},
    {"slalom", 1, 3.1415927f, {{900, true, false, Left}, {900, true, false, Right}}},
    {"full-lock circles",
     2,
     -1.5707964f,
     {{2500, true, false, Ahead}, {5000, true, false, Left}, {2500, true, false, Ahead}, {5000, true, false, Right}}},
    {"straight, brake, turn back",
     3,
     1.5707964f,
     {{4500, true, false, Ahead}, {800, false, true, Ahead}, {2400, true, false, Right}, {1500, true, false, Left}}},
};

void hold(Rover& rover, const Phase& phase) {
    rover.brake(false);
    rover.accelerate(phase.throttle);
    if (phase.brake) rover.brake(true);
    rover.steerLeft(phase.steer == Left);
    rover.steerRight(phase.steer == Right);
}

// "data/level_mesa.opt" -> "mesa"
std::string shortName(const std::string& file) {
    const size_t from = file.find('_') + 1;
    return file.substr(from, file.rfind('.') - from);
}

using Case = std::tuple<const char*, const char*, int>;  // map, rover, script

class RoverLongDriveTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { REQUIRE_GL(); }
    const char* mapFile() const { return std::get<0>(GetParam()); }
    const char* roverFile() const { return std::get<1>(GetParam()); }
    const Script& script() const { return kScripts[std::get<2>(GetParam())]; }
};

TEST_P(RoverLongDriveTest, AMinuteOfDrivingEndsUpright) {
    auto match = oneRover(roverFile(), mapFile());
    const Vec3 start = match->game->getTerrain()->getStartPositions()[script().start];
    setDownFacing(*match, start.x, start.y, script().heading);
    Ride ride;
    drive(*match, 1000, ride);  // settle
    Rover& rover = match->rover(0);
    for (int32_t driven = 0; driven < kRunMs;) {
        for (const Phase& phase : script().cycle) {
            const int32_t ms = std::min(phase.ms, kRunMs - driven);
            hold(rover, phase);
            drive(*match, ms, ride);
            driven += ms;
        }
    }
    const Vec3 end = rover.getPosition();
    std::printf("60 s | %-6s | %-7s | %-26s | lowest %5.2f | end %5.2f | rollovers %d", shortName(mapFile()).c_str(),
                shortName(roverFile()).c_str(), script().name, ride.lowestUpright, uprightness(rover), ride.rollovers);
    if (ride.rollovers > 0)
        std::printf(" (first at %.1f s, (%.1f, %.1f))", ride.firstRolloverMs / 1000.0, ride.firstRolloverAt.x,
                    ride.firstRolloverAt.y);
    std::printf(" | left the map %d | ends at (%.1f, %.1f)\n", ride.leftTheMap, end.x, end.y);
    EXPECT_GT(uprightness(rover), 0.5f) << "first went over at " << ride.firstRolloverMs << " ms";
    EXPECT_FALSE(ride.leftTheMap);
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    return shortName(std::get<0>(info.param)) + "_" + shortName(std::get<1>(info.param)) + "_" +
           std::to_string(std::get<2>(info.param));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ShippedMapsAndRovers, RoverLongDriveTest,
                         ::testing::Combine(::testing::ValuesIn(kMaps), ::testing::ValuesIn(kRovers),
                                            ::testing::Range(0, static_cast<int>(std::size(kScripts)))),
                         caseName);
