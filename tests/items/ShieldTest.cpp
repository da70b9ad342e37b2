// The shield: switching on, resting, hit and spent; who it hurts (never its owner, nobody
// while switching on or during a hit); what an item touching it does; its frames, look and
// spin.
#include "items/ItemMatch.h"

#include "items/BallItem.h"
#include "items/ShieldItem.h"
#include "sound/SoundSystem.h"
#include "support/GlContext.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace itemtest;

namespace {

Point offset(Point p, float dx, float dy, float dz) { return {p.x + dx, p.y + dy, p.z + dz}; }

// Runs of equal values, in order: 5 5 4 4 4 -> 5 4.
std::vector<int> runs(const std::vector<int>& values) {
    std::vector<int> out;
    for (int v : values) {
        if (out.empty() || out.back() != v) out.push_back(v);
    }
    return out;
}

// True when the rows of the 3x3 part are orthonormal within 1e-6. Rows are read with the four-wide
// stride of dMatrix3. A NaN or infinite entry fails, which catches a matrix left unwritten.
bool isRotation(const dReal* R) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dReal dot = 0;
            for (int k = 0; k < 3; ++k) dot += R[i * 4 + k] * R[j * 4 + k];
            if (!std::isfinite(dot) || std::fabs(dot - (i == j ? 1 : 0)) > 1e-6) return false;
        }
    }
    return true;
}

class Shield : public SettledMatchTest {
protected:
    void SetUp() override {
        SettledMatchTest::SetUp();
        // A fatal failure in the base set-up leaves no usable match, so nothing more is done.
        if (HasFatalFailure()) return;
        shield = static_cast<ShieldItem*>(match->give(ShieldKind, 0));
        // Every Shield test starts right after player 0 has switched its shield on.
        testsupport::printedBy([&] { match->rover(0).useItem(true); });
    }

    // Where the owner's chassis is now. The shield is expected to follow it.
    Point owner() { return positionOf(match->rover(0).getChassisBody()); }

    // Steps quietly; the console lines are returned.
    std::string steps(int count) {
        return testsupport::printedBy([&] { match->step(count); });
    }

    // A ball used by player 1, moved to the point: armed.
    BallItem* armedBallAt(Point at) {
        auto* ball = static_cast<BallItem*>(match->give(BallKind, 1));
        testsupport::printedBy([&] { match->rover(1).useItem(true); });
        dBodySetPosition(ball->getBody(), at.x, at.y, at.z);
        return ball;
    }

    // Player 1's wheels reach into the shield from the side; its rover stays clear of the owner's.
    void touchWithRover1() { match->putRover(1, offset(owner(), 0, 1.8f, 0)); }

    ShieldItem* shield = nullptr;
};

}  // namespace

TEST_F(Shield, SwitchesOnThenRestsAroundItsOwner) {
    // The phase starts at -70 and counts up one per step to 0, which is rest. The radius is half
    // the rover's size plus 0.5.
    EXPECT_EQ(shield->getPhase(), -70);
    EXPECT_EQ(shield->isArmed(), 1);
    EXPECT_TRUE(match->listed(shield));
    EXPECT_FLOAT_EQ(shield->getRadius(), match->rover(0).getSize() / 2 + 0.5f);
    EXPECT_EQ(shield->getOwner(), &match->player(0));

    std::vector<int> frames;
    dMatrix3 halfTurn;
    // While switching on, the shield is held half a turn about x. Entries 0, 5, 6, 9 and 10 are
    // the ones such a turn fills.
    dRFromAxisAndAngle(halfTurn, 1, 0, 0, M_PI);
    for (int i = 0; i < 70; ++i) {
        frames.push_back(shield->frameAt(shield->getPhase()));
        match->step();
        const Point at = positionOf(shield->getBody());
        const Point o = owner();
        // x and y must match the owner exactly; z is left free.
        ASSERT_EQ(at.x, o.x) << "follows its owner";
        ASSERT_EQ(at.y, o.y);
        if (shield->getPhase() < 0) {
            for (int e : {0, 5, 6, 9, 10}) ASSERT_NEAR(dBodyGetRotation(shield->getBody())[e], halfTurn[e], 1e-6);
        }
    }
    // The frame is read before each step, so phases -70 to -1 are seen. The table below maps them
    // to 5, 4, 3, 2, 1 in that order.
    EXPECT_EQ(runs(frames), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(shield->getPhase(), 0) << "at rest after 70 steps";
    EXPECT_EQ(shield->frameAt(shield->getPhase()), 0);

    // At rest, the pose after a step is the spin angle read before that step, taken about (1, 1,
    // 1).
    const float angle = shield->getSpinAngle();
    match->step();
    dMatrix3 spun;
    dRFromAxisAndAngle(spun, 1, 1, 1, angle);
    for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(dBodyGetRotation(shield->getBody())[e], spun[e], 1e-6);
}

TEST_F(Shield, TheFramesOfBothAnimations) {
    struct Case {
        int from, to, frame;
    };
    // The hit animation mirrors switching on about phase 0. For example, phase -40 and phase 40
    // both give frame 4, and -70 and 71 both give frame 5.
    const Case cases[] = {{-70, -48, 5}, {-47, -40, 4}, {-39, -32, 3}, {-31, -24, 2}, {-23, -1, 1}, {0, 0, 0},
                          {1, 23, 1},    {24, 31, 2},   {32, 39, 3},   {40, 47, 4},   {48, 71, 5}};
    for (const Case& c : cases) {
        for (int phase = c.from; phase <= c.to; ++phase)
            EXPECT_EQ(shield->frameAt(phase), c.frame) << "phase " << phase;
    }
}

TEST_F(Shield, SpinsAllTheTimeItIsArmed) {
    steps(400);
    // The spin grows by 0.02 per step and wraps below 2π. After 400 steps, 8 rad becomes about
    // 1.717.
    EXPECT_NEAR(shield->getSpinAngle(), std::fmod(400 * 0.02, 2 * M_PI), 1e-3);
    EXPECT_LT(shield->getSpinAngle(), 2 * M_PI);
}

TEST_F(Shield, HurtsTheFirstOtherRoverAtRestThenVanishesAfterItsHitAnimation) {
    touchWithRover1();
    // Ten steps leave the phase at -60, still switching on.
    EXPECT_EQ(steps(10), "") << "nobody is hurt while it switches on";
    steps(60);
    ASSERT_EQ(shield->getPhase(), 0);

    touchWithRover1();
    // A shield hit costs 1 point, so player 1 goes from 5 to 4.
    EXPECT_EQ(steps(1), "player 1 wurde durch item abgeschossen - aua\nplayer 1 hat 4 Punkte\n");
    EXPECT_EQ(shield->getPhase(), 2) << "hit in the pass, counted on in the step";

    touchWithRover1();
    EXPECT_EQ(steps(30), "") << "not again during the hit";
    // Phase 2 plus 30 plus 38 steps reaches 70. The shield is still listed until the next step.
    steps(38);
    EXPECT_TRUE(match->listed(shield)) << "69 steps counting the step of the hit";
    EXPECT_EQ(shield->getPhase(), 70);
    steps(1);
    EXPECT_FALSE(match->listed(shield)) << "spent in the 70th";
    EXPECT_EQ(shield->getBody(), nullptr);
    EXPECT_EQ(match->player(1).getPoints(), 4);
    EXPECT_EQ(match->player(0).getPoints(), 5) << "the owner inside it all the time";
}

TEST_F(Shield, ALyingItemTouchingItStartsTheHitAnimationWithoutHarm) {
    steps(5);
    // The mine is added while the shield is switching on (phase -65). A single step then moves the
    // phase straight to 2, skipping the rest of switching on.
    Item* mine = match->add(MineKind, offset(owner(), 0, 1.1f, 0));
    EXPECT_EQ(steps(1), "");
    EXPECT_EQ(shield->getPhase(), 2);
    EXPECT_TRUE(match->listed(mine)) << "an unarmed item is not destroyed";
    // Moved out of touch, so the 80 steps, more than the 68 the hit animation still needs, run
    // with nothing touching.
    mine->place(10, 10, 1);
    steps(80);
    EXPECT_FALSE(match->listed(shield));
    EXPECT_EQ(match->player(0).getPoints(), 5);
    EXPECT_EQ(match->player(1).getPoints(), 5);
}

// An item kept in touch through the hit animation (one resting against the shield) starts
// neither the animation nor the sound again: the shield is spent on time, with one sound.
// An armed item arriving during the hit is still destroyed, and the count goes on.
TEST_F(Shield, AnItemStayingInTouchDuringTheHitRestartsNothing) {
    steps(70);
    Item* mine = match->add(MineKind, offset(owner(), 0, 1.1f, 0));
    steps(1);
    ASSERT_EQ(shield->getPhase(), 2);
    const int32_t sound = shield->getShieldSound().getChannel();
    ASSERT_TRUE(soundsystem::isPlaying(sound));
    for (int i = 0; i < 30; ++i) {
        // The mine is put back against the shield each step, so it stays in touch the whole time.
        // Phase 2 plus 30 steps gives 32.
        mine->place(owner().x, owner().y + 1.1f, owner().z);
        steps(1);
    }
    EXPECT_EQ(shield->getPhase(), 32) << "the animation ran on";
    EXPECT_EQ(shield->getShieldSound().getChannel(), sound) << "the sound was not started again";

    // An armed ball on the other side, 1.2 away and 0.6 up. It is destroyed, but the phase just
    // counts on to 33 with no restart.
    BallItem* ball = armedBallAt(offset(owner(), 0, -1.2f, 0.6f));
    EXPECT_EQ(steps(1), "");
    EXPECT_FALSE(match->listed(ball)) << "an armed item is destroyed during the hit too";
    EXPECT_EQ(shield->getPhase(), 33);
    EXPECT_EQ(shield->getShieldSound().getChannel(), sound);

    mine->place(10, 10, 1);
    // Counting from the first touch, 1 + 30 + 1 + 37 steps leaves it listed. The next step is the
    // 70th, and it is gone.
    steps(37);
    EXPECT_TRUE(match->listed(shield));
    steps(1);
    EXPECT_FALSE(match->listed(shield)) << "spent 70 steps after the first touch";
}

TEST_F(Shield, AnArmedItemTouchingItIsDestroyed) {
    steps(70);
    BallItem* ball = armedBallAt(offset(owner(), 0, 1.2f, 0.6f));
    EXPECT_EQ(steps(1), "");
    EXPECT_FALSE(match->listed(ball));
    // A destroyed item's body is removed, not only its list entry. The touch also starts the hit,
    // yet nobody loses points and nothing is printed.
    EXPECT_EQ(ball->getBody(), nullptr);
    EXPECT_EQ(shield->getPhase(), 2);
    EXPECT_EQ(match->player(0).getPoints(), 5);
}

// A contact straight from above gives a vertical hit normal, which names no second axis for
// the hit pose: the physics library would leave the matrix as it found it (uninitialised).
TEST(ShieldHitPose, AVerticalNormalGivesNoPoseAndTheShieldKeepsAProperRotation) {
    struct Case {
        dReal n[3];
        bool posed;
    };
    // Tilted normals get a pose, and straight up or down gets none.
    const Case cases[] = {
        {{1, 0, 0}, true}, {{0, 0.6, 0.8}, true}, {{0.6, 0, -0.8}, true}, {{0, 0, 1}, false}, {{0, 0, -1}, false}};
    for (const Case& c : cases) {
        dMatrix3 R;
        // NaN in every entry, so any element hitRotation leaves unwritten makes isRotation fail.
        for (dReal& e : R) e = NAN;
        EXPECT_EQ(ShieldItem::hitRotation(c.n, R), c.posed) << c.n[0] << " " << c.n[1] << " " << c.n[2];
        if (c.posed) {
            EXPECT_TRUE(isRotation(R));
            // When posed, the first column of R (elements 0, 4 and 8) is the normal with x and y
            // swapped and x negated, then normalised. For example, n = (1, 0, 0) gives the column
            // (0, 1, 0).
            const dReal a[3] = {-c.n[1], c.n[0], c.n[2]};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(R[i * 4], a[i] / std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), 1e-9);
        } else {
            dMatrix3 untouched;
            for (dReal& e : untouched) e = NAN;
            // This checks the library itself: a zero second axis leaves the matrix NaN. That is
            // why a false return means R is not to be read.
            dRFrom2Axes(untouched, -c.n[1], c.n[0], c.n[2], 0, 0, 0);
            EXPECT_TRUE(std::isnan(untouched[0])) << "the library writes nothing for a missing axis";
        }
    }
}

TEST_F(Shield, AHitFromStraightAboveLeavesAProperRotation) {
    steps(70);
    const Point o = owner();
    Item* ball = match->add(BallKind, offset(o, 0, 0, 1.4f));
    // The position is set again, so the ball sits exactly above the owner. Only then is the
    // contact normal vertical.
    dBodySetPosition(ball->getBody(), o.x, o.y, o.z + 1.4);
    steps(1);
    ASSERT_GT(shield->getPhase(), 0);
    // A hit from above that leaves the body's rotation proper shows the missing pose was not
    // applied.
    EXPECT_NEAR(std::fabs(shield->getHitNormal()[2]), 1, 1e-9);
    EXPECT_TRUE(isRotation(dBodyGetRotation(shield->getBody())));
}

TEST_F(Shield, DrawsTheFrameOfItsPhaseAndGlowsOnlyUnarmed) {
    GLint bound = 0;
    GLfloat emission[4];
    // The bound texture and front emission are read after drawModel, so they report the state
    // drawModel leaves behind.
    auto drawn = [&]() {
        glPushMatrix();
        shield->drawModel();
        glPopMatrix();
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
        return static_cast<GLuint>(bound);
    };
    // Phase -70 draws frame 5 with no glow. At rest (phase 0), the shield draws its lying texture.
    EXPECT_EQ(drawn(), shield->getFrameTexture(5));
    EXPECT_EQ(emission[0], 0);
    steps(70);
    EXPECT_EQ(drawn(), shield->getLyingTexture());

    // Given to player 1 but not used, so this shield is drawn as a held item.
    auto* held = static_cast<ShieldItem*>(match->give(ShieldKind, 1));
    held->drawModel();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    EXPECT_EQ(static_cast<GLuint>(bound), held->getLyingTexture());
    EXPECT_EQ(emission[0], 1) << "a held shield glows";
    EXPECT_EQ(emission[3], 1);

    // Index 0 holds the lying texture and indices 1 to 5 hold the frames. All six must be non-zero
    // and different from each other.
    GLuint textures[6] = {held->getLyingTexture()};
    for (int f = 1; f <= 5; ++f) textures[f] = held->getFrameTexture(f);
    for (int a = 0; a < 6; ++a) {
        EXPECT_NE(textures[a], 0u);
        for (int b = a + 1; b < 6; ++b) EXPECT_NE(textures[a], textures[b]);
    }
    EXPECT_EQ(held->getSphereList(), shield->getSphereList()) << "one sphere list per match";
}

// A shield wholly outside the view sends no primitive, and leaves the matrix, normal and
// texture coordinate as drawing its sphere does.
TEST_F(Shield, OutsideTheViewSendsNothingAndLeavesTheStateOfItsSphere) {
    struct Left {
        GLuint primitives;
        GLfloat modelview[16], normal[4], texCoord[4];
    };
    // With identity projection and modelview, only -1 to 1 on each axis is visible, and x moves
    // the shield along that range. The normal and texture coordinate are set to known values
    // first, so whatever drawModel leaves can be compared.
    auto drawnAt = [&](float x) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(x, 0, 0);
        glNormal3f(1, 0, 0);
        glTexCoord2f(0.5f, 0.5f);
        Left left{};
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        shield->drawModel();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &left.primitives);
        glDeleteQueries(1, &query);
        glGetFloatv(GL_MODELVIEW_MATRIX, left.modelview);
        glGetFloatv(GL_CURRENT_NORMAL, left.normal);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, left.texCoord);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        return left;
    };
    // At x = ±(2 + 2r), the nearest point of the sphere is 2 + r from the origin, well past the
    // edge at 1.
    const float away = 2 + 2 * shield->getRadius();
    const Left inside = drawnAt(0);
    EXPECT_GT(inside.primitives, 0u);
    for (float x : {away, -away}) {
        const Left outside = drawnAt(x);
        EXPECT_EQ(outside.primitives, 0u) << x;
        // The state left by a real draw is the reference. A culled draw must leave the same turn
        // and scale, normal and texture coordinate.
        const Left reference = drawnAt(x > 0 ? 0.5f : -0.5f);  // across the edge: drawn
        EXPECT_GT(reference.primitives, 0u) << x;
        for (int i = 0; i < 12; ++i)  // the turn and scale; the translation (last column) differs
            EXPECT_FLOAT_EQ(outside.modelview[i], reference.modelview[i]) << x << " " << i;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(outside.normal[i], reference.normal[i]) << x << " " << i;
            EXPECT_EQ(outside.texCoord[i], reference.texCoord[i]) << x << " " << i;
        }
    }
}
