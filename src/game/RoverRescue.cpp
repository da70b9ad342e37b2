// Which rovers the match puts back; see RoverRescue.h for the rule.
#include "game/RoverRescue.h"

#include "game/Tuning.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>

void RoverRescue::setMap(const Terrain& terrain) {
    const std::vector<float>& heights = terrain.getHeights();
    // Without a collision geom or heights, hasGround stays false, and isAstray then never returns
    // true.
    hasGround = terrain.getGeom() != nullptr && !heights.empty();
    halfSize = terrain.getSize() / 2;
    lowestGround = heights.empty() ? 0 : *std::min_element(heights.begin(), heights.end());
}

// A negative count leaves no watches, so check returns false for every player.
void RoverRescue::setPlayerCount(int count) { watches.assign(static_cast<size_t>(std::max(count, 0)), Watch{}); }

bool RoverRescue::check(int i, const Rover& rover, int32_t now) {
    if (i < 0 || i >= static_cast<int>(watches.size()) || !rover.isComplete()) return false;
    Watch& watch = watches[static_cast<size_t>(i)];
    // Being astray is tested before lying, so an astray rover is put back at once and its watch is
    // cleared.
    if (isAstray(rover)) {
        watch.lying = false;
        return true;
    }
    const Touch touch = touchOf(rover);
    // A rover that is upright, off the ground or touched by a moving body resets its watch, so the
    // 3 s start again.
    if (!isOffWheels(rover) || !touch.ground || touch.mover) {
        watch.lying = false;
        return false;
    }
    if (!watch.lying) {
        watch.lying = true;
        watch.since = now;
    }
    // For example, lying first seen at now 10000 gives true on the first call with now at 13000 or
    // later.
    if (now - watch.since < tuning::kStuckMs) return false;
    watch.lying = false;
    return true;
}

RoverRescue::Touch RoverRescue::touchOf(const Rover& rover) {
    Touch touch;
    dBodyID own[5];
    for (int k = 0; k < 5; ++k) own[k] = rover.getBody(k);
    for (dBodyID body : own) {
        const int count = dBodyGetNumJoints(body);
        for (int j = 0; j < count; ++j) {
            dJointID joint = dBodyGetJoint(body, j);
            if (dJointGetType(joint) != dJointTypeContact) continue;
            dBodyID other = dJointGetBody(joint, 0) == body ? dJointGetBody(joint, 1) : dJointGetBody(joint, 0);
            // A contact whose other side has no body is the terrain's geometry.
            if (!other) {
                touch.ground = true;
                continue;
            }
            // Contacts between the rover's own bodies are skipped.
            if (std::find(std::begin(own), std::end(own), other) != std::end(own)) continue;
            const dReal* v = dBodyGetLinearVel(other);
            // For example, a velocity of (0.2, 0.2, 0.1) has a speed of exactly 0.3, which is not
            // above the limit, so it is not a mover.
            if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > tuning::kMovingSpeed) touch.mover = true;
        }
    }
    return touch;
}

// The chassis's z axis in world coordinates is the third column of its rotation.
bool RoverRescue::isOffWheels(const Rover& rover) {
    const dReal* R = dBodyGetRotation(rover.getChassisBody());
    // An upright chassis gives 1 here; a rover lying on its side gives about 0.
    return R[10] < tuning::kOffWheelsUp;
}

bool RoverRescue::isAstray(const Rover& rover) const {
    if (!hasGround) return false;
    const Vec3 p = rover.getPosition();
    const float clear = tuning::kClearOfMapSizes * rover.getSize();
    // For example, with a map size of 100, halfSize is 50; with a rover size of 2, clear is 2, so
    // x = 52.5 counts as outside.
    const bool outside = std::fabs(p.x) > halfSize + clear || std::fabs(p.y) > halfSize + clear;
    return outside || p.z < lowestGround - clear;
}
