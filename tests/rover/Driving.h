// Driving a shipped rover in a one-player match as a player does: frames of 16 ms of wall
// clock (three physics steps each), keys held between frames, the rover watched after every
// frame for how far it leans and whether it is still on the map. The item draws are seeded,
// so every run of a case sees the same items in the same places.
#pragma once

#include "MatchFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace driving {

using matchfixture::Match;
using matchfixture::MatchOptions;

constexpr int kStepsPerSecond = 50;
constexpr int32_t kFrameMs = 16;
const char* const kRovers[] = {"data/rover_buggy.opt", "data/rover_scout.opt", "data/rover_crawler.opt"};
const char* const kMaps[] = {"data/level_dunes.opt", "data/level_crater.opt", "data/level_mesa.opt"};

// A lean past 60 degrees that lasts a second is a rollover: the rover lies on its side or
// roof, or stands on its tail, rather than leaning through a turn or a bump.
constexpr int32_t kRolloverMs = 1000;

// A one-player match on the level; without one, on a flat plain of 240 x 240 units (room to
// reach top speed and brake).
inline std::unique_ptr<Match> oneRover(const char* roverFile, const std::string& level = "") {
    MatchOptions options;
    options.players = 1;
    options.roverFiles = {roverFile};
    options.level = level;
    if (level.empty()) {
        options.level = "data/level_plain.opt";
        options.prepare = [](const roverfiles::DataFolder& folder) {
            folder.writeLevel("level_plain.opt", 240, 1, 63, folder.writeFlatHeights("plain_height.txt", 63),
                              {{32, 32, 0}});
        };
    }
    dRandSetSeed(7);
    return std::make_unique<Match>(options);
}

inline float speedOf(const Rover& rover) {
    const dReal* v = dBodyGetLinearVel(rover.getChassisBody());
    return static_cast<float>(std::hypot(v[0], v[1]));
}

inline float headingOf(const Rover& rover) {
    const dReal* R = dBodyGetRotation(rover.getChassisBody());
    return static_cast<float>(std::atan2(R[4], R[0]));
}

// The z component of the chassis's own z axis: 1 level, 0.5 at a lean of 60 degrees.
inline float uprightness(const Rover& rover) {
    return static_cast<float>(dBodyGetRotation(rover.getChassisBody())[10]);
}

struct Ride {
    float lowestUpright = 1;  // smallest uprightness seen
    int32_t tiltedMs = 0;     // how long the current lean past 60 degrees has lasted
    int rollovers = 0;
    bool leftTheMap = false;
    int32_t drivenMs = 0;          // since the ride began
    int32_t firstRolloverMs = -1;  // when the first rollover began
    Vec3 firstRolloverAt{};        // and where
};

inline bool onTheMap(Match& match) {
    const Vec3 p = match.rover(0).getPosition();
    const float half = match.game->getTerrain()->getSize() / 2;
    float ground = 0;
    const bool above = match.game->getTerrain()->groundHeightAt(p.x, p.y, ground) && p.z > ground - 1;
    return std::fabs(p.x) < half && std::fabs(p.y) < half && above;
}

// Frames of 16 ms of wall clock for the given time, watching the rover after every frame.
inline void drive(Match& match, int32_t ms, Ride& ride) {
    Rover& rover = match.rover(0);
    for (int32_t t = 0; t < ms; t += kFrameMs) {
        match.setTime(testsupport::testTime() + kFrameMs);
        match.game->update();
        const float up = uprightness(rover);
        ride.lowestUpright = std::min(ride.lowestUpright, up);
        ride.tiltedMs = up > 0.5f ? 0 : ride.tiltedMs + kFrameMs;
        ride.drivenMs += kFrameMs;
        if (ride.tiltedMs >= kRolloverMs && ride.tiltedMs < kRolloverMs + kFrameMs && ride.rollovers++ == 0) {
            ride.firstRolloverMs = ride.drivenMs - ride.tiltedMs;
            ride.firstRolloverAt = rover.getPosition();
        }
        if (!onTheMap(match)) ride.leftTheMap = true;
    }
}

// Puts the rover down at rest at (x, y), facing the given heading (0: east, counter-clockwise).
inline void setDownFacing(Match& match, float x, float y, float heading) {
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

}  // namespace driving
