// Mine and beamer: the mine dropped behind its layer and hurting whoever touches it first;
// the beamer sending the opponent back to its start point, upright, at its old speed.
#include "items/ItemMatch.h"

#include "items/MineItem.h"
#include "support/GlContext.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace itemtest;

namespace {

// Takes a plain function pointer, so only a lambda with no captures can be passed, as the
// BeamerTarget tests do; whatever the call prints is caught and dropped.
void quietly(ItemMatch& match, void (*what)(ItemMatch&)) {
    testsupport::printedBy([&] { what(match); });
}

// Throws the rover about: away from its start, turned over, moving.
void disturb(ItemMatch& match, int i, Point to) {
    match.putRover(i, to);
    dMatrix3 tumbled;
    // These angles leave the chassis tilted and turned far from upright. The same rotation,
    // velocity and force go to all five bodies (body 0 is the chassis and bodies 1 to 4 are the
    // wheels), so the beamer's reset shows on each one.
    dRFromEulerAngles(tumbled, 2.5, 0.4, 1.2);
    for (int k = 0; k < 5; ++k) {
        dBodySetRotation(match.rover(i).getBody(k), tumbled);
        // The beamer test later expects x = 3 and z = -0.5 to survive the beam. It also expects
        // the pending force of 7 to be gone from each wheel.
        dBodySetLinearVel(match.rover(i).getBody(k), 3, 1, -0.5);
        dBodyAddForce(match.rover(i).getBody(k), 7, 7, 7);
    }
}

// Gives 0 for hinge axes at right angles and ±1 for parallel unit axes.
dReal dot(const dVector3 a, const dVector3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Only the 3x3 part is compared. A dMatrix3 stores three rows of four, so elements 3, 7 and 11
// fall outside the rotation.
void expectRotation(dBodyID body, const dMatrix3 expected, const char* what) {
    const dReal* R = dBodyGetRotation(body);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(R[i], expected[i], 1e-6) << what << " element " << i;
}

class MineBeamer : public SettledMatchTest {
protected:
    void use(int user) {
        testsupport::printedBy([&] { match->rover(user).useItem(true); });
    }
};

}  // namespace

TEST_F(MineBeamer, TheMineDropsOneUnitBehindAndHalfAUnitUp) {
    dBodyID chassis = match->rover(0).getChassisBody();
    dMatrix3 turned;
    // Turned, so "behind" lies along no world axis, and a wrong sign or a missing component of
    // forward would show.
    dRFromEulerAngles(turned, 0.2, 0, 0.7);
    dBodySetRotation(chassis, turned);
    // The chassis's local x in world coordinates, which is the rover's forward direction.
    dVector3 forward;
    dBodyVectorToWorld(chassis, 1, 0, 0, forward);
    const Point p = positionOf(chassis);

    Item* mine = match->give(MineKind, 0);
    use(0);
    const Point at = positionOf(mine->getBody());
    // The expected drop point is the chassis minus forward, then +0.5 on world z. For example, a
    // chassis at (0, 0, 1) facing (1, 0, 0) puts the mine at (-1, 0, 1.5).
    EXPECT_NEAR(at.x, p.x - forward[0], 1e-5);
    EXPECT_NEAR(at.y, p.y - forward[1], 1e-5);
    EXPECT_NEAR(at.z, p.z - forward[2] + 0.5, 1e-5);
    // The mine is laid, not thrown, so no force is waiting on its body.
    const dReal* force = dBodyGetForce(mine->getBody());
    EXPECT_EQ(std::fabs(force[0]) + std::fabs(force[1]) + std::fabs(force[2]), 0) << "no push";
    EXPECT_EQ(mine->isArmed(), 1);
    EXPECT_TRUE(match->listed(mine));
    EXPECT_EQ(mine->getDamage(), 2);
}

TEST_F(MineBeamer, TheMineHurtsItsLayerWhoReversesOntoIt) {
    Item* mine = match->give(MineKind, 0);
    use(0);
    // The mine lies one unit behind, so backing up drives rover 0 over it. The loop stops once the
    // mine leaves the list, or after 300 steps.
    match->rover(0).reverse(true);
    EXPECT_EQ(testsupport::printedBy([&] {
                  for (int i = 0; i < 300 && match->listed(mine); ++i) match->step();
              }),
              "player 0 wurde durch item abgeschossen - aua\nplayer 0 hat 3 Punkte\n");
    EXPECT_FALSE(match->listed(mine));
    // A damage of 2 takes the layer from 5 to 3 points, and the other player keeps 5.
    EXPECT_EQ(match->player(0).getPoints(), 3);
    EXPECT_EQ(match->player(1).getPoints(), 5);
}

TEST_F(MineBeamer, TheBeamerSendsTheOpponentBackUprightKeepingItsSpeed) {
    Rover& target = match->rover(1);
    const Vec3 start = target.getStartPoint();
    const float halfLength = target.getLength() / 2;
    const float halfWidth = target.getWidth() / 2;
    const float halfHeight = target.getHeight() / 2;

    // Two different disturbances. The exact equality below shows the chassis lands on the very
    // same start point from anywhere. The 40 steps at the end let the rover move off again before
    // the next round.
    for (Point away : {Point{0, 6, 1.5f}, Point{-3, -9, 4}}) {
        disturb(*match, 1, away);
        auto* beamer = static_cast<BeamerItem*>(match->give(BeamerKind, 0));
        use(0);

        const Point chassis = positionOf(target.getChassisBody());
        EXPECT_EQ(chassis.x, start.x) << "the same place every time";
        EXPECT_EQ(chassis.y, start.y);
        EXPECT_EQ(chassis.z, start.z);
        const Point frontLeft = positionOf(target.getBody(1));
        // Each wheel goes to a corner of the box: front left (body 1) at +half length, +half width
        // and -half height from the start point; rear right (body 4) at minus the length and
        // width.
        EXPECT_FLOAT_EQ(frontLeft.x, start.x + halfLength);
        EXPECT_FLOAT_EQ(frontLeft.y, start.y + halfWidth);
        EXPECT_FLOAT_EQ(frontLeft.z, start.z - halfHeight);
        const Point rearRight = positionOf(target.getBody(4));
        EXPECT_FLOAT_EQ(rearRight.x, start.x - halfLength);
        EXPECT_FLOAT_EQ(rearRight.y, start.y - halfWidth);

        dMatrix3 identity, quarter;
        dRSetIdentity(identity);
        // The wheels' built pose: a quarter turn about x.
        dRFromAxisAndAngle(quarter, 1, 0, 0, M_PI / 2);
        expectRotation(target.getBody(0), identity, "chassis");
        for (int k = 1; k < 5; ++k) {
            expectRotation(target.getBody(k), quarter, "wheel");
            const dReal* v = dBodyGetLinearVel(target.getBody(k));
            EXPECT_NEAR(v[0], 3, 1e-9) << "keeps its velocity";
            EXPECT_NEAR(v[2], -0.5, 1e-9);
            EXPECT_EQ(dBodyGetForce(target.getBody(k))[0], 0);
        }
        // The beamer is spent: it is off the list and has no body, yet it stays armed. Beaming
        // costs the target no points.
        EXPECT_FALSE(match->listed(beamer));
        EXPECT_EQ(beamer->isArmed(), 1);
        EXPECT_FALSE(beamer->getHasBody());
        EXPECT_EQ(match->player(1).getPoints(), 5);
        match->step(40);
    }
}

// The wheels were built a quarter turn about x, and the front joints hold their steering
// axis (z of the chassis) and their axle (y of the wheel as built) apart. One rotation for
// all five bodies would lay each front axle onto its steering axis.
TEST_F(MineBeamer, OneRotationForAllFiveBodiesWouldLayTheFrontAxlesOntoTheSteeringAxes) {
    Rover& rover = match->rover(1);
    auto axes = [&](int hinge, dVector3 axis1, dVector3 axis2) {
        dJointGetHinge2Axis1(rover.getHinge(hinge), axis1);
        dJointGetHinge2Axis2(rover.getHinge(hinge), axis2);
    };
    dVector3 a1, a2;

    // Beam first, so the rover's poses are the ones the beamer sets, and the two front hinges are
    // checked in that state.
    match->give(BeamerKind, 0);
    use(0);
    for (int hinge : {0, 1}) {
        axes(hinge, a1, a2);
        EXPECT_NEAR(dot(a1, a2), 0, 1e-6) << "as beamed: hinge " << hinge << " axes at right angles";
    }

    dMatrix3 same;
    dRSetIdentity(same);
    // The identity for every body, wheels included, undoes their quarter turn.
    for (int k = 0; k < 5; ++k) dBodySetRotation(rover.getBody(k), same);
    for (int hinge : {0, 1}) {
        axes(hinge, a1, a2);
        EXPECT_NEAR(std::fabs(dot(a1, a2)), 1, 1e-6) << "one rotation for all: hinge " << hinge << " axes parallel";
    }
}

TEST(BeamerTarget, AloneTheBeamerDoesNothingAndIsSpent) {
    REQUIRE_GL();
    // One rover only, so the beamer has no other player to send back.
    ItemMatch match({{0, 0, 0}});
    match.step(30);
    const Point before = positionOf(match.rover(0).getChassisBody());
    Item* beamer = match.give(BeamerKind, 0);
    quietly(match, [](ItemMatch& m) { m.rover(0).useItem(true); });
    const Point after = positionOf(match.rover(0).getChassisBody());
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.z, after.z);
    EXPECT_EQ(beamer->isArmed(), 1);
    EXPECT_FALSE(match.listed(beamer));
    // The item is used up even though it did nothing.
    EXPECT_EQ(match.rover(0).hasItem(), 0);
}

TEST(BeamerTarget, InAThreePlayerMatchTheNearestOtherPlayerIsBeamed) {
    REQUIRE_GL();
    // Player 2 at (0, -9) uses the beamer. Rover 0 is moved to (-8, 8), about 18.8 away, and rover
    // 1 to (4, -7), about 4.5 away, so rover 1 is the nearest and goes back to its start x of 6.
    ItemMatch match({{-8, 0, 0}, {6, -6, 0}, {0, -9, 0}});
    match.step(30);
    disturb(match, 0, {-8, 8, 1});
    disturb(match, 1, {4, -7, 1});
    match.give(BeamerKind, 2);
    quietly(match, [](ItemMatch& m) { m.rover(2).useItem(true); });
    EXPECT_EQ(positionOf(match.rover(1).getChassisBody()).x, match.rover(1).getStartPoint().x);
    EXPECT_EQ(positionOf(match.rover(0).getChassisBody()).y, 8) << "the farther player stays";
}
