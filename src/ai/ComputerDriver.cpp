// The computer driver's step: look at the match, plan where to go now and then, drive there
// without falling off anything, use the held item when its moment comes, then press and
// release the controls that changed (releases first, so a release never undoes the press
// that replaces it).
#include "ai/ComputerDriver.h"

#include "game/Game.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "items/ShieldItem.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

using namespace computer;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStepSeconds = static_cast<float>(tuning::kStepSize);
constexpr int kBrakeSteps = 8;
constexpr int kDecisionCooldown = 50;
constexpr int kJumpCooldown = 100;
constexpr float kArrived = 3.0f;
constexpr int kWanderSteps = 600;
constexpr float kWanderMargin = 8.0f;
constexpr float kAtSpeed = 1.2f;
constexpr float kSharpTurn = 1.0f;

float wrap(float angle) {
    while (angle > kPi) angle -= 2 * kPi;
    while (angle < -kPi) angle += 2 * kPi;
    return angle;
}

float distance2d(const Vec3& a, const Vec3& b) { return std::hypot(b.x - a.x, b.y - a.y); }

float bearing(const Vec3& from, const Vec3& to) { return std::atan2(to.y - from.y, to.x - from.x); }

Vec3 positionOf(dBodyID body) {
    const dReal* p = dBodyGetPosition(body);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

}  // namespace

ItemKind itemKindOf(const Item& item) {
    const ItemKindRow* row = item.getKindRow();
    return row ? row->kind : ShieldKind;
}

// ---------------------------------------------------------------- chance

DriverRandom::DriverRandom(uint64_t seed) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state = (z ^ (z >> 31)) | 1;
}

uint64_t DriverRandom::next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

float DriverRandom::unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }

// ---------------------------------------------------------------- the step

ComputerDriver::ComputerDriver(Game& match, int index, ComputerLevel computerLevel, uint64_t seed)
    : game(match), me(*match.getPlayer(index)), player(index), level(computerLevel), tuning(tuningFor(computerLevel)),
      random(seed), ground(*match.getTerrain()), paths(ground) {
    nextPathSearch = index;  // the computers of a match search their ways in different steps
    const Rover& rover = *me.getRover();
    minesHurtSelf =
        rover.getLength() / 2 > kMineBehindCentre - kMineReach && rover.getHeight() / 2 > kMineAboveCentre - kMineReach;
    levelMineClear = newMineClear(rover, 0, 0, 1);
}

void ComputerDriver::think() {
    Rover& rover = *me.getRover();
    if (!rover.isComplete() || me.getPoints() == 0) return;
    look();
    remember();
    if (now >= nextPlan || (aim == Aim::Item && targetItem && (targetItem->isArmed() || !targetItem->getBody())))
        plan();
    if (aim == Aim::Item) watchChase();
    if (aim == Aim::Opponent && targetPlayer >= 0) goal = aimPoint(targetPlayer);
    watchProgress();

    bool wanted[ControlCount] = {};
    waitingAtMine = false;
    drive(wanted);
    // Standing still the wait goes on, whichever rule holds the brake in a step between.
    if (waitingAtMine)
        ++waitedAtMine;
    else if (std::fabs(self.speed) > kMineCreep / 2)
        waitedAtMine = 0;
    if (wanted[Forward] && self.speed > kMineCreep && mineClose()) wanted[Forward] = false;
    useItem(wanted);
    apply(wanted);
    ++now;
}

void ComputerDriver::look() {
    dBodyID chassis = me.getRover()->getChassisBody();
    const dReal* R = dBodyGetRotation(chassis);
    const dReal* v = dBodyGetLinearVel(chassis);
    self.position = positionOf(chassis);
    self.forwardX = static_cast<float>(R[0]);
    self.forwardY = static_cast<float>(R[4]);
    self.heading = std::atan2(self.forwardY, self.forwardX);
    self.up = static_cast<float>(R[10]);
    self.roll = static_cast<float>(R[9]);
    self.nose = static_cast<float>(R[8]);
    self.velocityX = static_cast<float>(v[0]);
    self.velocityY = static_cast<float>(v[1]);
    self.speed = self.velocityX * self.forwardX + self.velocityY * self.forwardY;

    hazardCount = 0;
    for (int i = 0; i < game.getItemCount() && hazardCount < kMaxHazards; ++i) {
        const Item& item = *game.getItem(i);
        if (!item.isArmed() || !item.getBody()) continue;
        const Vec3 at = positionOf(item.getBody());
        if (distance2d(self.position, at) > kHazardSight) continue;
        const ItemKind kind = itemKindOf(item);
        if (kind == ShieldKind || kind == BeamerKind) continue;
        const dReal* velocity = dBodyGetLinearVel(item.getBody());
        hazards[hazardCount++] = {at, static_cast<float>(velocity[0]), static_cast<float>(velocity[1]), kind};
    }
    // A rover that cannot lay a mine on level ground clear of its own chassis keeps its way
    // clear of lying mines: driving over one it would take it (or push it on, holding a ball,
    // and take it the moment it lets the ball go) and then have to lay it. Holding a mine it
    // only pushes them.
    const Rover& rover = *me.getRover();
    const bool holding = rover.hasItem() != 0;
    const bool shunLying =
        !levelMineClear && !(holding && rover.getHeldItem() && itemKindOf(*rover.getHeldItem()) == MineKind);
    shunnedCount = 0;
    for (int i = 0; i < game.getItemCount() && shunnedCount < kMaxShunned && shunLying; ++i) {
        const Item& item = *game.getItem(i);
        if (item.isArmed() || !item.getBody() || itemKindOf(item) != MineKind) continue;
        const Vec3 at = positionOf(item.getBody());
        if (distance2d(self.position, at) < kHazardSight) shunned[shunnedCount++] = at;
    }

    // Other rovers are in the way too, unless this one rams them under its own shield; and
    // lying items, which a rover already holding one pushes like rocks, not takes.
    blockerCount = 0;
    const int count = std::min(game.getPlayerCount(), kMaxPlayers);
    for (int j = 0; j < count && !ramming; ++j) {
        const Rover& other = *game.getPlayer(j)->getRover();
        if (j == player || !other.isComplete()) continue;
        const Vec3 at = other.getPosition();
        if (distance2d(self.position, at) < kRoverRange)
            blockers[blockerCount++] = {at, kRoverRange, kRoverWidth, false};
    }
    if (now < stuckPointUntil) blockers[blockerCount++] = {stuckPoint, kStuckPointRange, kStuckPointWidth, false};
    for (int i = 0; i < shunnedCount && blockerCount < kMaxBlockers; ++i)
        if (distance2d(self.position, shunned[i]) < kHazardRange)
            blockers[blockerCount++] = {shunned[i], kHazardRange, kMineCorridorWidth, false};
    if (!holding) return;
    for (int i = 0; i < game.getItemCount() && blockerCount < kMaxBlockers; ++i) {
        const Item& item = *game.getItem(i);
        if (item.isArmed() || !item.getBody()) continue;
        const Vec3 at = positionOf(item.getBody());
        if (distance2d(self.position, at) < kLyingItemRange)
            blockers[blockerCount++] = {at, kLyingItemRange, kLyingItemWidth, true};
    }
}

// Where every rover is now; the first look fills the whole memory.
void ComputerDriver::remember() {
    const int count = std::min(game.getPlayerCount(), kMaxPlayers);
    for (int j = 0; j < count; ++j) {
        const Rover& rover = *game.getPlayer(j)->getRover();
        if (!rover.isComplete()) continue;
        const Vec3 at = rover.getPosition();
        if (now == 0) {
            for (Vec3& slot : history[j]) slot = at;
        } else {
            history[j][now % kHistory] = at;
        }
    }
}

Vec3 ComputerDriver::seen(int other) const {
    const int back = std::min(tuning.reactionSteps, now);
    return history[other][(now - back) % kHistory];
}

// ---------------------------------------------------------------- where to go

void ComputerDriver::plan() {
    nextPlan = now + kReplanSteps;
    const Rover& rover = *me.getRover();
    float opponentDistance = 0;
    targetPlayer = nearestOpponent(&opponentDistance);
    const bool holding = rover.hasItem() != 0;
    if (holding && rover.getHeldItem() != shotItem) newShot();

    ramming = ownShieldUp();
    // Touching a shielded opponent costs a point: a level that reads the opponent keeps away.
    const int shielded = tuning.readsOpponent && !ramming ? shieldedOpponent() : -1;
    if (shielded >= 0) {
        targetItem = nullptr;
        aim = Aim::Away;
        goal = awayFrom(seen(shielded));
        return;
    }
    if ((holding || (ramming && !tuning.careless)) && targetPlayer >= 0) {
        targetItem = nullptr;
        const ItemKind kind = holding ? itemKindOf(*rover.getHeldItem()) : ShieldKind;
        // A mine held past patience goes to the edge of the map, where nobody drives much, or,
        // for a rover that can lay one clear of itself only nose down, down the nearest slope.
        if (kind == MineKind && now - heldSince > kPatienceSteps) {
            aim = Aim::Away;
            if (levelMineClear || !downhill(goal)) goal = nearestEdge();
            return;
        }
        // A mine works behind the rover and a beamer far from everyone: close to the
        // opponent, the rover turns away (a chaser then runs onto the mine).
        const float keepAway = kind == MineKind ? kMineLure : kind == BeamerKind ? kBeamerDistance : 0.0f;
        if (opponentDistance < keepAway) {
            aim = Aim::Away;
            goal = awayFrom(seen(targetPlayer));
            return;
        }
        aim = Aim::Opponent;
        goal = seen(targetPlayer);
        return;
    }
    if (!holding && chooseItem()) return;
    if (aim != Aim::Wander || distance2d(self.position, goal) < kArrived || now >= wanderSince + kWanderSteps) {
        const float reach = ground.getHalfSize() - kWanderMargin;
        goal = {(2 * random.unit() - 1) * reach, (2 * random.unit() - 1) * reach, 0};
        wanderSince = now;
    }
    aim = Aim::Wander;
    targetItem = nullptr;
}

// A point kDownhillReach away down the steepest slope around the rover, if one falls at least
// kDownhillSlope on the way there.
bool ComputerDriver::downhill(Vec3& point) const {
    const float here = ground.heightAt(self.position.x, self.position.y);
    float steepest = kDownhillSlope * kDownhillReach;
    bool found = false;
    for (int k = 0; k < kDownhillDirections; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / kDownhillDirections;
        const float x = self.position.x + std::cos(angle) * kDownhillReach;
        const float y = self.position.y + std::sin(angle) * kDownhillReach;
        if (!ground.isOnMap(x, y, kEdgeMargin)) continue;
        const float fall = here - ground.heightAt(x, y);
        if (fall < steepest) continue;
        steepest = fall;
        point = {x, y, ground.heightAt(x, y)};
        found = true;
    }
    return found;
}

// The point of the band along the map's edge (inside the margin the way keeps) nearest
// the rover.
// Close to it, the point moves along the edge the way the rover is heading, so it is never
// right beside the rover (too close to turn to).
Vec3 ComputerDriver::nearestEdge() const {
    const float reach = ground.getHalfSize() - kEdgeMargin - kMineEdgeBand / 2;
    Vec3 edge = self.position;
    const bool eastOrWest = std::fabs(self.position.x) > std::fabs(self.position.y);
    if (eastOrWest)
        edge.x = self.position.x < 0 ? -reach : reach;
    else
        edge.y = self.position.y < 0 ? -reach : reach;
    if (distance2d(self.position, edge) < kTurnRoom) {
        if (eastOrWest)
            edge.y = std::clamp(edge.y + (self.forwardY < 0 ? -kTurnRoom : kTurnRoom), -reach, reach);
        else
            edge.x = std::clamp(edge.x + (self.forwardX < 0 ? -kTurnRoom : kTurnRoom), -reach, reach);
    }
    return edge;
}

bool ComputerDriver::nearEdge() const {
    const float inner = ground.getHalfSize() - kEdgeMargin - kMineEdgeBand;
    return std::fabs(self.position.x) > inner || std::fabs(self.position.y) > inner;
}

// A point well away from the other rover, on the map.
Vec3 ComputerDriver::awayFrom(const Vec3& other) const {
    const float dx = self.position.x - other.x;
    const float dy = self.position.y - other.y;
    const float d = std::max(std::hypot(dx, dy), 0.1f);
    const float reach = ground.getHalfSize() - kWanderMargin;
    return {std::clamp(self.position.x + dx / d * kAwayDistance, -reach, reach),
            std::clamp(self.position.y + dy / d * kAwayDistance, -reach, reach), self.position.z};
}

// The nearest lying item, a climb counting extra; items out of play or given up are passed.
// The item already chased keeps its place unless another is clearly nearer, or the rover
// would dither between two as it moves.
bool ComputerDriver::chooseItem() {
    const Item* best = nullptr;
    float bestCost = 0;
    Vec3 bestAt{0, 0, 0};
    for (int i = 0; i < game.getItemCount(); ++i) {
        const Item* item = game.getItem(i);
        if (item->isArmed() || !item->getBody() || isForgotten(item)) continue;
        if (minesHurtSelf && itemKindOf(*item) == MineKind) continue;
        const Vec3 at = positionOf(item->getBody());
        if (!ground.isOnMap(at.x, at.y, 0) || at.z < ground.heightAt(at.x, at.y) - kLostBelowGround) continue;
        if (mineNear(at, kMineBerth) || shunnedNear(at, kMineBerth)) continue;
        float cost = distance2d(self.position, at) + kClimbCost * std::max(0.0f, at.z - self.position.z);
        if (item == targetItem && aim == Aim::Item) cost = cost * kKeepTarget - kKeepTargetBonus;
        if (!best || cost < bestCost) {
            best = item;
            bestCost = cost;
            bestAt = at;
        }
    }
    if (!best) return false;
    if (best != targetItem || aim != Aim::Item) {
        chaseStart = now;
        chaseBest = distance2d(self.position, bestAt);
    }
    aim = Aim::Item;
    targetItem = best;
    goal = bestAt;
    return true;
}

int ComputerDriver::nearestOpponent(float* distance) const {
    int nearest = -1;
    float best = 0;
    const int count = std::min(game.getPlayerCount(), kMaxPlayers);
    for (int j = 0; j < count; ++j) {
        if (j == player || game.getPlayer(j)->getPoints() == 0 || !game.getPlayer(j)->getRover()->isComplete())
            continue;
        const float d = distance2d(self.position, seen(j));
        if (nearest < 0 || d < best) {
            nearest = j;
            best = d;
        }
    }
    if (distance) *distance = best;
    return nearest;
}

// How fast the other rover moved over the last kChaseSteps, as seen: units per second.
Vec3 ComputerDriver::seenVelocity(int other) const {
    const int back = std::min(kChaseSteps, now);
    if (back == 0) return {0, 0, 0};
    const Vec3 then = seen(other);
    const Vec3 earlier = history[other][(now - std::min(tuning.reactionSteps + back, now)) % kHistory];
    const float seconds = kStepSeconds * static_cast<float>(back);
    return {(then.x - earlier.x) / seconds, (then.y - earlier.y) / seconds, 0};
}

// Where to point at the other rover: where it is seen, or, for a level that reads the
// opponent and holds a ball, where it will be when a ball let go now gets there.
Vec3 ComputerDriver::aimPoint(int other) const {
    const Vec3 at = seen(other);
    const Rover& rover = *me.getRover();
    if (!tuning.readsOpponent || !rover.hasItem() || !rover.getHeldItem() ||
        itemKindOf(*rover.getHeldItem()) != BallKind)
        return at;
    const Vec3 v = seenVelocity(other);
    const float t = distance2d(self.position, at) / kBallSpeed;
    const Vec3 led{at.x + v.x * t, at.y + v.y * t, at.z};
    const float t2 = distance2d(self.position, led) / kBallSpeed;
    return {at.x + v.x * t2, at.y + v.y * t2, at.z};
}

// An aimed ball goes where the opponent is now: how far it will have moved across the line
// by the time the ball arrives.
float ComputerDriver::aimedBallSlip(int other) const {
    const Vec3 at = seen(other);
    const float d = std::max(distance2d(self.position, at), 0.1f);
    const Vec3 v = seenVelocity(other);
    const float across = std::fabs(v.x * (at.y - self.position.y) - v.y * (at.x - self.position.x)) / d;
    return across * d / kBallSpeed;
}

// The nearest opponent with points under its own shield within kShieldWary, or -1.
int ComputerDriver::shieldedOpponent() const {
    int nearest = -1;
    float best = kShieldWary;
    for (int i = 0; i < game.getItemCount(); ++i) {
        const Item* item = game.getItem(i);
        if (!item->isArmed()) continue;
        const ShieldItem* shield = dynamic_cast<const ShieldItem*>(item);
        if (!shield || shield->getOwner() == &me) continue;
        const int count = std::min(game.getPlayerCount(), kMaxPlayers);
        for (int j = 0; j < count; ++j) {
            if (game.getPlayer(j) != shield->getOwner() || game.getPlayer(j)->getPoints() == 0) continue;
            const float d = distance2d(self.position, seen(j));
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
    }
    return nearest;
}

// A new item in hand: a new aim error for it, and the patience starts.
void ComputerDriver::newShot() {
    shotItem = me.getRover()->getHeldItem();
    heldSince = now;
    aimOffset = (2 * random.unit() - 1) * tuning.aimError;
    shieldAt = -1;
}

// An item chased this long without getting closer is out of reach from here.
void ComputerDriver::watchChase() {
    if (!targetItem || !targetItem->getBody()) return;
    goal = positionOf(targetItem->getBody());
    const float d = distance2d(self.position, goal);
    if (d < chaseBest - kProgressNeeded) {
        chaseBest = d;
        chaseStart = now;
    } else if (now - chaseStart > kGiveUpSteps) {
        forget(targetItem);
        nextPlan = now;
        plan();
    }
}

void ComputerDriver::forget(const Item* item) {
    forgotten[forgetNext] = {item, now + kForgetSteps};
    forgetNext = (forgetNext + 1) % kForgetSlots;
}

bool ComputerDriver::isForgotten(const Item* item) const {
    for (const Forgotten& f : forgotten)
        if (f.item == item && now < f.until) return true;
    return false;
}

// Stuck: the driving keys held most of the time, yet hardly moved over the last window
// (whichever way it drove: a rover that keeps switching between forwards and backwards
// without getting anywhere is stuck too).
void ComputerDriver::watchProgress() {
    if (held[Forward] || held[Backward]) ++drivenSteps;
    if (now < nextProgressCheck) return;
    nextProgressCheck = now + kProgressSteps;
    const int slot = progressChecks % kProgressRing;
    progressRing[slot] = self.position;
    drivenRing[slot] = drivenSteps;
    drivenSteps = 0;
    ++progressChecks;
    if (progressChecks < kProgressRing) return;
    int driven = 0;
    for (int d : drivenRing) driven += d;
    const Vec3& before = progressRing[progressChecks % kProgressRing];
    const float moved = distance2d(self.position, before);
    if (moved > kFreeAgain) stuckTimes = 0;
    if (moved >= kStillDistance ||
        static_cast<float>(driven) < kDrivenShare * static_cast<float>(kProgressRing * kProgressSteps)) {
        excusedSteps = 0;
        return;
    }
    // Creeping and backing away near a mine is slow on purpose, not stuck; for a while.
    if (now < backOutUntil || mineNear(self.position, kHazardRange)) {
        excusedSteps += kProgressSteps;
        if (excusedSteps < kExcusedStuckSteps) return;
    }
    excusedSteps = 0;
    // Out the other way, or away from a rover it is pressed against (unless it rams it under
    // its own shield), steering to another side each time; stuck again and again, a jump.
    // For a while the way avoids the place it got stuck at.
    ++stuckTimes;
    const bool forwards = !held[Backward];
    const float ahead = forwards ? kStuckPointAhead : -kStuckPointAhead;
    stuckPoint = {self.position.x + self.forwardX * ahead, self.position.y + self.forwardY * ahead, self.position.z};
    stuckPointUntil = now + kStuckPointSteps;
    nextPathSearch = now + kBackOutSteps;
    nextPlan = now + kBackOutSteps;
    backOutUntil = now + kBackOutSteps;
    const int pressedAt = ramming ? 0 : roverPressedAgainst();
    backOutForwards = pressedAt != 0 ? pressedAt < 0 : !forwards;
    backOutTurn = stuckTimes % 2 ? 1 : -1;
    jumpOut = stuckTimes >= kStuckBeforeJump;
    reversing = false;
    for (int& d : drivenRing) d = 0;
}

// The nearest other rover within kPressedRange: +1 ahead of this one's centre, -1 behind,
// 0 none.
int ComputerDriver::roverPressedAgainst() const {
    int side = 0;
    float nearest = kPressedRange;
    const int count = std::min(game.getPlayerCount(), kMaxPlayers);
    for (int j = 0; j < count; ++j) {
        const Rover& other = *game.getPlayer(j)->getRover();
        if (j == player || !other.isComplete()) continue;
        const Vec3 at = other.getPosition();
        const float d = distance2d(self.position, at);
        if (d >= nearest) continue;
        nearest = d;
        side = (at.x - self.position.x) * self.forwardX + (at.y - self.position.y) * self.forwardY >= 0 ? 1 : -1;
    }
    return side;
}

// The point to steer for: the goal itself when the straight way there is open, else a point
// a little ahead on the way the path finder gives.
Vec3 ComputerDriver::wayPoint() {
    const float dist = distance2d(self.position, goal);
    if (dist < kDirectRange || straightOpen(goal)) {
        path.count = 0;
        return goal;
    }
    const bool stale = now >= nextPathSearch || path.count == 0 ||
                       std::hypot(goal.x - pathGoal.x, goal.y - pathGoal.y) > kPathGoalMoved || mineOnPath();
    if (stale) searchPath();
    if (path.count == 0) return goal;
    while (pathIndex < path.count - 1 && std::hypot(path.points[pathIndex].x - self.position.x,
                                                    path.points[pathIndex].y - self.position.y) < kPathLookAhead)
        ++pathIndex;
    const PathFinder::Point& p = path.points[pathIndex];
    if (std::hypot(p.x - self.position.x, p.y - self.position.y) > kPathLookAhead + kPathStray)
        nextPathSearch = now;  // off the way: search again next step
    return {p.x, p.y, goal.z};
}

// Every armed mine watched, and the lying ones this rover keeps its way clear of (see look).
template <typename Visit>
void ComputerDriver::forEachMineToShun(Visit visit) const {
    for (int i = 0; i < hazardCount; ++i)
        if (hazards[i].kind == MineKind) visit(hazards[i].at);
    for (int i = 0; i < shunnedCount; ++i) visit(shunned[i]);
}

// A mine seen since the way was searched lies near its next stretch.
bool ComputerDriver::mineOnPath() const {
    bool near = false;
    forEachMineToShun([&](const Vec3& at) {
        for (int k = pathIndex; k < path.count && k < pathIndex + kPathCheckedAhead; ++k)
            near = near || std::hypot(path.points[k].x - at.x, path.points[k].y - at.y) < kMineBerth;
    });
    return near;
}

// A way that cannot reach a lying item means the item cannot be fetched from here.
void ComputerDriver::searchPath() {
    nextPathSearch = now + kPathSteps;
    pathGoal = goal;
    pathIndex = 0;
    // Mines to keep clear of, and the place the rover last got stuck; one it is already too
    // close to narrows its berth so the way can still leave, but never come closer.
    PathFinder::Avoid avoid[kMaxHazards + kMaxShunned + 1];
    int avoidCount = 0;
    auto avoidPoint = [&](const Vec3& at) {
        const float berth = std::min(kMineBerth, distance2d(self.position, at) - kProbeSpacing);
        if (berth > 0) avoid[avoidCount++] = {at.x, at.y, berth};
    };
    forEachMineToShun(avoidPoint);
    if (now < stuckPointUntil) avoidPoint(stuckPoint);
    if (!paths.find(self.position.x, self.position.y, goal.x, goal.y, path, avoid, avoidCount)) {
        path.count = 0;
        return;
    }
    if (aim == Aim::Item && path.exhausted && !path.reachesGoal && avoidCount == 0 && targetItem) {
        forget(targetItem);
        nextPlan = now;
    }
}

// Every step of the straight way (up to kStraightReach) gentle enough and on the map, and
// no mine it keeps clear of near it.
bool ComputerDriver::straightOpen(const Vec3& to) const {
    const float dist = distance2d(self.position, to);
    if (dist > kStraightReach) return false;
    bool mined = false;
    forEachMineToShun([&](const Vec3& at) {
        const float mx = at.x - self.position.x;
        const float my = at.y - self.position.y;
        const float dx = to.x - self.position.x;
        const float dy = to.y - self.position.y;
        const float along = std::clamp((mx * dx + my * dy) / std::max(dist * dist, 1e-4f), 0.0f, 1.0f);
        mined = mined || std::hypot(mx - dx * along, my - dy * along) < kMineBerth;
    });
    if (mined) return false;
    const int steps = static_cast<int>(dist / kProbeSpacing) + 1;
    const float dx = (to.x - self.position.x) / static_cast<float>(steps);
    const float dy = (to.y - self.position.y) / static_cast<float>(steps);
    const float run = dist / static_cast<float>(steps);
    float previous = ground.heightAt(self.position.x, self.position.y);
    for (int k = 1; k <= steps; ++k) {
        const float x = self.position.x + dx * static_cast<float>(k);
        const float y = self.position.y + dy * static_cast<float>(k);
        if (!ground.isOnMap(x, y, kEdgeMargin)) return false;
        const float h = ground.heightAt(x, y);
        if (std::fabs(h - previous) > kPathSlope * run) return false;
        previous = h;
    }
    return true;
}

// ---------------------------------------------------------------- driving

void ComputerDriver::drive(bool wanted[ControlCount]) {
    if (self.up < kOffWheelsUp) {
        aim = Aim::Lying;
        nextPlan = now;
        return;
    }
    if (aim == Aim::Lying) plan();
    if (dodging(wanted)) return;
    if (backingOut(wanted)) return;
    const Vec3 toward = wayPoint();
    steerPoint = toward;
    const float dx = toward.x - self.position.x;
    const float dy = toward.y - self.position.y;
    const float desired = std::atan2(dy, dx) + (aim == Aim::Opponent ? aimOffset : 0.0f);
    const float error = wrap(desired - self.heading);

    const float goalDistance = distance2d(self.position, goal);
    if (!reversing) {
        reversing = goalDistance < kTurnRoom && (std::fabs(error) > kReverseAngle ||
                                                 (goalDistance < kTooCloseToTurn && std::fabs(error) > kTooCloseAngle));
    } else if (std::fabs(error) < kForwardAgain || goalDistance > kTurnRoom) {
        reversing = false;
    }
    if (reversing && headingClear(self.heading + kPi, kMinLookAhead) && climbable(self.heading + kPi, kMinLookAhead)) {
        wanted[Backward] = true;
        steerTowards(desired, true, wanted);
        return;
    }
    reversing = false;
    if (mineJustAhead(kMineBrake)) {
        backOutUntil = now + kBackOutSteps / 2;
        backOutTurn = error > 0 ? 1 : -1;
        backOutForwards = false;
        nextPathSearch = now;
        backingOut(wanted);
        return;
    }

    bool found = false;
    const float heading = safeHeading(desired, found);
    if (!found) {
        backOutUntil = now + kBackOutSteps / 2;
        backOutTurn = error > 0 ? 1 : -1;
        backOutForwards = false;
        backingOut(wanted);
        return;
    }
    wanted[Forward] = true;
    if (keepUpright(wanted)) return;
    // Clear of the mine just laid before turning, but short of a mine ahead it brakes all the
    // same: it may have laid the last one on this very way.
    if (now < straightUntil) {
        maybeBrake(0, wanted);
        return;
    }
    // A wide turn sweeps an arc to one side: through a mine or off the map it goes the other
    // way round, or, both ways blocked, backs up.
    // Near a mine every turn is checked: the mine may lie on the arc the turn drives.
    const float turn = wrap(heading - self.heading);
    const bool checkArc = std::fabs(turn) > kSharpTurn || (std::fabs(turn) > kSteerDeadband && mineClose());
    if (checkArc && !arcClear(turn > 0)) {
        if (arcClear(turn < 0)) {
            wanted[turn > 0 ? Right : Left] = true;
            return;
        }
        // Backwards a while, the nose swinging towards the heading, then try again.
        wanted[Forward] = false;
        backOutUntil = now + kBackOutSteps / 2;
        backOutTurn = turn > 0 ? 1 : -1;
        backOutForwards = false;
        backingOut(wanted);
        return;
    }
    steerTowards(heading, false, wanted);
    maybeBrake(turn, wanted);
}

// The half circle a full-lock turn to the left (or right) would drive: no watched mine near
// it, and on the map.
bool ComputerDriver::arcClear(bool left) const {
    const float side = left ? 1.0f : -1.0f;
    const float cx = self.position.x - side * std::sin(self.heading) * kTurnRadius;
    const float cy = self.position.y + side * std::cos(self.heading) * kTurnRadius;
    for (int k = 1; k <= kArcProbes; ++k) {
        const float a = self.heading + side * kPi * static_cast<float>(k) / kArcProbes;
        const Vec3 at{cx + side * std::sin(a) * kTurnRadius, cy - side * std::cos(a) * kTurnRadius, 0};
        if (!ground.isOnMap(at.x, at.y, kEdgeMargin) || mineNear(at, kArcMineClearance)) return false;
    }
    return true;
}

// Tilted far to one side on a slope: the nose turns downhill before the rover rolls over.
bool ComputerDriver::keepUpright(bool wanted[ControlCount]) const {
    if (std::fabs(self.roll) < kRollLimit) return false;
    wanted[self.roll > 0 ? Right : Left] = true;
    return true;
}

// Backwards the steering turns the nose the other way; a blocked way back becomes a turn
// forwards instead, unless a mine lies just ahead: then the rover waits on its brake for the
// backing out to end and the way to be searched round the mine.
bool ComputerDriver::backingOut(bool wanted[ControlCount]) {
    if (now >= backOutUntil) return false;
    // Kept waiting too long in front of a mine: the way back may come closer to the edge and
    // try a climb that looks too steep.
    if (waitedAtMine > kMineWaitSteps) {
        boldUntil = now + kBackOutSteps;
        backOutUntil = std::max(backOutUntil, boldUntil);
        backOutForwards = false;  // forwards is where the mine is
    }
    // Bold, it also backs towards a mine behind it, down to kMineBackRoom, and pushes a lying
    // item behind it out of the way: between a mine and those the room between them is the
    // only way out, turning a little each way.
    const bool bold = now < boldUntil;
    const float back = self.heading + kPi;
    const bool backwards =
        !backOutForwards &&
        (bold ? groundClear(back, kMinLookAhead, kWaitedEdgeMargin) && !hazardAhead(back, kMineBackRoom, true)
              : headingClear(back, kMinLookAhead) && climbable(back, kMinLookAhead));
    // Still rolling forwards towards a mine, the brake stops sooner than the reverse gear.
    if ((!backwards || self.speed > kMineCreep) && mineJustAhead(stoppingReach())) {
        // Stopped with the way back blocked: round the mine at full lock on a side whose arc
        // keeps clear of it, else wait.
        if (!backwards && self.speed < kMineCreep / 2 && (arcClear(true) || arcClear(false))) {
            wanted[Forward] = true;
            wanted[arcClear(true) ? Left : Right] = true;
            return true;
        }
        waitingAtMine = !backwards;
        wanted[Brake] = true;
        return true;
    }
    // Between two mines it creeps, so the brake stops it short of the one behind.
    wanted[backwards ? Backward : Forward] = !(bold && backwards && -self.speed > kMineCreep);
    int turn = backOutTurn;
    // Backwards the tail swings out to the side steered to: never towards a mine beside it.
    const int mineSide = backwards ? mineBeside() : 0;
    if (turn != 0 && turn == -mineSide) turn = -turn;
    if (turn < 0) wanted[backwards ? Left : Right] = true;
    if (turn > 0) wanted[backwards ? Right : Left] = true;
    if (jumpOut) {
        maybeJump(true, wanted);
        jumpOut = false;
    }
    return true;
}

// The ball on the course that passes closest, within kDodgeMiss, seen coming (passesSoon):
// away is the heading out of its line (from where it will pass nearest, or square to its
// course when it comes straight at the rover).
bool ComputerDriver::ballComing(float& away) const {
    float closest = kDodgeMiss;
    bool coming = false;
    for (int i = 0; i < hazardCount; ++i) {
        const Hazard& h = hazards[i];
        float cx = 0, cy = 0;
        if (h.kind == MineKind || !passesSoon(h, cx, cy)) continue;
        const float miss = std::hypot(cx, cy);
        if (miss >= closest) continue;
        closest = miss;
        coming = true;
        if (miss > 0.3f) {
            away = std::atan2(-cy, -cx);
        } else {
            // Head on: square to its course, on the side the nose already points to.
            const float square = std::atan2(h.velocityY - self.velocityY, h.velocityX - self.velocityX) + kPi / 2;
            away = std::cos(wrap(square - self.heading)) >= 0 ? square : square + kPi;
        }
    }
    return coming;
}

// Out of an incoming ball's line along the rover's own axis, forwards or backwards, steering
// so that the way it moves turns further out of the line; no dodge under its own shield, or
// when neither way along the axis is drivable ground.
bool ComputerDriver::dodging(bool wanted[ControlCount]) {
    float away = 0;
    if (ramming || !ballComing(away)) {
        ballSeenAt = -1;
        return false;
    }
    if (ballSeenAt < 0) ballSeenAt = now;
    if (now - ballSeenAt < tuning.reactionSteps) return false;
    // Driving out of the line is slow from rest or head on: a ball this close is jumped over.
    for (int i = 0; i < hazardCount; ++i)
        if (hazards[i].kind != MineKind && distance2d(hazards[i].at, self.position) < kJumpBallDistance) {
            maybeJump(true, wanted);
            break;
        }
    bool forwards = std::cos(wrap(away - self.heading)) >= 0;
    if (!groundClear(forwards ? self.heading : self.heading + kPi, kDodgeLook)) {
        forwards = !forwards;
        if (!groundClear(forwards ? self.heading : self.heading + kPi, kDodgeLook)) return false;
    }
    wanted[forwards ? Forward : Backward] = true;
    steerTowards(forwards ? away : away + kPi, !forwards, wanted);
    return true;
}

// A heading to the left (counter-clockwise) is steered left going forwards, right going
// backwards.
void ComputerDriver::steerTowards(float heading, bool backwards, bool wanted[ControlCount]) const {
    const float error = wrap(heading - self.heading);
    if (std::fabs(error) < kSteerDeadband) return;
    const bool toLeft = (error > 0) != backwards;
    wanted[toLeft ? Left : Right] = true;
}

// The wanted heading if its way is clear, else the nearest clear one beside it, trying the
// side that needs less turning first; a climb too steep is taken only when nothing else is
// open, a drop or the map's edge never.
float ComputerDriver::safeHeading(float desired, bool& found) const {
    const float reach =
        std::clamp(kMinLookAhead + std::fabs(self.speed) * kLookAheadSeconds, kMinLookAhead, kMaxLookAhead);
    for (int pass = 0; pass < 2; ++pass) {
        const bool strict = pass == 0;
        auto clear = [&](float h) { return headingClear(h, reach) && (!strict || climbable(h, reach)); };
        if (clear(desired)) {
            found = true;
            return desired;
        }
        for (float swerve = kSwerveStep; swerve <= kMaxSwerve; swerve += kSwerveStep) {
            float a = desired + swerve;
            float b = desired - swerve;
            if (std::fabs(wrap(b - self.heading)) < std::fabs(wrap(a - self.heading))) std::swap(a, b);
            if (clear(a)) {
                found = true;
                return a;
            }
            if (clear(b)) {
                found = true;
                return b;
            }
        }
    }
    found = false;
    return desired;
}

bool ComputerDriver::headingClear(float heading, float reach, float edgeMargin) const {
    return groundClear(heading, reach, edgeMargin) && !hazardAhead(heading, kHazardRange);
}

// Walks the probes along a heading, kProbeSpacing apart up to the reach, and asks the check
// about each one (its place, the heading's direction and the height of the probe before it);
// false as soon as one probe fails.
template <typename Check>
bool ComputerDriver::everyProbe(float heading, float reach, Check check) const {
    const float cx = std::cos(heading);
    const float cy = std::sin(heading);
    float previous = ground.heightAt(self.position.x, self.position.y);
    for (float s = kProbeSpacing; s <= reach + 1e-3f; s += kProbeSpacing) {
        const float x = self.position.x + cx * s;
        const float y = self.position.y + cy * s;
        float h = 0.0f;
        if (!check(x, y, cx, cy, previous, h)) return false;
        previous = h;
    }
    return true;
}

// No probe off the map or beyond a drop too steep to drive down.
bool ComputerDriver::groundClear(float heading, float reach, float edgeMargin) const {
    return everyProbe(heading, reach, [&](float x, float y, float, float, float previous, float& h) {
        if (!ground.isOnMap(x, y, edgeMargin)) return false;
        h = ground.heightAt(x, y);
        return previous - h <= kSafeDrop * kProbeSpacing;
    });
}

// No climb too steep along the way, and no slope across it steep enough to roll the rover.
bool ComputerDriver::climbable(float heading, float reach) const {
    return everyProbe(heading, reach, [&](float x, float y, float cx, float cy, float previous, float& h) {
        h = ground.heightAt(x, y);
        if (h - previous > kClimbableRise * kProbeSpacing) return false;
        const float across = ground.heightAt(x - cy * kProbeSpacing, y + cx * kProbeSpacing) -
                             ground.heightAt(x + cy * kProbeSpacing, y - cx * kProbeSpacing);
        return std::fabs(across) <= kSideSlope * 2 * kProbeSpacing;
    });
}

// In the corridor the rover would sweep along the heading: ahead (or just beside it) within
// the range, and closer to the line than the corridor's half width. Pushing, lying items do
// not count.
bool ComputerDriver::hazardAhead(float heading, float range, bool pushing) const {
    const float hx = std::cos(heading);
    const float hy = std::sin(heading);
    auto inCorridor = [&](const Vec3& at, float within, float halfWidth) {
        const float dx = at.x - self.position.x;
        const float dy = at.y - self.position.y;
        const float along = dx * hx + dy * hy;
        return along > -kCorridorBehind && along < within && std::fabs(dx * hy - dy * hx) < halfWidth;
    };
    for (int i = 0; i < hazardCount; ++i)
        if (inCorridor(hazards[i].at, range, hazards[i].kind == MineKind ? kMineCorridorWidth : kHazardWidth))
            return true;
    for (int i = 0; i < blockerCount; ++i)
        if (!(pushing && blockers[i].pushable) && inCorridor(blockers[i].at, blockers[i].range, blockers[i].width))
            return true;
    return false;
}

// Braking into a sharp turn at speed (the front wheels lock, the rear ones swing round), or
// short of a mine too close to steer round.
void ComputerDriver::maybeBrake(float error, bool wanted[ControlCount]) {
    // Short of a mine every level brakes: rolling on would cost two points. Creeping with the
    // nose turning away from a mine off to one side clears it; waiting too long in front of
    // one, the rover backs away.
    float across = 0;
    if (mineJustAhead(stoppingReach(), &across)) {
        const bool turningAway =
            self.speed < kMineCreep && std::fabs(across) > kMineAside && wanted[across > 0 ? Right : Left];
        if (!turningAway) {
            brakeUntil = std::max(brakeUntil, now + kBrakeSteps);
            waitingAtMine = self.speed < kMineCreep / 2;
        }
        if (waitedAtMine > kMineWaitSteps) {
            backOutUntil = now + kBackOutSteps;
            backOutTurn = 0;
            backOutForwards = false;
            nextPathSearch = now;
        }
    }
    const bool occasion = std::fabs(error) > kSharpTurn && self.speed > kAtSpeed;
    if (now >= brakeUntil && occasion && now >= brakeDecidedUntil) {
        brakeDecidedUntil = now + kDecisionCooldown;
        if (random.chance(tuning.brakeChance)) brakeUntil = now + kBrakeSteps;
    }
    if (now < brakeUntil) {
        wanted[Brake] = true;
        wanted[Forward] = false;
    }
}

// A mine ahead of the rover's tail within kMineSlowRange, or beside it.
bool ComputerDriver::mineClose() const {
    for (int i = 0; i < hazardCount; ++i) {
        if (hazards[i].kind != MineKind) continue;
        const float dx = hazards[i].at.x - self.position.x;
        const float dy = hazards[i].at.y - self.position.y;
        if (std::hypot(dx, dy) < kMineSlowRange && dx * self.forwardX + dy * self.forwardY > -kCorridorBehind)
            return true;
    }
    return false;
}

// The side of the nearest mine within kMineSlowRange (ahead, beside or behind): +1 to the
// rover's left, -1 to its right, 0 none.
int ComputerDriver::mineBeside() const {
    int side = 0;
    float nearest = kMineSlowRange;
    for (int i = 0; i < hazardCount; ++i) {
        if (hazards[i].kind != MineKind) continue;
        const float dx = hazards[i].at.x - self.position.x;
        const float dy = hazards[i].at.y - self.position.y;
        const float d = std::hypot(dx, dy);
        const float left = dy * self.forwardX - dx * self.forwardY;
        if (d >= nearest || std::fabs(left) < 1e-3f) continue;
        nearest = d;
        side = left > 0 ? 1 : -1;
    }
    return side;
}

float ComputerDriver::stoppingReach() const { return kMineBrake + std::max(self.speed, 0.0f) * kMineBrakeSeconds; }

// A mine in the corridor straight ahead, closer than the reach; how far it lies to the left of
// the rover's line (negative: to the right).
bool ComputerDriver::mineJustAhead(float reach, float* across) const {
    for (int i = 0; i < hazardCount; ++i) {
        if (hazards[i].kind != MineKind) continue;
        const float dx = hazards[i].at.x - self.position.x;
        const float dy = hazards[i].at.y - self.position.y;
        const float along = dx * self.forwardX + dy * self.forwardY;
        const float left = dy * self.forwardX - dx * self.forwardY;
        if (along > 0 && along < reach && std::fabs(left) < kMineCorridorWidth) {
            if (across) *across = left;
            return true;
        }
    }
    return false;
}

void ComputerDriver::maybeJump(bool occasion, bool wanted[ControlCount]) {
    if (!occasion || now < jumpDecidedUntil) return;
    jumpDecidedUntil = now + kJumpCooldown;
    if (random.chance(tuning.jumpChance)) wanted[Jump] = true;
}

// ---------------------------------------------------------------- items

// Never while off its wheels: a ball would fly anywhere and a mine land on the rover itself.
void ComputerDriver::useItem(bool wanted[ControlCount]) {
    const Rover& rover = *me.getRover();
    if (!rover.hasItem() || !rover.getHeldItem() || self.up < kOffWheelsUp) return;
    if (rover.getHeldItem() != shotItem) newShot();
    if (held[Action]) return;  // let go first: only a press uses the item
    const ItemKind kind = itemKindOf(*rover.getHeldItem());
    // A ball or a mine from a tilted rover goes astray or onto the rover itself.
    if (kind != ShieldKind && kind != BeamerKind && self.up < kSteadyUp) return;
    if (kind == ShieldKind) {
        if (shieldAt < 0 && threatened()) shieldAt = now + tuning.reactionSteps;
        if (shieldAt >= 0 && now >= shieldAt) wanted[Action] = true;
    } else {
        wanted[Action] = momentFor(kind);
    }
    if (patienceRunOut(kind, now - heldSince)) wanted[Action] = true;
    if (kind == MineKind && !mineSafeToDrop(wanted)) wanted[Action] = false;
    // The next item appears at once where this one was taken: still there, the rover takes it
    // whatever it is, which a rover that cannot lay a mine clear of itself must not (a shield
    // goes up all the same: it is wanted now).
    if (!levelMineClear && kind != ShieldKind &&
        distance2d(self.position, rover.getHeldItem()->getSpawnPoint()) < kNextItemClearance)
        wanted[Action] = false;
    // A jump clears an incoming ball, not a mine: the rover has braked short of it, and from
    // there it comes down on it, or on its back beside it.
    if (!wanted[Action] && kind != ShieldKind) maybeJump(threatened(false), wanted);
}

bool ComputerDriver::momentFor(ItemKind kind) {
    if (targetPlayer < 0) return false;
    const Vec3 target = seen(targetPlayer);
    const float d = distance2d(self.position, target);
    const float toTarget = bearing(self.position, aimPoint(targetPlayer));
    switch (kind) {
        case BallKind:
            return d < kBallRange && d > kBallMinRange &&
                   std::fabs(wrap(toTarget + aimOffset - self.heading)) < kBallCone && clearShot(target);
        case BallDirectKind:
            return d < tuning.aimedBallRange && d > kBallMinRange && clearShot(target) &&
                   (!tuning.readsOpponent || aimedBallSlip(targetPlayer) < kAimedBallSlip);
        case MineKind: return chasedBy() >= 0;
        case BeamerKind: return d > kBeamerDistance;
        case ShieldKind: return false;
    }
    return false;
}

// An item held past patience goes anyway. A mine goes at the edge, or, held twice as long (no
// level ground on the way there), wherever it is safe to drop away from every opponent. A level
// that reads the opponent lets a ball go where it rolls off (see openRun), or, held twice as
// long, wherever the rover points.
bool ComputerDriver::patienceRunOut(ItemKind kind, int heldFor) const {
    if (heldFor <= kPatienceSteps) return false;
    const bool twiceAsLong = heldFor > 2 * kPatienceSteps;
    if (kind == MineKind) return (nearEdge() || twiceAsLong) && farFromOpponents();
    if (kind == BallKind && tuning.readsOpponent) return twiceAsLong || openRun();
    return true;
}

// An armed ball on a course that passes close by soon, or (when mines count) a mine just ahead.
bool ComputerDriver::threatened(bool mines) const {
    for (int i = 0; i < hazardCount; ++i) {
        const Hazard& h = hazards[i];
        const float rx = h.at.x - self.position.x;
        const float ry = h.at.y - self.position.y;
        if (h.kind == MineKind) {
            if (!mines) continue;
            const float along = rx * self.forwardX + ry * self.forwardY;
            const float across = std::fabs(rx * self.forwardY - ry * self.forwardX);
            if (along > 0 && along < kMineThreat && across < kHazardWidth) return true;
            continue;
        }
        float cx = 0, cy = 0;
        if (passesSoon(h, cx, cy) && std::hypot(cx, cy) < kThreatMiss) return true;
    }
    return false;
}

// A ball within the level's threat range that comes nearest to the rover within its threat
// time (both moving as they do now): where it will be then, from the rover.
bool ComputerDriver::passesSoon(const Hazard& h, float& cx, float& cy) const {
    const float rx = h.at.x - self.position.x;
    const float ry = h.at.y - self.position.y;
    if (std::hypot(rx, ry) > tuning.threatRange) return false;
    const float vx = h.velocityX - self.velocityX;
    const float vy = h.velocityY - self.velocityY;
    const float vv = vx * vx + vy * vy;
    if (vv < 1e-4f) return false;
    const float t = -(rx * vx + ry * vy) / vv;
    if (t <= 0 || t > tuning.threatSeconds) return false;
    cx = rx + vx * t;
    cy = ry + vy * t;
    return true;
}

// No hill between the two rovers that a ball would have to roll over.
bool ComputerDriver::clearShot(const Vec3& to) const {
    const float fromHeight = ground.heightAt(self.position.x, self.position.y);
    const float toHeight = ground.heightAt(to.x, to.y);
    constexpr int kSamples = 4;
    for (int k = 1; k < kSamples; ++k) {
        const float f = static_cast<float>(k) / kSamples;
        const float x = self.position.x + (to.x - self.position.x) * f;
        const float y = self.position.y + (to.y - self.position.y) * f;
        const float line = fromHeight + (toHeight - fromHeight) * f;
        if (ground.heightAt(x, y) > line + kShotClearance) return false;
    }
    return true;
}

// A ball let go now rolls a long way off: no ground along the rover's heading, up to
// kPatienceRun, rises kShotClearance above the ground under it (there the ball stalls, turns
// back and comes down the same line at the rover), and the line stays on the map.
bool ComputerDriver::openRun() const {
    const float start = ground.heightAt(self.position.x, self.position.y);
    return everyProbe(self.heading, kPatienceRun, [&](float x, float y, float, float, float, float& h) {
        if (!ground.isOnMap(x, y, kEdgeMargin)) return false;
        h = ground.heightAt(x, y);
        return h <= start + kShotClearance;
    });
}

// An opponent with points close behind and coming closer: it would drive onto a mine.
int ComputerDriver::chasedBy() const {
    const int count = std::min(game.getPlayerCount(), kMaxPlayers);
    const int back = std::min(kChaseSteps, now);
    for (int j = 0; j < count; ++j) {
        if (j == player || game.getPlayer(j)->getPoints() == 0) continue;
        const Vec3 other = seen(j);
        const float d = distance2d(self.position, other);
        if (d > kMineRange || std::fabs(wrap(bearing(self.position, other) - self.heading)) < kMineBehind) continue;
        const Vec3 earlier = history[j][(now - std::min(tuning.reactionSteps + back, now)) % kHistory];
        const float ux = (self.position.x - other.x) / std::max(d, 0.1f);
        const float uy = (self.position.y - other.y) / std::max(d, 0.1f);
        const float closing = ((other.x - earlier.x) * ux + (other.y - earlier.y) * uy) / (kStepSeconds * back + 1e-3f);
        if (closing > kChaseSpeed) return j;
    }
    return -1;
}

// A mine let go at a crawl or in a turn lands on the rover's own tail; on a slope it slides
// after the rover; one at its own start point waits for it being put back there; one beside
// a lying item or another mine guards a place the rover itself comes back to. A turn is the
// steering held and the steering this step asks for: the mine drops in the same step.
// A rover whose level mine would land on it lets one go only in a pose that puts the mine
// clear of its chassis, which takes the nose down a slope: there the mine may slide a little
// after it, which costs less than a hit at once. Held kMineGambleSteps without finding such a
// slope, it lets the mine go on level ground after all, or it would never take another item;
// never climbing, where its tail sits higher under the mine.
bool ComputerDriver::mineSafeToDrop(const bool wanted[ControlCount]) const {
    if (self.speed < kMineSpeed || held[Left] || held[Right] || wanted[Left] || wanted[Right]) return false;
    const float lowestNose = levelMineClear ? kMineNoseDown : kMineNoseDownClearing;
    return tuning.careless || (self.up >= kMineLevelUp && self.nose >= lowestNose &&
                               (newMineClear(*me.getRover(), self.nose, self.roll, self.up) ||
                                (now - heldSince > kMineGambleSteps && self.nose <= kMineGambleNoseUp)) &&
                               !nearOwnStart() && !nearLyingItem() && !mineNear(self.position, kMineSpacing));
}

// Where the mine is laid is fixed in the world's up (half a unit above the point one unit
// behind the centre), so in the chassis's own frame it moves with the rover's pitch and roll
// (the z of its forward, left and up axes): nose down it lies further back. Clear when no
// corner, whatever its random turn, reaches the chassis box.
bool ComputerDriver::newMineClear(const Rover& rover, float nose, float roll, float up) {
    const float along = -kMineBehindCentre + kMineAboveCentre * nose;
    const float across = kMineAboveCentre * roll;
    const float above = kMineAboveCentre * up;
    const float dx = std::max(std::fabs(along) - rover.getLength() / 2, 0.0f);
    const float dy = std::max(std::fabs(across) - rover.getWidth() / 2, 0.0f);
    const float dz = std::max(std::fabs(above) - rover.getHeight() / 2, 0.0f);
    return dx * dx + dy * dy + dz * dz > kMineReach * kMineReach;
}

// A mine got rid of lies where the rover will not hunt soon: away from every opponent (an
// idle one stays where it is, and the rover comes back to it).
bool ComputerDriver::farFromOpponents() const {
    float d = 0;
    return nearestOpponent(&d) < 0 || d > kMineOpponentClear;
}

bool ComputerDriver::shunnedNear(const Vec3& at, float within) const {
    for (int i = 0; i < shunnedCount; ++i)
        if (distance2d(shunned[i], at) < within) return true;
    return false;
}

bool ComputerDriver::mineNear(const Vec3& at, float within) const {
    for (int i = 0; i < hazardCount; ++i)
        if (hazards[i].kind == MineKind && distance2d(hazards[i].at, at) < within) return true;
    return false;
}

// A lying item close behind: a mine there would guard it against the rover itself.
bool ComputerDriver::nearLyingItem() const {
    for (int i = 0; i < game.getItemCount(); ++i) {
        const Item* item = game.getItem(i);
        if (!item->isArmed() && item->getBody() &&
            distance2d(self.position, positionOf(item->getBody())) < kMineBerth + 1)
            return true;
    }
    return false;
}

bool ComputerDriver::nearOwnStart() const {
    return distance2d(self.position, me.getRover()->getStartPoint()) < kMineStartDistance;
}

bool ComputerDriver::ownShieldUp() const {
    for (int i = 0; i < game.getItemCount(); ++i) {
        const Item* item = game.getItem(i);
        if (!item->isArmed()) continue;
        const ShieldItem* shield = dynamic_cast<const ShieldItem*>(item);
        if (shield && shield->getOwner() == &me) return true;
    }
    return false;
}

// ---------------------------------------------------------------- the controls

void ComputerDriver::apply(const bool wanted[ControlCount]) {
    const Rover& rover = *me.getRover();
    if (wanted[Action] && !held[Action] && rover.hasItem() && rover.getHeldItem() &&
        itemKindOf(*rover.getHeldItem()) == MineKind)
        straightUntil = now + kStraightAfterMine;
    for (int k = 0; k < ControlCount; ++k) {
        if (held[k] && !wanted[k]) {
            held[k] = false;
            me.pressControl(k, false);
        }
    }
    for (int k = 0; k < ControlCount; ++k) {
        if (!held[k] && wanted[k]) {
            held[k] = true;
            me.pressControl(k, true);
        }
    }
}
