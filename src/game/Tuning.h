// The numbers of play, in one place: how the world moves, how a match is paced and when it
// ends, how hard hits and jumps kick, how rovers are put back, and how each item behaves.
// Change a number here and the whole game follows; every name says what it does to play.
//
// Not here: a rover's own driving numbers (its file in data/, see the README on tuning a
// rover), what each item kind is made of (src/items/ItemKinds.cpp: models, sounds, volumes;
// its damage comes from here), and the ranges that file readers refuse (beside their
// readers, src/terrain/Terrain.h and src/rover/Rover.cpp: they guard the physics library,
// they do not tune play).
#pragma once

#include <ode/common.h>

#include <cstdint>

namespace tuning {

// --- The world --------------------------------------------------------------------------

// Pull downwards along z. Far below the earth's: a kicked rover sails and lands softly.
constexpr dReal kGravity = -1.5;
// How fast the solver may push bodies that went into each other (or into the ground) apart.
constexpr dReal kMaxCorrectingVelocity = 50;
// The world's constraint softness: a little give in every joint and contact.
constexpr dReal kWorldCfm = 0.001;

// --- Time -------------------------------------------------------------------------------

// World time of one physics step, in seconds.
constexpr dReal kStepSize = 0.02;
// At most this many steps in one frame; a slower machine plays slower.
constexpr int kMaxStepsPerFrame = 5;
// The classic pace: one step for every this many milliseconds of a frame.
constexpr int kMsPerClassicStep = 5;
// The realtime pace ("realtime" 1 in data/detail.opt): steps per second of wall clock, the
// classic pace at 60 frames a second.
constexpr int kRealtimeStepsPerSecond = 180;

// --- Players and the end of a match -----------------------------------------------------

// Every player starts with this many points and is out at 0 (the HUD has a gauge picture
// for each count, data/hud0.tga up to this one).
constexpr int kStartingPoints = 5;
// Upward push on a rover whose player is hit; the same for every item.
constexpr float kHitForce = 500;
// How long the result (a winner or a draw) is shown before a key release ends the match.
constexpr int32_t kResultShownMs = 5000;

// --- The chase camera -------------------------------------------------------------------

// The camera stands this far inside the map's low-y edge, level with its rover in x...
constexpr float kCameraInset = 10;
// ...at this height, looking at the rover.
constexpr float kCameraHeight = 22;

// --- Putting back rovers that cannot go on ----------------------------------------------

// How long a rover may lie off its wheels on the ground before it is put back.
constexpr int32_t kStuckMs = 3000;
// Off its wheels: the chassis's up axis less than this above the horizontal (the z
// component of the unit axis; 0.2 is about 12 degrees), on its side or its back.
constexpr dReal kOffWheelsUp = 0.2;
// A body touching a lying rover moves (and keeps it from being put back) when it is
// faster than this, in units per second.
constexpr dReal kMovingSpeed = 0.3;
// Outside the map: the chassis further beyond an edge than this many rover sizes (no wheel
// can still rest on the map), or further under the lowest ground; put back at once.
constexpr float kClearOfMapSizes = 1.0f;

// --- Rovers -----------------------------------------------------------------------------

// Upward push of a jump, given at the next touch of the ground.
constexpr float kJumpForce = 500;
// The front wheels' steering motor: its strength (low: steering follows the keys slowly)...
constexpr dReal kSteeringMaxForce = 0.2;
// ...and how much of it the joint limits may take (the library's fudge factor).
constexpr dReal kSteeringFudgeFactor = 0.1;
// The engine's pitch at rest, in Hz; it rises with the distance driven per step.
constexpr int32_t kEngineRestFrequency = 22000;

// --- Items ------------------------------------------------------------------------------

// A spawn is refused while more than this many items lie or roll in the match.
constexpr int kItemLimit = 30;

// Points an armed item costs the player whose rover it touches.
constexpr int kBallDamage = 1;
constexpr int kMineDamage = 2;
constexpr int kBeamerDamage = 0;  // the beamer moves its target and hurts nobody
constexpr int kShieldDamage = 1;

// Items lying in the match: how their contacts with everything give and slide.
constexpr dReal kItemContactSoftness = 0.1;  // soft ERP and CFM
constexpr dReal kItemContactSlip = 0.1;      // both friction directions

// Both balls: a sphere of this radius and mass...
constexpr dReal kBallRadius = 0.4;
constexpr dReal kBallDensity = 5.0;
constexpr dReal kBallMass = 0.5;
// ...pushed off once along its direction and up (4 units a second in the first step)...
constexpr dReal kBallLaunchForce = 100;
constexpr dReal kBallLaunchLift = 1.0;
// ...then pushed gently along it in every step, and turned back when it moved less than
// kBallStuckDistance in a step.
constexpr dReal kBallRollingForce = 0.1;
constexpr dReal kBallStuckDistance = 0.001;

// Mine and beamer: a box of these sides and mass.
constexpr dReal kBoxSides[3] = {0.35, 0.35, 0.4};
constexpr dReal kBoxDensity = 1.0;
constexpr dReal kBoxMass = 5.0;

// The shield: a light sphere of kShieldLyingRadius while it lies; used, it surrounds its
// owner's rover (half the rover's size plus kShieldRoom) and spins kShieldSpinPerStep
// radians a step.
constexpr float kShieldLyingRadius = 0.3f;
constexpr float kShieldRoom = 0.5f;
constexpr dReal kShieldDensity = 5.0;
constexpr dReal kShieldMass = 0.1;
constexpr float kShieldSpinPerStep = 0.02f;
// Steps of its switch-on and of its hit animation; after the hit it is spent.
constexpr int kShieldAnimationSteps = 70;

// --- Dust -------------------------------------------------------------------------------

// An explosion's dust stops coming while this many particles live (wheel dust is never
// held back).
constexpr int kMaxParticles = 500;

}  // namespace tuning
