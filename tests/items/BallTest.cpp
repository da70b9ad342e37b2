// The ball kinds: the launch from two units ahead of the chassis, the push and the speed it
// gives, the stuck flip, and where the aimed ball aims (in matches of one to three players).
#include "items/ItemMatch.h"

#include "items/BallItem.h"
#include "support/GlContext.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace itemtest;

namespace {

class Ball : public SettledMatchTest {
protected:
    // Gives the item, then presses use and swallows the console. It returns the pointer from give,
    // because the launch uses that same object (the launch test checks this against the item
    // list).
    BallItem* useBall(ItemKind kind, int user) {
        auto* ball = static_cast<BallItem*>(match->give(kind, user));
        testsupport::printedBy([&] { match->rover(user).useItem(true); });
        return ball;
    }
};

// Normalises the expected vector, so callers may pass any length; for example, (3, 4, 0) is
// compared as (0.6, 0.8, 0).
void expectUnit(const dReal* v, dReal x, dReal y, dReal z) {
    const dReal length = std::sqrt(x * x + y * y + z * z);
    EXPECT_NEAR(v[0], x / length, 1e-6);
    EXPECT_NEAR(v[1], y / length, 1e-6);
    EXPECT_NEAR(v[2], z / length, 1e-6);
}

// The aimed ball's direction for the user, in a match already set up.
const dReal* aimOf(ItemMatch& match, int user) {
    // Pressing use launches the ball; its direction is read back right after the launch.
    auto* ball = static_cast<BallItem*>(match.give(BallDirectKind, user));
    testsupport::printedBy([&] { match.rover(user).useItem(true); });
    return ball->getDirection();
}

// Unit vector from player a's chassis to player b's.
void expectAimedAt(ItemMatch& match, const dReal* direction, int user, int target) {
    const Point from = positionOf(match.rover(user).getChassisBody());
    const Point to = positionOf(match.rover(target).getChassisBody());
    // The expected aim runs from the user's chassis to the target's chassis, including the height
    // difference.
    expectUnit(direction, to.x - from.x, to.y - from.y, to.z - from.z);
}

}  // namespace

TEST_F(Ball, LaunchesFromTwoUnitsAheadAlongTheChassisAxis) {
    dBodyID chassis = match->rover(0).getChassisBody();
    dMatrix3 turned;
    // A turn with a pitch gives the forward axis a z component, so the launch is checked in all
    // three dimensions.
    dRFromEulerAngles(turned, 0, -0.35, 0.5);  // nose up and turned left
    dBodySetRotation(chassis, turned);
    const Point p = positionOf(chassis);
    dVector3 forward;
    // Forward is the chassis's local +x axis, expressed in world coordinates.
    dBodyVectorToWorld(chassis, 1, 0, 0, forward);

    const int before = match->game().getItemCount();
    BallItem* ball = useBall(BallKind, 0);

    expectUnit(ball->getDirection(), forward[0], forward[1], forward[2]);
    const Point at = positionOf(ball->getBody());
    EXPECT_NEAR(at.x, p.x + 2 * forward[0], 1e-5);
    EXPECT_NEAR(at.y, p.y + 2 * forward[1], 1e-5);
    // The ball sits two units along forward, plus 0.5 in z on top of forward's own z share.
    EXPECT_NEAR(at.z, p.z + 2 * forward[2] + 0.5, 1e-5);
    const dReal* force = dBodyGetForce(ball->getBody());
    EXPECT_NEAR(force[0], 100 * forward[0], 1e-4);
    EXPECT_NEAR(force[1], 100 * forward[1], 1e-4);
    // The z force is 1.0 whatever the pitch; only x and y follow forward, scaled by 100.
    EXPECT_NEAR(force[2], 1.0, 1e-9);
    EXPECT_EQ(ball->isArmed(), 1);

    // Give set the spawn point to (0, 12, 1), so the successor is recognised by y = 12.
    ASSERT_EQ(match->game().getItemCount(), before + 2) << "the ball, then its successor";
    EXPECT_EQ(match->game().getItem(before), ball);
    const Point successor = positionOf(match->game().getItem(before + 1)->getBody());
    EXPECT_FLOAT_EQ(successor.y, 12) << "at the used ball's spawn point";
    EXPECT_EQ(match->rover(0).hasItem(), 0);
    // After the launch the rover still points at the ball, although hasItem reports 0.
    EXPECT_EQ(match->rover(0).getHeldItem(), ball);
}

TEST_F(Ball, RollsAtFourUnitsPerSecondAfterTheFirstStep) {
    BallItem* ball = useBall(BallKind, 0);
    match->step();
    const dReal* v = dBodyGetLinearVel(ball->getBody());
    // Horizontal speed only: the hypotenuse of vx and vy after one 5 ms step.
    EXPECT_NEAR(std::hypot(v[0], v[1]), 4.0, 1e-4);
    const Point start = {ball->getLastPosition().x, ball->getLastPosition().y, 0};
    match->step(20);
    EXPECT_GT(positionOf(ball->getBody()).x, start.x + 1.5f) << "rolls on along +x";
}

TEST_F(Ball, UseWithoutPressOrItemDoesNothing) {
    Item* ball = match->give(BallKind, 0);
    const int before = match->game().getItemCount();
    // Use without a press leaves the item held; rover 1 holds nothing, so its press adds no item.
    match->rover(0).useItem(false);
    EXPECT_EQ(match->rover(0).hasItem(), 1);
    EXPECT_EQ(match->game().getItemCount(), before);
    match->rover(1).useItem(true);
    EXPECT_EQ(match->game().getItemCount(), before);
    EXPECT_EQ(ball->isArmed(), 0);
}

TEST_F(Ball, AStuckBallFlipsItsDirectionInEveryStep) {
    BallItem* ball = useBall(BallKind, 0);
    match->step(3);
    const dReal x = ball->getDirection()[0];
    const dReal z = ball->getDirection()[2];
    EXPECT_NEAR(x, 1, 1e-3) << "a rolling ball keeps its direction";

    // A kinematic body ignores forces, so the ball stays where it is.
    dBodySetKinematic(ball->getBody());  // held fast
    dBodySetLinearVel(ball->getBody(), 0, 0, 0);
    dBodySetAngularVel(ball->getBody(), 0, 0, 0);
    match->step();  // held from here on; count the flips from the direction this step leaves
    // The first held step may or may not flip the direction. sign records its result (+1 or -1),
    // and then each further step alternates: step 1 expects -sign * x, step 2 expects sign * x.
    const dReal sign = ball->getDirection()[0] / x;
    for (int i = 1; i <= 4; ++i) {
        match->step();
        const dReal expected = (i % 2 == 1 ? -sign : sign) * x;
        EXPECT_DOUBLE_EQ(ball->getDirection()[0], expected) << "stuck step " << i;
        EXPECT_DOUBLE_EQ(ball->getDirection()[2], z) << "z never flips";
    }
}

TEST_F(Ball, TheAimedBallAimsAtTheOpponentInThreeDimensions) {
    // The opponent is placed 3 units up, so the aim has a z component.
    match->putRover(1, {4, 7, 3});
    const dReal* direction = aimOf(*match, 0);
    expectAimedAt(*match, direction, 0, 1);
    // The successor is last in the list, so the launched ball is second to last.
    auto* ball = static_cast<BallItem*>(match->game().getItem(match->game().getItemCount() - 2));
    const dReal* force = dBodyGetForce(ball->getBody());
    EXPECT_NEAR(force[0], 100 * direction[0], 1e-4) << "only x and y of the aim push";
    EXPECT_NEAR(force[2], 1.0, 1e-9);
}

TEST_F(Ball, TheAimedBallInATwoPlayerMatchAimsAtAnOpponentWhoIsOut) {
    // hit(5) takes all five of player 1's points; as the only opponent, player 1 is still aimed
    // at.
    testsupport::printedBy([&] { match->player(1).hit(5); });
    expectAimedAt(*match, aimOf(*match, 0), 0, 1);
}

TEST(AimedBallTarget, ChoosesTheNearestOtherPlayerWithPointsElseTheNearest) {
    REQUIRE_GL();
    // From player 2 at (0, -9), player 1 at (6, -6) is about 6.7 away and player 0 at (-8, 0)
    // about 12.0. The ball aims at 1, then at 0 once 1 has no points, and at the nearest, 1, once
    // both have none.
    ItemMatch match({{-8, 0, 0}, {6, -6, 0}, {0, -9, 0}});
    match.step(30);
    auto knockOut = [&](int i) { testsupport::printedBy([&] { match.player(i).hit(5); }); };
    expectAimedAt(match, aimOf(match, 2), 2, 1);
    knockOut(1);
    expectAimedAt(match, aimOf(match, 2), 2, 0);
    knockOut(0);
    expectAimedAt(match, aimOf(match, 2), 2, 1);
}

TEST(AimedBallTarget, AloneTheAimedBallRollsStraightAhead) {
    REQUIRE_GL();
    ItemMatch match({{0, 0, 0}});
    match.step(30);
    dVector3 forward;
    dBodyVectorToWorld(match.rover(0).getChassisBody(), 1, 0, 0, forward);
    const dReal* direction = aimOf(match, 0);
    expectUnit(direction, forward[0], forward[1], forward[2]);
    // Launching an aimed ball with nobody to aim at costs the user no points.
    EXPECT_EQ(match.player(0).getPoints(), 5);
}
