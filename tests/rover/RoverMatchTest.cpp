// The rover inside a real match: model sharing through the cache, contacts with the terrain
// and other rovers, the jump kick, the crash sound, wheel dust and the explosion burst.
#include "MatchFixture.h"

#include "assets/ResourceCache.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using matchfixture::Match;
using matchfixture::MatchOptions;
using testsupport::printedBy;

namespace {

// Each test here starts with REQUIRE_GL in SetUp, so the whole suite depends on that macro's check
// for a GL context before any match is built.
class RoverMatchTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

// Reads only the z component of the chassis' linear velocity; z is the up axis here, since the
// match's gravity points along -z. It is cast to float so it compares directly with the float
// thresholds the tests use.
float verticalSpeed(const Rover& rover) { return static_cast<float>(dBodyGetLinearVel(rover.getChassisBody())[2]); }

// An ODE space is also a geom, so this cast lets a whole space be handed to Rover::onCollide as
// the thing the rover touched.
dGeomID geomOf(dSpaceID space) { return reinterpret_cast<dGeomID>(space); }

// Lets the rovers of a fresh match settle on the flat ground.
void settle(Match& match) { match.step(150); }

// A match of two test rovers with the detail file's dust switches set so.
MatchOptions withDust(int wheelDust, int explosionDust) {
    // Every other field keeps MatchOptions' defaults; only the two dust switches are set.
    MatchOptions options;
    options.wheelDust = wheelDust;
    options.explosionDust = explosionDust;
    return options;
}

// Compares only the first want.size() entries of got, so got must hold at least that many values;
// a failure names the vector and the index that differed.
void expectVector(const dReal* got, const std::vector<double>& want, const std::string& what, double tolerance = 1e-6) {
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}

// Right after construction, before any step: the world's parameters, the masses, the
// wheels' joints and the contact surface, as the match and the description file give them.
TEST_F(RoverMatchTest, ConstructionSetsWorldMassesJointsAndSurface) {
    MatchOptions options;
    // The match has one player, and roverKeys below has one entry, so only rover 0 is checked.
    options.players = 1;
    roverfiles::Keys keys = roverfiles::testRoverKeys();
    // Each pair overrides one key of the test rover's file, with the value in the "f:" form that
    // roverfiles::with writes. The placement keys feed the anchors checked below, and the slip and
    // soft keys feed the contact surface.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"frontwheelx", "f:0.45"},
                                                                                     {"frontwheely", "f:0.55"},
                                                                                     {"frontwheelz", "f:0.4"},
                                                                                     {"rearwheelx", "f:0.35"},
                                                                                     {"rearwheely", "f:0.6"},
                                                                                     {"rearwheelz", "f:0.3"},
                                                                                     {"slip1", "f:0.04"},
                                                                                     {"slip2", "f:0.05"},
                                                                                     {"soft_erp", "f:0.6"},
                                                                                     {"soft_cfm", "f:0.005"}})
        keys = roverfiles::with(keys, key, value);
    options.roverKeys = {keys};
    Match match(options);
    const dWorldID world = match.game->getWorld();
    dVector3 gravity;
    // The match sets gravity to -1.5 along z, a world CFM of 0.001 and a maximum correcting
    // velocity of 50.
    dWorldGetGravity(world, gravity);
    expectVector(gravity, {0, 0, -1.5}, "gravity");
    EXPECT_NEAR(dWorldGetCFM(world), 0.001, 1e-9);
    EXPECT_NEAR(dWorldGetContactMaxCorrectingVel(world), 50, 1e-9);

    Rover& rover = match.rover(0);
    dMass mass;
    dBodyGetMass(rover.getChassisBody(), &mass);
    EXPECT_NEAR(mass.mass, 2, 1e-6);
    // L, W and H are the test rover's chassis size. ODE stores the inertia as a 3x4 matrix with
    // one padding column, so the diagonal sits at indices 0, 5 and 10. For a solid box, Ixx is
    // m(W²+H²)/12 = 2·1.25/12 ≈ 0.208.
    const double L = 1.6, W = 1, H = 0.5;
    expectVector(mass.I,
                 {2 * (W * W + H * H) / 12, 0, 0, 0, 0, 2 * (L * L + H * H) / 12, 0, 0, 0, 0, 2 * (L * L + W * W) / 12},
                 "chassis inertia of a 1.6 x 1 x 0.5 box");
    // Bodies 1 to 4 are the wheels. A solid sphere has an inertia of 2/5·m·r², here 0.4·0.2·0.09 =
    // 0.0072, and only I[0] is checked.
    for (int k = 1; k <= 4; ++k) {
        dBodyGetMass(rover.getBody(k), &mass);
        EXPECT_NEAR(mass.mass, 0.2, 1e-6) << "wheel " << k;
        EXPECT_NEAR(mass.I[0], 0.4 * 0.2 * 0.3 * 0.3, 1e-6) << "a sphere of radius 0.3, wheel " << k;
    }

    // Anchors where the placement keys put the wheels at build, relative to the chassis.
    const double anchors[4][3] = {{0.45 * L, 0.55 * W, -0.4 * H},
                                  {0.45 * L, -0.55 * W, -0.4 * H},
                                  {-0.35 * L, 0.6 * W, -0.3 * H},
                                  {-0.35 * L, -0.6 * W, -0.3 * H}};
    // The anchors are expected at the chassis position plus the key fractions of L, W and H. Hinge
    // 0, for example, sits 0.72 forward, 0.55 to the side and 0.2 below the chassis centre.
    const dReal* chassis = dBodyGetPosition(rover.getChassisBody());
    for (int i = 0; i < 4; ++i) {
        const std::string hinge = "hinge " + std::to_string(i);
        // Hinge i joins body 0, the chassis, to wheel body i+1. Hinges 0 and 1 carry the front
        // placement keys, and hinges 2 and 3 the rear ones.
        dJointID joint = rover.getHinge(i);
        EXPECT_EQ(dJointGetType(joint), dJointTypeHinge2) << hinge;
        EXPECT_EQ(dJointGetBody(joint, 0), rover.getChassisBody()) << hinge;
        EXPECT_EQ(dJointGetBody(joint, 1), rover.getBody(i + 1)) << hinge;
        dVector3 anchor, axis1, axis2;
        dJointGetHinge2Anchor(joint, anchor);
        expectVector(anchor, {chassis[0] + anchors[i][0], chassis[1] + anchors[i][1], chassis[2] + anchors[i][2]},
                     hinge + " anchor", 1e-5);  // built in floats at height 50
        dJointGetHinge2Axis1(joint, axis1);
        dJointGetHinge2Axis2(joint, axis2);
        // On the front hinges axis 1 is vertical, the steering axis, while on the rear hinges it
        // lies along x. On all four hinges axis 2 is the y axis the wheel spins about.
        expectVector(axis1, i < 2 ? std::vector<double>{0, 0, 1} : std::vector<double>{1, 0, 0}, hinge + " axis 1");
        expectVector(axis2, {0, 1, 0}, hinge + " axis 2");
    }

    // The mode must match this exact set of flags, with no other bits. mu is the largest float
    // value and is compared after a cast to float, because dReal may be a double.
    const dSurfaceParameters surface = rover.contactSurface();
    EXPECT_EQ(surface.mode, dContactSoftERP | dContactSoftCFM | dContactSlip1 | dContactSlip2 | dContactApprox1_1 |
                                dContactApprox1_2);
    EXPECT_FLOAT_EQ(static_cast<float>(surface.mu), 3.4028235e38f);
    EXPECT_FLOAT_EQ(static_cast<float>(surface.slip1), 0.04f);
    EXPECT_FLOAT_EQ(static_cast<float>(surface.slip2), 0.05f);
    EXPECT_FLOAT_EQ(static_cast<float>(surface.soft_erp), 0.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(surface.soft_cfm), 0.005f);
    EXPECT_EQ(surface.bounce, 0);
    EXPECT_EQ(surface.mu2, 0);
}

// The pitch worked out in each step reaches the engine's channel: 22 kHz at rest, 1 Hz more
// per micro-unit the chassis moved in x and y.
TEST_F(RoverMatchTest, EnginePitchReachesTheSoundChannel) {
    Match match;
    settle(match);
    Rover& rover = match.rover(0);
    const int32_t channel = rover.getEngineSound().getChannel();
    ASSERT_TRUE(soundsystem::isPlaying(channel));
    // A tolerance of 20 allows for the small creep left after settling.
    EXPECT_NEAR(soundsystem::frequencyOf(channel), 22000, 20);
    const Vec3 p = rover.getPosition();
    // A step of 0.01 in x is 10000 micro-units, which gives 22000 + 10000 = 32000.
    rover.positionBodies(p.x + 0.01f, p.y, p.z);
    rover.update();
    EXPECT_EQ(rover.getEngineFrequency(), 32000);
    EXPECT_EQ(soundsystem::frequencyOf(channel), 32000);
    // x stays where the last update left it and only y moves by 0.004, so the pitch is 22000 +
    // 4000 = 26000. This shows the distance is counted from the previous update, not from the
    // settled position.
    rover.positionBodies(p.x + 0.01f, p.y + 0.004f, p.z);
    rover.update();
    EXPECT_EQ(soundsystem::frequencyOf(channel), 26000);
}

TEST_F(RoverMatchTest, ModelsAreLoadedOnceAndShared) {
    Match match;
    // The first rover's lines report both models as new and the second rover's lines report them
    // as existing, so each model file is loaded once and then shared through the cache.
    EXPECT_NE(match.setupOutput.find("new model data/buggy.ms3d\nnew model data/buggy_wheel.ms3d\n"
                                     "model exists data/buggy.ms3d\nmodel exists data/buggy_wheel.ms3d\n"),
              std::string::npos)
        << match.setupOutput;
    EXPECT_TRUE(match.game->getResourceCache()->hasModel("data/buggy.ms3d"));
    EXPECT_TRUE(match.game->getResourceCache()->hasModel("data/buggy_wheel.ms3d"));
}

// A rover that stopped at a missing model, or at a number the physics cannot take, takes part
// without a body: the match steps, draws, delivers keys and hits without touching it.
TEST_F(RoverMatchTest, RoverWithoutModelTakesPartWithoutBody) {
    struct Case {
        const char* key;
        const char* value;
        const char* printed;
    };
    // The mass refusal is expected before the line that loads the chassis model as new, so the
    // refused rover loads no model at all.
    const Case cases[] = {
        {"rovermodel", "s:data/missing.ms3d", "new model data/missing.ms3d\nError: Couldn't load the model data\n"},
        {"rovermass", "f:0",
         "Rover \"data/rover_0.opt\": rovermass 0 is out of range (0.001 to 10000); "
         "the rover is left without a body\nnew model data/buggy.ms3d\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MatchOptions options;
        options.roverKeys = {roverfiles::with(roverfiles::testRoverKeys(), c.key, c.value)};
        Match match(options);
        EXPECT_NE(match.setupOutput.find(c.printed), std::string::npos) << match.setupOutput;
        // Only rover 0 is built from the bad keys; rover 1 uses the plain test keys and stays
        // complete.
        EXPECT_FALSE(match.rover(0).isComplete());
        EXPECT_TRUE(match.rover(1).isComplete());

        match.game->keyEvent(KeyEvent(static_cast<int32_t>(101)), true);  // player 0's forward
        match.game->keyEvent(KeyEvent(static_cast<int32_t>(106)), true);  // and jump
        match.step(50);
        // The window is given a size before draw runs, so the frame covers the bodiless rover's
        // view as well.
        match.settings.setWindowSize(256, 256);
        match.game->draw();
        // printedBy collects whatever the hit prints. The hit is still scored for player 0 even
        // though its rover has no body.
        printedBy([&] { match.player(0).hit(1); });
        EXPECT_EQ(match.player(0).getPoints(), 4);
        const Vec3 start = match.rover(0).getStartPoint();
        // Nothing moves the bodiless rover, so after 50 steps its position still equals the start
        // point in x and z.
        const Vec3 followed = match.rover(0).getPosition();  // the camera follows the start point
        EXPECT_EQ(followed.x, start.x);
        EXPECT_EQ(followed.z, start.z);
    }
}

TEST_F(RoverMatchTest, JumpKicksOnlyAtTheNextTerrainOrRoverContact) {
    Match match;
    Rover& rover = match.rover(0);
    // At z 6 the rover falls for several steps before it touches anything.
    rover.positionBodies(-3, 0, 6);  // high in the air
    match.step();
    rover.jump(true);

    // Touching a space that is neither terrain nor rover keeps the request.
    dSpaceID other = dSimpleSpaceCreate(match.game->getSpace());
    dGeomID box = dCreateBox(other, 4, 4, 4);
    const Vec3 at = rover.getPosition();
    dGeomSetPosition(box, at.x, at.y, at.z);
    rover.onCollide(geomOf(other));
    EXPECT_EQ(rover.isJumpRequested(), 1);
    dSpaceDestroy(other);

    int kickStep = -1;
    float before = 0;
    // Runs up to 200 steps until the request clears. Before that, the vertical speed may only fall
    // (within 1e-3), because the kick comes in the same step as the first ground contact.
    for (int i = 0; i < 200 && kickStep < 0; ++i) {
        before = verticalSpeed(rover);
        match.step();
        if (!rover.isJumpRequested()) kickStep = i;
        if (kickStep < 0) {
            EXPECT_LE(verticalSpeed(rover), before + 1e-3f) << "no kick while falling, step " << i;
        }
    }
    // Falling from z 6 takes at least 10 steps, so an earlier clear would mean the kick fired in
    // the air.
    ASSERT_GE(kickStep, 10) << "the request is kept while the rover falls";
    // 500 on a chassis of mass 2 for one step of 0.02 s: about 5 units per second upwards.
    EXPECT_GT(verticalSpeed(rover), before + 3);
    // The height, below 1.5, confirms the rover was at the ground when the request cleared.
    EXPECT_LT(rover.getPosition().z, 1.5f);  // it was on the ground when the kick came
}

TEST_F(RoverMatchTest, CrashSoundOnlyForRoverContactsOfTheFirstRover) {
    struct Case {
        const char* name;
        bool otherIsRover;
        bool crash;
    };
    const Case cases[] = {{"rover 0 touches rover 1", true, true}, {"rover 0 touches the terrain", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match match;
        settle(match);
        Rover& first = match.rover(0);
        Rover& second = match.rover(1);
        // The second rover is put 1.2 units along x from the first, within reach of its 1.6-long
        // chassis.
        second.positionBodies(first.getPosition().x + 1.2f, first.getPosition().y, first.getPosition().z);
        dSpaceCollide(match.game->getSpace(), nullptr, [](void*, dGeomID, dGeomID) {});  // bounds brought up to date
        // One case hands onCollide the other rover's space and the other hands it the terrain's
        // space. Only the rover case may start the crash sound.
        const dGeomID other =
            c.otherIsRover ? geomOf(second.getRoverSpace()) : geomOf(match.game->getTerrain()->getSpace());
        first.onCollide(other);
        EXPECT_EQ(soundsystem::isPlaying(first.getCrashSound().getChannel()), c.crash);
        EXPECT_EQ(first.getCrashSound().getChannel() != soundsystem::kNoChannel, c.crash);
        // The second rover is never given a channel: only the first rover's onCollide runs here.
        EXPECT_EQ(second.getCrashSound().getChannel(), soundsystem::kNoChannel);
    }
}

// While two rovers touch inside the match, exactly one of them (the pair's first) crashes.
TEST_F(RoverMatchTest, TouchingRoversCrashOnceAPairInTheMatch) {
    Match match;
    settle(match);
    Rover& first = match.rover(0);
    Rover& second = match.rover(1);
    const Vec3 p = first.getPosition();
    // At 1.0 apart the two 1.6-long chassis overlap, so the match's own collision pass finds them
    // in contact within three steps.
    second.positionBodies(p.x + 1.0f, p.y, p.z);
    match.step(3);
    const bool a = first.getCrashSound().getChannel() != soundsystem::kNoChannel;
    const bool b = second.getCrashSound().getChannel() != soundsystem::kNoChannel;
    // The check is an exclusive or: if both rovers or neither got a crash channel, the test fails.
    EXPECT_TRUE(a != b) << a << " " << b;
}

// Step distances of 0.002, 0.005 and 0.02 in x give no dust, interval 40 and interval 10.
TEST_F(RoverMatchTest, WheelDustFollowsTheSpeed) {
    struct Case {
        int wheelDust;
        float distance;
        int interval;
        bool emits;
    };
    // The cases are: 0.002 is too slow and leaves the preset interval of 7; 0.005 sets 40; 0.02
    // sets 10; and wheelDust 0 leaves 7 even at speed.
    const Case cases[] = {{1, 0.002f, 7, false}, {1, 0.005f, 40, true}, {1, 0.02f, 10, true}, {0, 0.02f, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("wheeldust " + std::to_string(c.wheelDust) + " distance " + std::to_string(c.distance));
        Match match(withDust(c.wheelDust, 0));
        settle(match);
        Rover& rover = match.rover(0);
        const Vec3 p = rover.getPosition();
        // Two updates, one at p minus the distance and one back at p, make the last step distance
        // exactly c.distance in x.
        rover.positionBodies(p.x - c.distance, p.y, p.z);
        rover.update();
        rover.positionBodies(p.x, p.y, p.z);
        rover.update();
        // The interval is preset to 7, so if it stays 7 after onCollide, the rover did not set it.
        match.particles().setInterval(7);
        const int counterBefore = match.particles().getSkipCounter();
        const int countBefore = match.particles().getCount();
        rover.onCollide(geomOf(match.game->getTerrain()->getSpace()));
        EXPECT_EQ(match.particles().getInterval(), c.interval);
        // An emit counts even if it only moves the skip counter without adding a particle.
        const bool emitted =
            match.particles().getSkipCounter() != counterBefore || match.particles().getCount() != countBefore;
        EXPECT_EQ(emitted, c.emits);
    }
}

TEST_F(RoverMatchTest, DrivingRaisesDustOnlyWithWheelDustOn) {
    for (int wheelDust : {1, 0}) {
        SCOPED_TRACE(wheelDust);
        Match match(withDust(wheelDust, 0));
        settle(match);
        match.rover(0).accelerate(true);
        match.step(150);
        // Reaching x above -1 shows the rover really drove, so the missing dust with wheelDust 0
        // cannot come from standing still.
        EXPECT_GT(match.rover(0).getPosition().x, -1.0f) << "the rover drove forwards";
        if (wheelDust)
            EXPECT_GT(match.particles().getCount(), 0);
        else
            EXPECT_EQ(match.particles().getCount(), 0);
    }
}

TEST_F(RoverMatchTest, ExplodeKicksAndBurstsOnlyWithExplosionDust) {
    for (int explosionDust : {1, 0}) {
        SCOPED_TRACE(explosionDust);
        Match match(withDust(0, explosionDust));
        settle(match);
        Rover& rover = match.rover(0);
        rover.explode(500);
        // The burst of 500 particles depends on the explosion dust switch, but the kick checked
        // after one step comes in both cases.
        EXPECT_EQ(match.particles().getCount(), explosionDust ? 500 : 0);
        match.step();
        EXPECT_GT(verticalSpeed(rover), 3);
    }
}

// The burst draws r1, r2, r3 per emit in this order: rate from r1, vy from r2, vx from r3.
TEST_F(RoverMatchTest, BurstDrawsItsRandomNumbersInOrder) {
    Match match(withDust(0, 1));
    settle(match);
    Rover& rover = match.rover(0);
    ParticleSystem& particles = match.particles();
    while (particles.getCount() > 0) match.step();
    particles.setInterval(0);
    ASSERT_EQ(particles.getSkipCounter(), 0);  // interval 1 from 0: the second emit creates

    // The same seed is set before recording the draws and before explode, so the burst uses
    // exactly these numbers. Each emit call takes three draws.
    dRandSetSeed(1234);
    std::vector<double> draws;
    for (int i = 0; i < 12; ++i) draws.push_back(dRandReal());
    dRandSetSeed(1234);
    rover.explode(500);
    ASSERT_EQ(particles.getCount(), 500);
    const Vec3 origin = rover.getLastPosition();
    for (int k = 0; k < 2; ++k) {
        const Particle& particle = particles.getParticle(k);
        // Particle 1 comes from call 3 and uses draws 9, 10 and 11, which is why 12 draws are
        // recorded.
        const size_t call = static_cast<size_t>(2 * k + 1);  // particles come from calls 1 and 3
        EXPECT_FLOAT_EQ(particle.ageRate, static_cast<float>(draws[3 * call]) * 0.05f);
        EXPECT_FLOAT_EQ(particle.velocity[1], static_cast<float>(draws[3 * call + 1]) * 0.03f);
        EXPECT_FLOAT_EQ(particle.velocity[0], static_cast<float>(draws[3 * call + 2]) * 0.03f);
        EXPECT_FLOAT_EQ(particle.velocity[2], 0.0005f);
        EXPECT_FLOAT_EQ(particle.position[0], origin.x);
        EXPECT_FLOAT_EQ(particle.position[2], origin.z);
    }
    // The draws are never negative, so every particle's x and y velocity must be at least 0.
    for (int k = 0; k < particles.getCount(); ++k) {
        EXPECT_GE(particles.getParticle(k).velocity[0], 0);
        EXPECT_GE(particles.getParticle(k).velocity[1], 0);
    }
}

TEST_F(RoverMatchTest, EngineRunsAtRestPitchOnceSettled) {
    Match match;
    settle(match);
    EXPECT_NEAR(match.rover(0).getEngineFrequency(), 22000, 20);  // resting, up to a creep of 20 micro-units
    EXPECT_TRUE(soundsystem::isPlaying(match.rover(0).getEngineSound().getChannel()));
    match.rover(0).accelerate(true);
    match.step(60);
    // After 60 steps of accelerating, the per-step distance lifts the pitch above the resting
    // 22000.
    EXPECT_GT(match.rover(0).getEngineFrequency(), 22000);
}

}  // namespace
