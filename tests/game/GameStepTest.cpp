// The fixed step: steps per frame, the order of the work in a step, the item loops that
// read the list afresh, and the dispatch of collision pairs to items and rovers.
#include "GameTestSupport.h"

#include "app/FrameClock.h"
#include "game/StepPacer.h"
#include "items/Item.h"
#include "particles/ParticleSystem.h"

#include <map>

namespace {

using gametest::GameFixture;

TEST(GameStepsForFrame, OneStepPerFiveMillisecondsFromOneToFive) {
    const struct {
        int32_t ms;
        int steps;
    } cases[] = {{-7, 1}, {0, 1},  {3, 1},  {9, 1},  {10, 2}, {12, 2}, {14, 2},
                 {15, 3}, {19, 3}, {20, 4}, {24, 4}, {25, 5}, {400, 5}};
    for (const auto& c : cases) EXPECT_EQ(Game::stepsForFrame(c.ms), c.steps) << c.ms << " ms";
}

// Realtime: a step for every 1/180 s of frame time, the rest carried to the next frame; at
// most five a frame, and what a frame holds beyond six steps' worth is dropped.
TEST(StepPacer, RealtimeStepsFollowTheWallClockUpToFiveAFrame) {
    struct Case {
        const char* name;
        std::vector<int32_t> frames;  // ms
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"60 Hz", {16, 17, 17, 16, 17, 17}, {2, 3, 4, 2, 3, 4}},
        {"a step's time in pieces", {2, 2, 2, 0, 1}, {0, 0, 1, 0, 0}},
        {"no time, no step", {0, 0, 0}, {0, 0, 0}},
        {"five steps' time", {28}, {5}},
        {"a long frame: five, the rest dropped", {400, 0, 6}, {5, 0, 1}},
        {"a clock that went back", {-50, 6}, {0, 1}},
    };
    for (const Case& c : cases) {
        StepPacer pacer;
        pacer.setRealtime(true);
        std::vector<int> steps;
        for (int32_t ms : c.frames) steps.push_back(pacer.stepsFor(ms));
        EXPECT_EQ(steps, c.steps) << c.name;
    }
    StepPacer classic;
    for (int32_t ms : {0, 3, 12, 24, 400}) EXPECT_EQ(classic.stepsFor(ms), Game::stepsForFrame(ms)) << ms << " ms";
}

using Log = std::vector<std::string>;

// An item that writes what happens to it into a shared log, optionally with a note taken
// at that moment, and can leave the list during its own handlers.
class RecordingItem : public Item {
public:
    RecordingItem(Game& game, Log& log, std::string name, const std::map<dGeomID, std::string>& names)
        : Item(game), log(log), name(std::move(name)), names(names) {}

    void makeBody(float x, float y, float z) {
        dMatrix3 R;
        dRSetIdentity(R);
        createBareBody(x, y, z, R);
        dMass mass;
        dMassSetSphereTotal(&mass, 1, 0.5);
        dBodySetMass(body, &mass);
        attachGeometry(dCreateSphere(nullptr, 0.5));
    }

    void collide(dGeomID other) override {
        const auto found = names.find(other);
        write(name + ".collide(" + (found == names.end() ? "?" : found->second) + ")");
        if (leaveOnCollide) game->removeItem(this);
    }
    void step() override {
        write(name + ".step");
        Item::step();
        if (leaveOnStep) {
            leaveOnStep = false;
            game->removeItem(this);
        }
    }
    void releaseBody() override { destroyBody(); }

    bool leaveOnCollide = false;
    bool leaveOnStep = false;
    std::function<std::string()> note;

private:
    void write(const std::string& event) { log.push_back(note ? event + " " + note() : event); }

    Log& log;
    std::string name;
    const std::map<dGeomID, std::string>& names;
};

class GameStepTest : public GameFixture {
protected:
    // A match on the flat map with the given players and no level items, on the test clock
    // from time 0.
    void start(int players) {
        game = setUp(players, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}, {4, 4, 0}, {12, 4, 0}}, {}));
        testsupport::testTime() = 0;
        game->setFrameClock(&clock);
        clock.reset();
        names[reinterpret_cast<dGeomID>(game->getTerrain()->getSpace())] = "terrain";
        for (int i = 0; i < players; ++i)
            names[reinterpret_cast<dGeomID>(game->getPlayer(i)->getRover()->getRoverSpace())] =
                "rover" + std::to_string(i);
    }

    RecordingItem& addItem(const std::string& name, float x, float y, float z) {
        auto* item = new RecordingItem(*game, log, name, names);
        game->adoptItem(item);
        item->makeBody(x, y, z);
        game->addItem(item);
        names[reinterpret_cast<dGeomID>(item->getSpace())] = name;
        return *item;
    }

    void frame(int32_t ms) {
        testsupport::testTime() += ms;
        clock.tick();
        game->update();
    }

    Log log;
    std::map<dGeomID, std::string> names;
    std::unique_ptr<Game> game;
    FrameClock clock{&testsupport::testClock};
};

// In every step: collision pass, world step, players, items, particles. Two overlapping
// items high above the ground see each other in the pass; the note shows the player's icon
// counter (players update after the pass), the item's height (the world steps between the
// pass and the item steps) and the first particle's age (particles update after items).
TEST_F(GameStepTest, EveryStepRunsCollisionWorldPlayersItemsParticlesInThatOrder) {
    start(1);
    game->getParticles()->setInterval(0);
    RecordingItem& a = addItem("A", 0, 0, 20);
    RecordingItem& b = addItem("B", 0.3f, 0, 20);
    int stepCount = 0;
    float lastHeight = 20;
    Player* player = game->getPlayer(0);
    auto note = [&](RecordingItem& item) {
        return [&] {
            const float z = float(dBodyGetPosition(item.getBody())[2]);
            const bool fell = z < lastHeight;
            ParticleSystem* particles = game->getParticles();
            const std::string age = particles->getCount() ? std::to_string(particles->getParticle(0).getAge()) : "-";
            return "spin=" + std::to_string(player->getIconSpin()) + (fell ? " fell" : " held") + " age=" + age;
        };
    };
    a.note = note(a);
    b.note = [&, inner = note(b)] {
        const std::string text = inner();
        lastHeight = float(dBodyGetPosition(b.getBody())[2]);
        if (stepCount++ == 1) game->getParticles()->emit(0, 0, 0, 0, 0, 0, 0.25f);  // in B's first step
        return text;
    };
    const int spin = player->getIconSpin();
    frame(12);  // two steps
    const std::string s0 = std::to_string(spin), s1 = std::to_string(spin + 1), s2 = std::to_string(spin + 2);
    EXPECT_EQ(log,
              (Log{"A.collide(B) spin=" + s0 + " held age=-", "B.collide(A) spin=" + s0 + " held age=-",
                   "A.step spin=" + s1 + " fell age=-", "B.step spin=" + s1 + " fell age=-",
                   "A.collide(B) spin=" + s1 + " held age=0.250000", "B.collide(A) spin=" + s1 + " held age=0.250000",
                   "A.step spin=" + s2 + " fell age=0.250000", "B.step spin=" + s2 + " fell age=0.250000"}));
}

TEST_F(GameStepTest, StepsPerFrameFollowTheFrameTime) {
    start(1);
    addItem("A", -10, 10, 20);
    for (int32_t ms : {3, 12, 24, 400}) {
        log.clear();
        frame(ms);
        EXPECT_EQ(log.size(), size_t(Game::stepsForFrame(ms))) << ms << " ms";
    }
}

// One second of wall clock on several displays, counted in player updates (one a step): the
// classic rule runs the world at the display's mercy, realtime at 180 steps a second (3.6
// times the wall clock) wherever the machine keeps up, slower where it cannot.
TEST_F(GameStepTest, RealtimeKeepsOnePaceOnEveryDisplay) {
    struct Case {
        const char* display;
        std::vector<int32_t> frames;  // repeated to fill a second
        int classic, realtime;
    };
    const Case cases[] = {
        {"60 Hz", {17, 17, 16}, 180, 180},
        {"144 Hz", {7}, 143, 180},
        {"no vsync, 1000 frames a second", {1}, 1000, 180},
        {"too slow: 10 frames a second", {100}, 50, 50},
    };
    start(1);
    const Player& player = *game->getPlayer(0);
    for (const Case& c : cases) {
        for (bool realtime : {false, true}) {
            game->setRealtime(realtime);
            const int before = player.getIconSpin();
            int32_t elapsed = 0;
            for (size_t i = 0; elapsed < 1000; ++i) {
                const int32_t ms = c.frames[i % c.frames.size()];
                frame(ms);
                elapsed += ms;
            }
            EXPECT_EQ(player.getIconSpin() - before, realtime ? c.realtime : c.classic)
                << c.display << (realtime ? ", realtime" : ", classic");
        }
    }
}

// An item that leaves the list during its step moves the later ones down: the one right
// behind it gets no step in that pass, and steps again in the next.
TEST_F(GameStepTest, AnItemLeavingDuringItsStepLetsTheNextOneSlipByOnce) {
    start(1);
    RecordingItem& a = addItem("A", -10, 10, 20);
    addItem("B", 0, 10, 20);
    addItem("C", 10, 10, 20);
    a.leaveOnStep = true;
    frame(3);
    EXPECT_EQ(log, (Log{"A.step", "C.step"}));
    log.clear();
    frame(3);
    EXPECT_EQ(log, (Log{"B.step", "C.step"}));
    EXPECT_EQ(game->getItemCount(), 2);
}

struct DispatchCase {
    const char* first;
    const char* second;
    Log expected;
};

// Items handle a pair as either geometry, in list order; the terrain and rovers have no
// item handler. (The rovers' own handler is checked through its contacts below.)
TEST_F(GameStepTest, ItemsHandlePairsAsEitherGeometryInListOrder) {
    start(2);
    addItem("A", -10, 10, 20);
    addItem("B", 10, 10, 20);
    std::map<std::string, dGeomID> geoms;
    for (const auto& [geom, name] : names) geoms[name] = geom;
    const DispatchCase cases[] = {
        {"A", "terrain", {"A.collide(terrain)"}},
        {"terrain", "A", {"A.collide(terrain)"}},
        {"A", "B", {"A.collide(B)", "B.collide(A)"}},
        {"B", "A", {"A.collide(B)", "B.collide(A)"}},
        {"rover0", "B", {"B.collide(rover0)"}},
        {"B", "rover1", {"B.collide(rover1)"}},
        {"terrain", "rover0", {}},
        {"rover0", "rover1", {}},
    };
    for (const DispatchCase& c : cases) {
        log.clear();
        Game::nearCallback(game.get(), geoms.at(c.first), geoms.at(c.second));
        EXPECT_EQ(log, c.expected) << c.first << " / " << c.second;
    }
}

TEST_F(GameStepTest, AnItemLeavingInItsHandlerShiftsTheOthersDown) {
    start(1);
    RecordingItem& a = addItem("A", -10, 10, 20);
    RecordingItem& b = addItem("B", 10, 10, 20);
    a.leaveOnCollide = true;
    Game::nearCallback(game.get(), reinterpret_cast<dGeomID>(a.getSpace()), reinterpret_cast<dGeomID>(b.getSpace()));
    EXPECT_EQ(log, (Log{"A.collide(B)"}));  // B moved to position 0, which was already done
    EXPECT_EQ(game->getItemCount(), 1);
}

// Contacts a rover's handler makes live in that rover's group until its own update.
int contactsOn(dBodyID body) {
    int count = 0;
    for (int i = 0; i < dBodyGetNumJoints(body); ++i)
        count += dJointGetType(dBodyGetJoint(body, i)) == dJointTypeContact;
    return count;
}

int wheelContacts(Rover& rover) {
    int count = 0;
    for (int k = 1; k <= 4; ++k) count += contactsOn(rover.getBody(k));
    return count;
}

TEST_F(GameStepTest, OnlyTheRoverThatComesFirstHandlesAPair) {
    start(2);
    Rover& r0 = *game->getPlayer(0)->getRover();
    Rover& r1 = *game->getPlayer(1)->getRover();
    ASSERT_TRUE(r0.isComplete() && r1.isComplete());
    const dGeomID terrain = reinterpret_cast<dGeomID>(game->getTerrain()->getSpace());
    const dGeomID s0 = reinterpret_cast<dGeomID>(r0.getRoverSpace());
    const dGeomID s1 = reinterpret_cast<dGeomID>(r1.getRoverSpace());
    // Wheels halfway into the ground, the second rover's chassis inside the first's.
    r0.positionBodies(0, 0, r0.getHeight() / 2);
    r1.positionBodies(0.2f, 0, r1.getHeight() / 2);

    Game::nearCallback(game.get(), terrain, s0);
    EXPECT_EQ(wheelContacts(r0), 0) << "terrain first reaches no rover";
    Game::nearCallback(game.get(), s0, terrain);
    EXPECT_GT(wheelContacts(r0), 0) << "rover first reaches the rover";
    r0.update();
    EXPECT_EQ(wheelContacts(r0), 0);

    Game::nearCallback(game.get(), s1, s0);
    const int made = contactsOn(r0.getChassisBody());
    EXPECT_GT(made, 0);
    r0.update();
    EXPECT_EQ(contactsOn(r0.getChassisBody()), made) << "the second rover's group holds the contacts";
    r1.update();
    EXPECT_EQ(contactsOn(r0.getChassisBody()), 0);
}

// With ODE's own hash space and real rovers standing on the map, every rover-terrain pair
// arrives with the rover first, and the rovers stand on the ground.
TEST_F(GameStepTest, RoversComeBeforeTheTerrainAndStandOnIt) {
    start(2);
    for (int i = 0; i < 150; ++i) frame(20);
    using Pairs = std::vector<std::pair<dGeomID, dGeomID>>;
    Pairs pairs;
    dSpaceCollide(game->getSpace(), &pairs,
                  [](void* data, dGeomID o1, dGeomID o2) { static_cast<Pairs*>(data)->emplace_back(o1, o2); });
    const dGeomID terrain = reinterpret_cast<dGeomID>(game->getTerrain()->getSpace());
    int roverTerrainPairs = 0;
    for (const auto& [o1, o2] : pairs) {
        EXPECT_NE(o1, terrain) << "the terrain came first in a pair with " << names[o2];
        roverTerrainPairs += o2 == terrain;
    }
    EXPECT_EQ(roverTerrainPairs, 2);
    for (int i = 0; i < 2; ++i) {
        const Vec3 p = game->getPlayer(i)->getRover()->getPosition();
        EXPECT_GT(p.z, 0) << "rover " << i << " fell through";
        EXPECT_LT(p.z, 2) << "rover " << i << " does not rest";
    }
}

// Geometry an item gives up inside the pass is destroyed right after it, not inside.
TEST_F(GameStepTest, GeometryReleasedInThePassIsDestroyedAfterIt) {
    start(1);
    RecordingItem& a = addItem("A", 0, 0, 20);
    addItem("B", 0.3f, 0, 20);
    const int before = dSpaceGetNumGeoms(game->getSpace());
    a.note = [&] {
        if (a.getBody()) a.releaseBody();
        return std::string();
    };
    frame(3);
    EXPECT_EQ(a.getSpace(), nullptr);
    EXPECT_EQ(dSpaceGetNumGeoms(game->getSpace()), before - 1);
}

}  // namespace
