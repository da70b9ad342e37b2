// Putting back rovers that cannot go on by themselves, so that every match can end.
//
// A rover is put back at its own start point, upright and at rest, without losing a point,
// when it has lain off its wheels on the ground for 3 s of the match's frame clock
// (wall-clock milliseconds, whatever the steps did) while nothing that moves touched it,
// or at once when it is outside the map or below its lowest ground. A rover in the air (a
// jump, a kick by a hit) is not stuck: the time runs only while it lies on the ground, and
// leaving the ground or being touched by anything moving (another rover, a rolling item)
// starts it afresh.
//
// The check runs once per physics step, right after the world step, while the contact
// joints of that step still hang on the bodies: they tell what the rover touches.
//
// Its time and limits are tuning (src/game/Tuning.h, "Putting back rovers").
#pragma once

#include <ode/ode.h>

#include <cstdint>
#include <vector>

class Rover;
class Terrain;

class RoverRescue {
public:
    struct Touch {
        bool ground = false;  // a geometry without a body: the terrain
        bool mover = false;   // a body of something else that moves
    };

    // The map's edges and lowest ground; a map without collision (nothing to stand on) puts
    // nobody back for where it is.
    void setMap(const Terrain& terrain);
    void setPlayerCount(int count);

    // True when player i's rover must be put back now (its watch starts afresh).
    bool check(int i, const Rover& rover, int32_t now);

    // What the rover's five bodies touch through this step's contact joints.
    static Touch touchOf(const Rover& rover);
    static bool isOffWheels(const Rover& rover);
    bool isAstray(const Rover& rover) const;

private:
    struct Watch {
        bool lying = false;
        int32_t since = 0;
    };

    std::vector<Watch> watches;
    bool hasGround = false;
    float halfSize = 0;
    float lowestGround = 0;
};
