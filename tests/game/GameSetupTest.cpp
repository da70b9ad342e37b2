// Building a match from the menu's choices and tearing it down.
#include "GameTestSupport.h"

#include "items/Item.h"
#include "sound/SoundSystem.h"
#include "support/ScopedWorkingDir.h"
#include "support/Console.h"

#include <AL/al.h>
#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

using GameSetupTest = gametest::GameFixture;
namespace fs = std::filesystem;

// A working folder whose data/ shows the real files, except the controls files given.
class ControlsFolder {
public:
    // Links each entry of the real data folder into the temporary folder's data/ and leaves out
    // every name starting with "controls", so only the controls files passed in exist there; an
    // index not in the list leaves that player with no file at all. It reads data/ relative to the
    // current folder, so it has to be built before the test moves into the temporary folder.
    ControlsFolder(const testsupport::TempDir& dir, const std::vector<std::pair<int, std::string>>& controls) {
        const fs::path source = fs::current_path() / "data";
        fs::create_directories(fs::path(dir.path()) / "data");
        for (const auto& entry : fs::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("controls", 0) == 0) continue;
            fs::create_symlink(entry.path(), fs::path(dir.path()) / "data" / name);
        }
        // Each text gets two leading lines before its entries, the same shape as the level files
        // this file writes ("raised level\nheader\n").
        for (const auto& [index, text] : controls)
            dir.write("data/controls" + std::to_string(index) + ".opt", "controls\nheader\n" + text);
    }
};

// Entry names are ignored on purpose ("a", "whatever", "k0"): a binding follows the entry's place
// in the file. File 0 has seven entries, file 1 has two real entries around a comment line, and
// file 2 has nine entries.
TEST_F(GameSetupTest, ControlsAreBoundByTheirPositionInTheFile) {
    ControlsFolder folder(
        dir, {
                 {0, "a:[i:101]\nb:[c:w]\nwhatever:[i:100]\nright:[c:D]\nx:[c:space]\ny:[i:105]\nz:[c:j]\n"},
                 {1, "one:[c:q]\n// a comment line is no entry\ntwo:[i:7]\n"},
                 {2, "k0:[c:0]\nk1:[c:1]\nk2:[c:2]\nk3:[c:3]\nk4:[c:4]\nk5:[c:5]\nk6:[c:6]\nk7:[c:7]\nk8:[i:8]\n"},
             });
    // Four start positions, one per player, so no player is placed by the too-many-players path.
    const std::string level = gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}, {4, 4, 0}, {12, 4, 0}}, {});
    // Entered only after the folder is built, so the match reads the linked and written data/
    // files.
    testsupport::ScopedWorkingDir inFolder(dir.path());
    auto game = setUp(4, level);
    // "right:[c:D]" keeps the capital D, and "x:[c:space]" is expected as 's', the first letter
    // written. Player 1 gets its two keys and then empty events. Player 2 gets only its first
    // seven of nine entries.
    const KeyEvent expected[3][7] = {
        {KeyEvent(int32_t(101)), KeyEvent('w'), KeyEvent(int32_t(100)), KeyEvent('D'), KeyEvent('s'),
         KeyEvent(int32_t(105)), KeyEvent('j')},
        {KeyEvent('q'), KeyEvent(int32_t(7)), KeyEvent(), KeyEvent(), KeyEvent(), KeyEvent(), KeyEvent()},
        {KeyEvent('0'), KeyEvent('1'), KeyEvent('2'), KeyEvent('3'), KeyEvent('4'), KeyEvent('5'), KeyEvent('6')},
    };
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < Player::kBindingCount; ++k) {
            const KeyEvent& bound = game->getPlayer(p)->getBinding(k);
            const KeyEvent want = p < 3 ? expected[p][k] : KeyEvent();  // controls3.opt is missing
            SCOPED_TRACE(::testing::Message() << "player " << p << " binding " << k);
            EXPECT_EQ(bound.isSpecial(), want.isSpecial());
            EXPECT_EQ(bound.getCode(), want.getCode());
            EXPECT_EQ(bound.getChar(), want.getChar());
            // A char binding and a special binding with the same code must not both match 'w';
            // only player 0's second binding, the char 'w', should.
            EXPECT_EQ(bound.matches(KeyEvent('w')), want.matches(KeyEvent('w')));
        }
    }
}

TEST_F(GameSetupTest, ShippedControlsGiveEveryPlayerSevenKeys) {
    auto game = setUp(2, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {}));
    EXPECT_TRUE(game->getPlayer(0)->getBinding(0).matches(KeyEvent(int32_t(101))));  // up arrow: forward
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < Player::kBindingCount; ++k) {
            const KeyEvent& b = game->getPlayer(p)->getBinding(k);
            // Each of the seven bindings of both players must carry something: a nonzero code when
            // special, or a non-NUL character otherwise.
            EXPECT_TRUE(b.isSpecial() ? b.getCode() != 0 : b.getChar() != '\0') << p << " " << k;
        }
}

// Contacts between the geometry of two rovers as they stand.
int touching(const Rover& a, const Rover& b) {
    int contacts = 0;
    // dSpaceCollide2 calls the lambda for each pair of geometries, one from each rover's space,
    // and dCollide adds that pair's contacts to the counter behind data. For example, two wheels
    // that overlap at two points add 2. Only zero against nonzero matters to the callers.
    dSpaceCollide2(reinterpret_cast<dGeomID>(a.getRoverSpace()), reinterpret_cast<dGeomID>(b.getRoverSpace()),
                   &contacts, [](void* data, dGeomID o1, dGeomID o2) {
                       // At most four contacts per pair are asked for. That is enough to tell
                       // touching from apart.
                       dContactGeom found[4];
                       *static_cast<int*>(data) += dCollide(o1, o2, 4, found, sizeof(dContactGeom));
                   });
    return contacts;
}

TEST_F(GameSetupTest, TooManyPlayersForTheMapIsSaidOnceAndTheExtraOnesStartBeside) {
    struct Case {
        int players;
        std::vector<gametest::Point> starts;
        bool warned;
    } cases[] = {{2, {{4, 8, 0}, {12, 8, 0}}, false}, {2, {{4, 8, 0}}, true}, {3, {{12, 8, 0}}, true}, {2, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, " << c.starts.size() << " start positions");
        std::string output;
        auto game = setUp(c.players, gametest::flatLevel(dir, c.starts, {}), gametest::kRovers, &output);
        // The text is matched exactly as the game prints it. The second find, from just past the
        // first hit, checks that it is printed only once per set-up.
        const size_t first = output.find("to many players for this map\n");
        EXPECT_EQ(first != std::string::npos, c.warned) << output;
        if (first != std::string::npos) {
            EXPECT_EQ(output.find("to many players for this map", first + 1), std::string::npos);
        }
        for (int i = 0; i < c.players; ++i) {
            const Rover& a = *game->getPlayer(i)->getRover();
            // By the mapping checked in the next test, node 8 lies at x 0 and each grid step is 2
            // units. A start of 16 or more in |x| is therefore past the field's edge.
            EXPECT_LT(std::fabs(a.getStartPoint().x), 16) << "rover " << i << " starts off the map";
            for (int j = 0; j < i; ++j)
                EXPECT_EQ(touching(a, *game->getPlayer(j)->getRover()), 0)
                    << "rovers " << i << " and " << j << " overlap";
        }
    }
}

TEST_F(GameSetupTest, EachRoverStartsAtItsOwnPositionWithItsOwnLight) {
    auto game = setUp(3, gametest::flatLevel(dir, {{4, 8, 0.5f}, {12, 8, 1}, {8, 2, 0}}, {}));
    // Worked: grid (4, 8, 0.5) goes to x (4−8)·2 = −8 and y (8−8)·2 = 0. Then z is 0.5 ×
    // hightfactor 0.5 = 0.25. Grid row 2 goes to y (8−2)·2 = 12.
    const Vec3 world[3] = {{-8, 0, 0.25f}, {8, 0, 0.5f}, {0, 12, 0}};
    const GLenum lights[3] = {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3};
    for (int i = 0; i < 3; ++i) {
        const Rover& rover = *game->getPlayer(i)->getRover();
        EXPECT_EQ(game->getPlayer(i)->getNumber(), i);
        EXPECT_EQ(rover.getLight(), lights[i]);
        EXPECT_FLOAT_EQ(rover.getStartPoint().x, world[i].x);
        EXPECT_FLOAT_EQ(rover.getStartPoint().y, world[i].y);
        // Each start is lifted two rover heights above its written point.
        EXPECT_FLOAT_EQ(rover.getStartPoint().z, world[i].z + 2 * rover.getHeight());
    }
}

// A level without start positions on ground 3 units up: each rover is set down on the
// ground at its point, as high above it as at a given start position (2 rover heights).
TEST_F(GameSetupTest, WithoutStartPositionsRoversStartOnTheGround) {
    // The file holds 16 × 16 = 256 vertices, each of height 6. With hightfactor 0.5 that puts
    // every node at ground height 3.
    std::string heights = "raised\nmap\nvertices 256\nc n\n\n";
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            heights += "c[" + std::to_string(column) + " " + std::to_string(row) + " 6] n[0 0 1]\n";
    // dir.write returns the path it wrote, which then becomes the terrainfile value. tiles 15
    // gives 16 nodes per side, matching the 256 vertices. maxplayercount 0 and itemspam 0 leave no
    // starts and no items.
    const std::string level =
        dir.write("raised.opt",
                  "raised level\nheader\nsize:[f:32]\nhightfactor:[f:0.5]\ntiles in x:[i:15]\n"
                  "tiles in y:[i:15]\nterrainfile:[s:" +
                      dir.write("raised.height", heights) + "]\nmaxplayercount:[i:0]\nitemspam:[i:0]\n");
    auto game = setUp(2, level);
    for (int i = 0; i < 2; ++i) {
        const Rover& rover = *game->getPlayer(i)->getRover();
        EXPECT_FLOAT_EQ(rover.getStartPoint().z, 3 + 2 * rover.getHeight()) << "rover " << i;
    }
    // After 100 steps each rover must have dropped from its start height yet still rest above the
    // ground at 3.
    for (int i = 0; i < 100; ++i) game->update();
    for (int i = 0; i < 2; ++i) {
        const Rover& rover = *game->getPlayer(i)->getRover();
        EXPECT_GT(rover.getPosition().z, 3) << "rover " << i << " is above the ground";
        EXPECT_LT(rover.getPosition().z, 3 + 2 * rover.getHeight()) << "rover " << i << " came down on it";
    }
}

TEST_F(GameSetupTest, EveryItemPointHoldsOneItemInTheLevelsOrder) {
    const std::vector<gametest::Point> points = {{2, 2, 1}, {13, 2, 1}, {8, 8, 2}, {2, 13, 1}};
    auto game = setUp(2, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, points));
    const Terrain& terrain = *game->getTerrain();
    ASSERT_EQ(game->getItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const Vec3& spawn = game->getItem(i)->getSpawnPoint();
        // Item i's spawn point must equal terrain point i, so no point is skipped or reordered.
        EXPECT_FLOAT_EQ(spawn.x, terrain.getItemSpawnPoints()[i].x) << i;
        EXPECT_FLOAT_EQ(spawn.y, terrain.getItemSpawnPoints()[i].y) << i;
        EXPECT_FLOAT_EQ(spawn.z, terrain.getItemSpawnPoints()[i].z) << i;
    }
}

std::map<ALuint, float> playingGains() {
    std::map<ALuint, float> gains;
    // Probes source names 1 to 1023 one by one. gains[source] creates the map entry that
    // alGetSourcef then fills.
    for (ALuint source = 1; source < 1024; ++source) {
        if (!alIsSource(source)) continue;
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        alGetSourcef(source, AL_GAIN, &gains[source]);
    }
    return gains;
}

TEST_F(GameSetupTest, AfterSetupTheMusicPlaysAndTheSwitchesAreOn) {
    auto game = setUp(2, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {}));
    EXPECT_TRUE(game->isMusicOn());
    EXPECT_TRUE(game->soundsOn);
    EXPECT_TRUE(game->getDisplayLists());
    EXPECT_EQ(game->getWinner(), -1);
    EXPECT_EQ(game->getPlayerCount(), 2);
    // The music's channel must play, which happens only with the device the test environment
    // provides.
    ASSERT_TRUE(soundsystem::isPlaying(game->getMusic().getChannel()))
        << "needs the silent device the test environment picks";
    // The music's source is the one that stops with it; its gain is volume / 255.
    const auto before = playingGains();
    soundsystem::stop(game->getMusic().getChannel());
    const auto after = playingGains();
    std::vector<float> stopped;
    // A source playing before the stop but not after it is the music's. Exactly one must stop,
    // with gain 100 / 255 ≈ 0.392.
    for (const auto& [source, gain] : before)
        if (!after.count(source)) stopped.push_back(gain);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_FLOAT_EQ(stopped[0], 100.0f / 255);
}

TEST_F(GameSetupTest, EveryShippedMapMakesAMatchThatSteps) {
    for (const char* level : {"data/level_crater.opt", "data/level_dunes.opt", "data/level_mesa.opt"}) {
        SCOPED_TRACE(level);
        std::string output;
        auto game = setUp(2, level, gametest::kRovers, &output);
        // With two players on any shipped map, no too-many-players message may appear.
        EXPECT_EQ(output.find("to many"), std::string::npos);
        ASSERT_NE(game->getTerrain()->getGeom(), nullptr);
        for (int i = 0; i < 100; ++i) game->update();
        for (int i = 0; i < 2; ++i) {
            const Rover& rover = *game->getPlayer(i)->getRover();
            const Vec3 p = rover.getPosition();
            float ground = 0;
            // groundHeightAt must find ground under the rover, so a rover that left the field
            // fails here. Sinking up to 0.5 below that ground is allowed.
            ASSERT_TRUE(game->getTerrain()->groundHeightAt(p.x, p.y, ground));
            EXPECT_GT(p.z, ground - 0.5f) << "rover " << i << " sank into the ground";
        }
    }
}

// A rover whose model would not load has no bodies; the match is built and runs anyway.
TEST_F(GameSetupTest, ARoverWithoutBodiesDoesNotStopTheMatch) {
    std::string description;
    {
        FILE* f = std::fopen("data/rover_buggy.opt", "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        // Reads up to 4096 bytes of the shipped buggy description.
        description.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    // 15 is the length of "data/buggy.ms3d". The model path is swapped for a file that does not
    // exist.
    description.replace(description.find("data/buggy.ms3d"), 15, dir.file("missing.ms3d"));
    const std::string broken = dir.write("broken.opt", description);
    const char* const rovers[2] = {broken.c_str(), "data/rover_scout.opt"};
    auto game = setUp(2, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {{8, 8, 1}}), rovers);
    // The broken rover is built without bodies while the other rover is whole, and 20 steps must
    // still run.
    EXPECT_FALSE(game->getPlayer(0)->getRover()->isComplete());
    EXPECT_TRUE(game->getPlayer(1)->getRover()->isComplete());
    for (int i = 0; i < 20; ++i) game->update();
}

// A map with numbers the physics library cannot take is refused before any player is built:
// set-up says so and fails, and the match it leaves is torn down as usual.
TEST_F(GameSetupTest, AMapThatCannotBeUsedIsRefusedBeforeAnyPlayer) {
    std::string text;
    {
        FILE* f = std::fopen(gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {}).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        text.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    // 19 is the length of "hightfactor:[f:0.5]", the line flatLevel writes, so only the value
    // becomes inf.
    text.replace(text.find("hightfactor:[f:0.5]"), 19, "hightfactor:[f:inf]");
    const std::string level = dir.write("unusable.opt", text);
    // Game::setup is called directly instead of through setUp, so the test can see its false
    // result and its printed lines.
    auto game = std::make_unique<Game>();
    bool started = true;
    const std::string output =
        testsupport::printedBy([&] { started = game->setup(2, level.c_str(), gametest::kRovers, settings); });
    EXPECT_FALSE(started);
    EXPECT_FALSE(game->getTerrain()->isUsable());
    EXPECT_NE(output.find("Level \"" + level +
                          "\": hightfactor inf is not a number; the map cannot be used\n"
                          "Map \"" +
                          level + "\" cannot be used; no match is started\n"),
              std::string::npos)
        << output;
    // No "new model" line means set-up stopped before building any rover.
    EXPECT_EQ(output.find("new model"), std::string::npos) << output;
    EXPECT_EQ(game->getPlayerCount(), 0);
    EXPECT_EQ(game->getItemCount(), 0);
    // The refused match is torn down. A fresh Game on a usable map must then set up two players.
    game.reset();

    game = std::make_unique<Game>();
    testsupport::printedBy([&] {
        EXPECT_TRUE(
            game->setup(2, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {}).c_str(), gametest::kRovers, settings));
    });
    EXPECT_EQ(game->getPlayerCount(), 2);
}

// With shaders on or off, the match terrain leaves every player's headlight switched on.
TEST_F(GameSetupTest, TheMatchTerrainSwitchesThePlayersLightsBackOn) {
    for (bool shaders : {false, true}) {
        // Both settings are tried, each with its own match.
        settings.setShaders(shaders);
        auto game = setUp(2, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {}));
        glDisable(GL_LIGHT1);
        glDisable(GL_LIGHT2);
        glEnable(GL_LIGHT3);
        game->getTerrain()->draw();
        // Lights 1 and 2 are switched off before the draw and must be on after it.
        EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
        // Light 3, switched on by hand, must still be on after a two-player draw.
        EXPECT_TRUE(glIsEnabled(GL_LIGHT3)) << "not a player's light in a two-player match";
        // Switched off again so the next round starts from the same state.
        glDisable(GL_LIGHT3);
    }
}

// Every block the physics library hands out, while a check counts them.
std::set<void*>& physicsBlocks() {
    // Kept at function scope so the capture-free lambdas below, which convert to plain handler
    // pointers, can reach it.
    static std::set<void*> blocks;
    return blocks;
}

struct PhysicsBlockCount {
    PhysicsBlockCount() {
        // Only blocks handed out after this point are recorded.
        physicsBlocks().clear();
        dSetAllocHandler([](dsizeint size) {
            void* p = std::malloc(size);
            physicsBlocks().insert(p);
            return p;
        });
        dSetReallocHandler([](void* p, dsizeint, dsizeint size) {
            // A moved block leaves the set under its old address and comes back under the new one.
            physicsBlocks().erase(p);
            void* moved = std::realloc(p, size);
            physicsBlocks().insert(moved);
            return moved;
        });
        dSetFreeHandler([](void* p, dsizeint) {
            physicsBlocks().erase(p);
            std::free(p);
        });
    }
    ~PhysicsBlockCount() {
        // With the handlers taken away, later allocations are no longer recorded in the set.
        dSetAllocHandler(nullptr);
        dSetReallocHandler(nullptr);
        dSetFreeHandler(nullptr);
    }
    // Blocks handed out through these handlers and not yet freed.
    size_t outstanding() const { return physicsBlocks().size(); }
};

// An item that counts its own end.
class CountedItem : public Item {
public:
    explicit CountedItem(Game& game) : Item(game) {
        dMatrix3 R;
        dRSetIdentity(R);
        // A bare body at height 5 with no rotation, plus a sphere of radius 0.3 placed in no
        // space.
        createBareBody(0, 0, 5, R);
        attachGeometry(dCreateSphere(nullptr, 0.3));
    }
    // Counts how many CountedItems have been destroyed, across all instances.
    ~CountedItem() override { ++ended; }
    void releaseBody() override { destroyBody(); }
    static inline int ended = 0;
};

// Teardown releases everything, also items in play, items taken out of play and geometry
// given up in a pass that was never flushed: every physics block made for the match is
// given back, and every item ends.
TEST_F(GameSetupTest, TeardownReleasesEverythingTheMatchMade) {
    const std::string level = gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {{4, 8, 1}, {12, 8, 1}, {8, 8, 1}});
    {
        // Built, stepped five times and destroyed inside this block, before counting starts.
        auto warmUp = setUp(2, level);  // the library's own lasting data is made once, before the count
        for (int i = 0; i < 5; ++i) warmUp->update();
    }
    PhysicsBlockCount count;
    auto game = setUp(2, level);
    ASSERT_EQ(game->getItemCount(), 3);
    // A nonzero count shows that the match's allocations go through the counting handlers.
    ASSERT_GT(count.outstanding(), 0u);
    auto* inPlay = new CountedItem(*game);
    auto* outOfPlay = new CountedItem(*game);
    // Neither item is deleted by the test. Any destructor run must come from the game.
    for (Item* item : {static_cast<Item*>(inPlay), static_cast<Item*>(outOfPlay)}) {
        game->adoptItem(item);
        game->addItem(item);
    }
    for (int i = 0; i < 50; ++i) game->update();
    // This one is taken out of play and its body released before teardown.
    game->removeItem(outOfPlay);
    outOfPlay->releaseBody();
    Item* third = game->getItem(2);
    game->removeItem(third);
    // A level item, a plain Item and not a CountedItem, so it adds nothing to ended.
    third->releaseBody();  // its geometry waits for a pass that never comes
    // Reset just before teardown, so only teardown's destructions count. Two are expected, one for
    // each CountedItem.
    CountedItem::ended = 0;
    game.reset();
    EXPECT_EQ(CountedItem::ended, 2);
    EXPECT_EQ(count.outstanding(), 0u) << "physics blocks of the match left behind";
}

}  // namespace
