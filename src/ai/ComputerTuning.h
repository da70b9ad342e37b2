// The computer driver's numbers of play, in one place. Distances are world units, angles
// radians, times physics steps (0.02 s of match time each; with the detail file's
// "realtime" a second of the wall clock runs 180 of them).
//
// The three levels differ only in the block at the bottom: how late the driver reacts, how
// far its aim is off, and how often it brakes into a turn or jumps over trouble. Everything
// above it is how any computer drives.
#pragma once

#include "ai/ComputerLevel.h"

namespace computer {

// --- Looking at the ground ----------------------------------------------------------------
// Probes along a heading, this far apart, as many as fit the look-ahead.
constexpr float kProbeSpacing = 1.2f;
// Look-ahead: the first probe, plus this many seconds of the rover's speed (fast rovers
// look further), never beyond kMaxLookAhead.
constexpr float kMinLookAhead = 2.4f;
constexpr float kLookAheadSeconds = 1.4f;
constexpr float kMaxLookAhead = 6.0f;
// Steeper than this (rise or fall over run) between two probes is a wall or a cliff edge:
// the rovers climb 25 degrees from rest, so 32 degrees up and 40 down are left alone.
constexpr float kClimbableRise = 0.62f;
constexpr float kSafeDrop = 0.84f;
// A slope across the way steeper than this (28 degrees) could roll the rover over.
constexpr float kSideSlope = 0.53f;
// The edge of the map: a probe this close to it counts as off the map, so the rover turns
// before it climbs a border wall or a wheel drops over an open edge.
constexpr float kEdgeMargin = 3.5f;
// Headings tried beside a blocked one, this far apart, up to kMaxSwerve either side.
constexpr float kSwerveStep = 0.35f;
constexpr float kMaxSwerve = 2.1f;

// --- Finding the way --------------------------------------------------------------------------
// A step between two ground nodes is open when its slope (rise over run, either way) is at
// most kPathSlope (31 degrees: the rovers climb 25 from rest); steeper steps are walls,
// cliff faces and the border. Every unit of slope adds kPathSlopeCost to a step's length.
constexpr float kPathSlope = 0.6f;
constexpr float kPathSlopeCost = 3.0f;
// A search looks at no more than this many nodes (a quarter of a map).
constexpr int kPathSearchLimit = 1200;
// The way is searched again this often, or when the goal has moved kPathGoalMoved from
// where it was searched for, or the rover is kPathStray off its way.
constexpr int kPathSteps = 45;
constexpr float kPathGoalMoved = 2.5f;
constexpr float kPathStray = 3.0f;
// The rover steers for the point of its way this far ahead; within kDirectRange of the goal
// it steers straight for it.
constexpr float kPathLookAhead = 3.0f;
constexpr float kDirectRange = 4.0f;
// A goal within kStraightReach whose straight way has no step steeper than kPathSlope is
// driven to straight, without a search.
constexpr float kStraightReach = 16.0f;

// --- Steering -------------------------------------------------------------------------------
// A full-lock turn drives a circle of about this radius (measured: 3 to 4 for the shipped
// rovers); a turn sharper than kSharpTurn checks kArcProbes points of its half circle.
constexpr float kTurnRadius = 3.5f;
constexpr int kArcProbes = 6;
// Heading errors below this need no steering key (the wheels run straight).
constexpr float kSteerDeadband = 0.07f;
// A goal (the item or the opponent itself, not a point of the way) further round than
// this and closer than kTurnRoom cannot be reached by turning forwards: the rover backs
// up, steering the other way, until the goal is within kForwardAgain of its heading.
constexpr float kReverseAngle = 1.75f;
constexpr float kTurnRoom = 7.0f;
constexpr float kForwardAgain = 0.9f;
// A goal this close and this far to the side cannot be reached by turning: back up first.
constexpr float kTooCloseToTurn = 3.2f;
constexpr float kTooCloseAngle = 0.8f;

// --- Getting unstuck ------------------------------------------------------------------------
// Less than kStillDistance from where it was kStuckWindow steps ago (checked every
// kProgressSteps), though a driving key (forwards or backwards) was held for kDrivenShare
// of that time, means stuck: the rover backs out for kBackOutSteps the other way (see below
// for a rover it is pressed against), steering to one side and the next time to the other.
constexpr int kProgressSteps = 25;
constexpr int kStuckWindow = 100;
constexpr float kStillDistance = 0.6f;
constexpr float kDrivenShare = 0.8f;
constexpr int kBackOutSteps = 100;
// Moving kFreeAgain over a window means free again; stuck kStuckBeforeJump times in a row
// without that, the rover may try a jump.
constexpr float kFreeAgain = 2.0f;
constexpr int kStuckBeforeJump = 3;
// Another rover within kPressedRange of its centre, ahead or behind, is what it is pressed
// against: unless it rams it under its own shield, it backs out away from that one each
// time, not alternately into it (a slow rover barely gets going in one back-out, and
// switching ways it only rocks on the spot).
constexpr float kPressedRange = 3.0f;
// Where it got stuck (kStuckPointAhead ahead of its centre, the way it was driving) blocks
// the way for kStuckPointSteps, within kStuckPointRange and kStuckPointWidth either side,
// so the rover goes round whatever held it instead of into it again.
constexpr float kStuckPointAhead = 1.5f;
constexpr int kStuckPointSteps = 600;
constexpr float kStuckPointRange = 4.0f;
constexpr float kStuckPointWidth = 1.5f;
// Near a mine, or while backing out, slow progress is on purpose and does not count as stuck,
// but only for kExcusedStuckSteps in a row: a rover pressing a driving key that long without
// moving is stuck all the same (else the mine rules and the stuck rule hold it there for good).
constexpr int kExcusedStuckSteps = 500;
// Off its wheels: the chassis's up axis below this. The driver lets go of the keys and
// waits for the match to put it back (a jump would only start that wait again).
constexpr float kOffWheelsUp = 0.3f;
// Rolled this far to one side (z of the chassis's left axis, 0.45 is about 27 degrees), the
// rover steers downhill before it tips over.
constexpr float kRollLimit = 0.45f;

// --- Choosing where to go -------------------------------------------------------------------
// A new plan (which item, which opponent) at least this often.
constexpr int kReplanSteps = 10;
// An item the rover has chased for kGiveUpSteps without getting kProgressNeeded closer is
// left alone for kForgetSteps: it cannot be reached from here (on a ledge, or inside the
// turning circle for good).
constexpr int kGiveUpSteps = 900;
constexpr float kProgressNeeded = 2.0f;
constexpr int kForgetSteps = 1500;
// The item being chased counts as this much nearer (factor, then units), so another one
// must be clearly nearer to take its place.
constexpr float kKeepTarget = 0.75f;
constexpr float kKeepTargetBonus = 1.5f;
// A lying item counts this much further away per unit it lies above the rover (a climb).
constexpr float kClimbCost = 2.0f;
// An item whose centre lies this far below the ground, or off the map, is out of play: items
// lie with their centre above it, and one sunk into a dune (seen: half a unit) is touched
// by no wheel or chassis driving over it.
constexpr float kLostBelowGround = 0.35f;

// --- Using items ----------------------------------------------------------------------------
// Ball: the opponent within kBallRange and within kBallCone of the heading.
constexpr float kBallRange = 11.0f;
constexpr float kBallCone = 0.09f;
// No ball at an opponent closer than this: it starts two units ahead, beside or beyond a
// close opponent, and can bounce back onto the rover.
constexpr float kBallMinRange = 3.5f;
// A ball is let go only when no ground between the rovers rises this far above the line
// from ground to ground (it would roll into the hill).
constexpr float kShotClearance = 0.8f;
// Mine: an opponent closer than kMineRange, further round than kMineBehind (behind) and
// coming closer faster than kChaseSpeed (units per second over the last kChaseSteps): it is
// chasing the rover and will drive onto the mine. A mine held past patience is taken to
// the band kMineEdgeBand wide along the map's edge (inside the margin the rover keeps from
// it) and let go there, out of the ways between the items, where the rover itself would
// soon meet it again.
constexpr float kMineRange = 6.0f;
constexpr float kMineBehind = 2.3f;
constexpr float kChaseSpeed = 0.4f;
constexpr int kChaseSteps = 20;
constexpr float kMineEdgeBand = 3.0f;
// Nor is it let go there within kMineOpponentClear of an opponent: the rover hunts there.
constexpr float kMineOpponentClear = 12.0f;
// With a mine in hand the rover hunts the opponent only down to kMineLure, then turns away
// (a chaser follows onto the mine); with a beamer down to kBeamerDistance. Away means a
// point kAwayDistance off, straight away from the opponent.
constexpr float kMineLure = 8.0f;
constexpr float kAwayDistance = 12.0f;
// A mine drops one unit behind the chassis centre from half a unit up: slower forwards than
// this, or turning, and it lands on the rover's own tail.
constexpr float kMineSpeed = 1.5f;
// A mine is let go only on level ground (z of the up axis above kMineLevelUp, the nose not
// below kMineNoseDown), where it lies still behind the rover instead of sliding after it, and
// never within kMineSpacing of another armed mine (a field of them the rover itself must cross).
constexpr float kMineLevelUp = 0.96f;
constexpr float kMineNoseDown = -0.1f;
// A rover whose level mine would land on its own chassis (see kMineBehindCentre) may let
// one go with the nose down to this, the pose that lays the mine clear of it.
constexpr float kMineNoseDownClearing = -0.3f;
// Such a rover, past patience, heads kDownhillReach down the steepest of kDownhillDirections
// around it that falls at least kDownhillSlope (units per unit); see kMineGambleSteps.
constexpr float kDownhillReach = 6.0f;
constexpr int kDownhillDirections = 16;
constexpr float kDownhillSlope = 0.25f;
constexpr float kMineSpacing = 5.0f;
// Nor within this distance of the rover's own start point, where the match puts it back, nor
// next to a lying item (kMineBerth and a unit). Items next to an armed mine are not fetched.
constexpr float kMineStartDistance = 5.0f;
// Balls and mines only from a rover standing this upright (z of its up axis).
constexpr float kSteadyUp = 0.9f;
// After laying a mine the rover drives straight on this long (about 5 units) before it
// turns, or a wide turn would bring it round onto its own mine.
constexpr int kStraightAfterMine = 130;
// Where a mine is laid (its centre kMineBehindCentre behind the chassis centre and
// kMineAboveCentre above it, turned at random so its corners reach kMineReach from its
// centre): a rover whose chassis reaches into that space can be hit by its own new mine at
// once, and does not fetch mines (the buggy and the crawler; the scout is clear of it).
constexpr float kMineBehindCentre = 1.0f;
constexpr float kMineAboveCentre = 0.5f;
constexpr float kMineReach = 0.32f;
// A rover whose mine laid on level ground can land on its own chassis uses an item only this
// far from where it took it: the next item appears there at once, and a rover on the spot
// takes it, whatever it is.
constexpr float kNextItemClearance = 2.5f;
// Beamer: nobody with points within kBeamerDistance.
constexpr float kBeamerDistance = 16.0f;
// Shield: an armed ball seen coming (the level's threat range and time) that would pass
// within kThreatMiss of the rover; an armed mine closer than kMineThreat ahead.
constexpr float kThreatMiss = 1.6f;
constexpr float kMineThreat = 2.5f;
// An item held this long without its moment coming is used anyway, so the rover can take
// the next one (a shield then rams the opponent).
constexpr int kPatienceSteps = 900;
// A ball held past patience flies at nobody: a level that reads the opponent lets it go only
// where the ground ahead lets it roll this far, or it stalls on the first rise and rolls back
// at the rover.
constexpr float kPatienceRun = 11.0f;
// A mine that could land on the rover's own chassis is let go on level ground too once held
// this long: holding it for good the rover would take no other item.
constexpr int kMineGambleSteps = 4 * kPatienceSteps;
// Nor with the nose up more than this: climbing, the tail sits higher under the mine (measured
// for the crawler: 4 to 11 hits in 30 drops with the nose up 0.05 to 0.09, 0 to 6 level).
constexpr float kMineGambleNoseUp = 0.02f;

// --- Keeping clear --------------------------------------------------------------------------
// A heading is blocked by what lies in the corridor the rover would sweep along it: from
// kCorridorBehind behind its centre to the range ahead, this far either side of the line.
// Armed balls and mines within kHazardRange, kHazardWidth (half a rover, half a mine and
// some room);
constexpr float kCorridorBehind = 0.5f;
constexpr float kHazardRange = 5.0f;
constexpr float kHazardWidth = 1.4f;
// Armed balls and mines are watched within kHazardSight; the way (searched or straight)
// keeps kMineBerth from every armed mine watched.
constexpr float kHazardSight = 16.0f;
constexpr float kMineBerth = 2.5f;
// A watched mine near the next kPathCheckedAhead points of the way makes a new search.
constexpr int kPathCheckedAhead = 12;
// A mine closer ahead than this is too close to steer round (a turn would sweep the rover
// over it): the rover backs away from it, and the way is searched round it. It brakes for
// one within that plus kMineBrakeSeconds of its speed (the stopping distance).
constexpr float kMineBrake = 3.0f;
constexpr float kMineBrakeSeconds = 1.2f;
// Within kMineSlowRange of a mine ahead or beside it the rover creeps, no faster than
// kMineCreep: at speed a turn swings wider than it looked and the brake stops too late.
// A turn's arc keeps kArcMineClearance from every mine.
constexpr float kMineSlowRange = 4.0f;
constexpr float kMineCreep = 0.8f;
constexpr float kArcMineClearance = 2.2f;
// A mine in the braking corridor but more than kMineAside off the rover's line does not
// stop a rover creeping with its nose turning away from it.
constexpr float kMineAside = 0.6f;
// Waiting on the brake with a mine just ahead lasts at most kMineWaitSteps: then the rover
// backs out for kBackOutSteps, coming as close as kWaitedEdgeMargin to the map's edge and
// trying a climb that looked too steep (it came down that way).
constexpr int kMineWaitSteps = 150;
constexpr float kWaitedEdgeMargin = 1.2f;
// Backing out so, it comes as close as kMineBackRoom (from its centre) to a mine behind it,
// at a creep: between two of them that room is the only way out.
constexpr float kMineBackRoom = 2.4f;
// Mines block a wider corridor than balls: a turning rover sweeps more than its width.
constexpr float kMineCorridorWidth = 1.9f;
// Dodging: an armed ball (its own returning ones too) seen coming that would pass within
// kDodgeMiss of the rover makes it drive out of the ball's line, forwards or
// backwards (whichever its nose allows), once it has seen the ball for its reaction time.
// The ground kDodgeLook along that way must be drivable.
constexpr float kDodgeMiss = 2.0f;
constexpr float kDodgeLook = 2.4f;
// A ball seen coming that is closer than kJumpBallDistance, still on its way in, is jumped
// over (the level's jump chance): out of its line the rover often cannot get in time.
constexpr float kJumpBallDistance = 2.5f;
// other rovers within kRoverRange, kRoverWidth (unless the rover rams them with its own
// shield up);
constexpr float kRoverRange = 3.0f;
constexpr float kRoverWidth = 1.8f;
// and, for a rover that already holds an item and cannot take another, lying items (heavy,
// and gripping the ground like rocks) within kLyingItemRange, kLyingItemWidth.
constexpr float kLyingItemRange = 2.5f;
constexpr float kLyingItemWidth = 1.1f;

// --- Reading the opponent (the levels that do, see below) ----------------------------------
// A ball rolls off at about kBallSpeed (the launch gives 4 units a second, the rolling push
// adds a little): the ball is aimed where a moving opponent will be when it gets there,
// its speed measured over kChaseSteps.
constexpr float kBallSpeed = 4.5f;
// An aimed ball flies at where the opponent is when it is let go: it is held while the
// opponent would have moved more than kAimedBallSlip across its line by the time it arrives.
constexpr float kAimedBallSlip = 1.2f;
// An opponent under its own shield within kShieldWary takes a point from whoever it
// touches: the rover keeps away from it.
constexpr float kShieldWary = 9.0f;

// --- The levels -----------------------------------------------------------------------------
struct LevelTuning {
    // Steps between seeing something and acting on it: opponents are seen as they were
    // this long ago, and a shield goes up this long after the ball was seen coming.
    int reactionSteps;
    // The aim is off by up to this much either side, drawn afresh with each plan: the ball
    // flies where the rover points, and the rover points there.
    float aimError;
    // The aimed ball is let go within this distance: further means more misses.
    float aimedBallRange;
    // Chance to brake into a sharp turn at speed or short of a mine, and to jump over an
    // incoming ball when there is no shield to raise or out of a place it keeps getting
    // stuck in (per occasion; a jump can land the rover on its back).
    float brakeChance;
    float jumpChance;
    // A ball is seen coming (to raise the shield or dodge) within this distance when it
    // would pass close in less than threatSeconds.
    float threatRange;
    float threatSeconds;
    // Reads the opponent: leads the aim and holds the aimed ball (kBallSpeed,
    // kAimedBallSlip), keeps away from a shielded one (kShieldWary), and lets a ball held past
    // patience go only where it rolls off (kPatienceRun).
    bool readsOpponent;
    // Careless: under its own shield it goes on fetching items instead of ramming the
    // opponent, and lays a mine wherever it is (not only on level ground away from others).
    bool careless;
};

constexpr LevelTuning kEasy = {90, 0.55f, 20.0f, 0.05f, 0.05f, 7.0f, 1.5f, false, true};
constexpr LevelTuning kNormal = {16, 0.10f, 14.0f, 0.4f, 0.3f, 7.0f, 2.0f, false, false};
constexpr LevelTuning kHard = {5, 0.025f, 12.0f, 0.8f, 0.7f, 11.0f, 3.0f, true, false};

// Longest reaction of the three: the driver keeps this many steps of what it saw.
constexpr int kLongestReaction = 90;

const LevelTuning& tuningFor(ComputerLevel level);

}  // namespace computer
