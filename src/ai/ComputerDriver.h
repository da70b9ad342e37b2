// A computer player: drives one player's rover through the same seven controls a person
// has (forward, backward, left, right, brake, item, jump), pressed and released once per
// physics step, so every rule of the match applies to it as to anyone at the keyboard.
//
// It reads the match as a player would see it: where the rovers are and who still has
// points, which items lie about and which armed ones move, and the ground's heights.
// Without an item it drives to the nearest lying item it can reach; holding one it hunts the
// nearest opponent with points and uses the item when it would tell (see ComputerTuning.h).
// On the way it keeps off cliffs, walls and the map's edge by looking ahead on the ground,
// steers round armed balls and mines, backs out when it stops moving, and gives up an item
// it keeps circling.
//
// Deterministic: its only chance comes from its own seeded generator (never the physics
// library's, which decides the items), so a match with the same seeds plays the same.
#pragma once

#include "ai/ComputerTuning.h"
#include "ai/GroundMap.h"
#include "ai/PathFinder.h"
#include "game/Vec3.h"
#include "items/Item.h"

#include <cstdint>

class Game;
class Player;
class Rover;

// The kind of an item, read from its row in the table of kinds (an aimed ball is a kind of
// its own); an item made without a kind counts as a shield.
ItemKind itemKindOf(const Item& item);

// Small, fast and the same on every platform: xorshift64* seeded through splitmix64.
class DriverRandom {
public:
    explicit DriverRandom(uint64_t seed);
    uint64_t next();
    // Uniform in [0, 1).
    float unit();
    bool chance(float p) { return unit() < p; }

private:
    uint64_t state;
};

class ComputerDriver {
public:
    enum Control { Forward, Backward, Left, Right, Brake, Action, Jump, ControlCount };
    enum class Aim { Wander, Item, Opponent, Away, Lying };

    ComputerDriver(Game& game, int player, ComputerLevel level, uint64_t seed);

    // Once per physics step, before the collision pass: look, decide, press and release.
    void think();

    // Read access for checks.
    bool isHeld(Control control) const { return held[control]; }
    Aim getAim() const { return aim; }
    const Item* getTargetItem() const { return targetItem; }
    int getTargetPlayer() const { return targetPlayer; }
    const Vec3& getGoal() const { return goal; }
    const Vec3& getSteerPoint() const { return steerPoint; }
    bool isReversing() const { return reversing; }
    bool isBackingOut() const { return now < backOutUntil; }
    ComputerLevel getLevel() const { return level; }
    int getPlayer() const { return player; }
    bool isForgotten(const Item* item) const;
    // A mine laid by this rover can land on its own chassis: it fetches no mines.
    bool fetchesNoMines() const { return minesHurtSelf; }

private:
    struct Self {
        Vec3 position;
        float heading;  // of the chassis's forward axis, radians counter-clockwise from +x
        float forwardX, forwardY;
        float velocityX, velocityY;
        float speed;  // along the forward axis; negative backwards
        float up;     // z of the chassis's up axis: 1 upright, 0 on its side
        float roll;   // z of the chassis's left axis: > 0 the left side is up
        float nose;   // z of the forward axis: < 0 nose down
    };
    // An armed ball or mine near the rover, as seen this step.
    struct Hazard {
        Vec3 at;
        float velocityX, velocityY;
        ItemKind kind;
    };
    struct Forgotten {
        const Item* item = nullptr;
        int until = 0;
    };

    void look();
    void remember();
    Vec3 seen(int other) const;
    void plan();
    bool chooseItem();
    int nearestOpponent(float* distance) const;
    Vec3 awayFrom(const Vec3& other) const;
    void newShot();
    Vec3 seenVelocity(int other) const;
    Vec3 aimPoint(int other) const;
    float aimedBallSlip(int other) const;
    int shieldedOpponent() const;
    void watchChase();
    void forget(const Item* item);
    void watchProgress();
    int roverPressedAgainst() const;
    Vec3 wayPoint();
    void searchPath();
    template <typename Visit>
    void forEachMineToShun(Visit visit) const;
    bool mineOnPath() const;
    bool straightOpen(const Vec3& to) const;

    void drive(bool wanted[ControlCount]);
    bool backingOut(bool wanted[ControlCount]);
    bool ballComing(float& away) const;
    bool dodging(bool wanted[ControlCount]);
    void steerTowards(float heading, bool reversing, bool wanted[ControlCount]) const;
    float safeHeading(float desired, bool& found) const;
    bool headingClear(float heading, float reach, float edgeMargin = computer::kEdgeMargin) const;
    template <typename Check>
    bool everyProbe(float heading, float reach, Check check) const;
    bool groundClear(float heading, float reach, float edgeMargin = computer::kEdgeMargin) const;
    bool climbable(float heading, float reach) const;
    bool hazardAhead(float heading, float range, bool pushing = false) const;
    bool keepUpright(bool wanted[ControlCount]) const;
    bool arcClear(bool left) const;
    void maybeBrake(float error, bool wanted[ControlCount]);
    float stoppingReach() const;
    bool mineJustAhead(float reach, float* across = nullptr) const;
    bool mineClose() const;
    int mineBeside() const;
    bool mineSafeToDrop(const bool wanted[ControlCount]) const;
    static bool newMineClear(const Rover& rover, float nose, float roll, float up);
    bool farFromOpponents() const;
    void maybeJump(bool occasion, bool wanted[ControlCount]);

    void useItem(bool wanted[ControlCount]);
    bool momentFor(ItemKind kind);
    bool patienceRunOut(ItemKind kind, int heldFor) const;
    bool threatened(bool mines = true) const;
    bool passesSoon(const Hazard& hazard, float& cx, float& cy) const;
    bool clearShot(const Vec3& to) const;
    bool openRun() const;
    bool ownShieldUp() const;
    bool nearOwnStart() const;
    bool mineNear(const Vec3& at, float within) const;
    bool shunnedNear(const Vec3& at, float within) const;
    bool nearLyingItem() const;
    int chasedBy() const;
    Vec3 nearestEdge() const;
    bool downhill(Vec3& point) const;
    bool nearEdge() const;

    void apply(const bool wanted[ControlCount]);

    Game& game;
    Player& me;
    int player;
    ComputerLevel level;
    const computer::LevelTuning& tuning;
    DriverRandom random;
    GroundMap ground;
    PathFinder paths;
    PathFinder::Path path;
    int pathIndex = 0;
    Vec3 pathGoal{0, 0, 0};
    int nextPathSearch = 0;

    bool minesHurtSelf = false;
    bool levelMineClear = true;  // its mine laid on level ground lands clear of its chassis
    int now = 0;
    bool held[ControlCount] = {};
    Self self{};

    static constexpr int kMaxPlayers = 4;
    static constexpr int kHistory = computer::kLongestReaction + computer::kChaseSteps + 1;
    Vec3 history[kMaxPlayers][kHistory] = {};
    static constexpr int kMaxHazards = 32;
    Hazard hazards[kMaxHazards] = {};
    int hazardCount = 0;
    static constexpr int kMaxShunned = 8;
    Vec3 shunned[kMaxShunned] = {};  // lying mines near: this rover cannot lay one safely (see look)
    int shunnedCount = 0;
    struct Blocker {
        Vec3 at;
        float range, width;
        bool pushable;  // a lying item: it gives way to a rover that presses on
    };
    static constexpr int kMaxBlockers = 13;
    Blocker blockers[kMaxBlockers] = {};  // other rovers and lying items close by
    int blockerCount = 0;
    bool ramming = false;  // its own shield is up: other rovers are targets

    Aim aim = Aim::Wander;
    Vec3 goal{0, 0, 0};
    Vec3 steerPoint{0, 0, 0};
    const Item* targetItem = nullptr;
    int targetPlayer = -1;
    int nextPlan = 0;
    float aimOffset = 0;
    const Item* shotItem = nullptr;  // the held item the aim offset was drawn for
    int heldSince = 0;
    int wanderSince = 0;

    int chaseStart = 0;
    float chaseBest = 0;
    static constexpr int kForgetSlots = 8;
    Forgotten forgotten[kForgetSlots];
    int forgetNext = 0;

    static constexpr int kProgressRing = computer::kStuckWindow / computer::kProgressSteps + 1;
    Vec3 progressRing[kProgressRing] = {};
    int drivenRing[kProgressRing] = {};  // steps with a driving key held, per check
    int progressChecks = 0;
    int nextProgressCheck = 0;
    int drivenSteps = 0;
    int backOutUntil = 0;
    int backOutTurn = 0;  // -1 left, +1 right, 0 straight
    bool backOutForwards = false;
    int stuckTimes = 0;    // in a row, without getting free in between
    int excusedSteps = 0;  // stuck but excused (a mine near, backing out) since it last moved
    Vec3 stuckPoint{0, 0, 0};
    int stuckPointUntil = 0;
    bool jumpOut = false;
    bool waitingAtMine = false;  // this step: on the brake, a mine ahead and the way back blocked
    int waitedAtMine = 0;        // steps of that since it last moved
    int boldUntil = 0;           // backing out after that wait, more boldly, until then
    bool reversing = false;

    int brakeUntil = 0;
    int straightUntil = 0;
    int brakeDecidedUntil = 0;
    int jumpDecidedUntil = 0;
    int shieldAt = -1;
    int ballSeenAt = -1;  // first step of the ball coming at the rover now, -1 none
    bool actionPressedLastStep = false;
};
