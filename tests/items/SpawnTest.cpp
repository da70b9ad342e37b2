// Spawning: the kind drawn from one dRandReal, the limit of 30 listed items (tested after
// the draw), placement at the spawn point, and the models shared through the match's cache.
#include "items/ItemMatch.h"

#include "items/BallItem.h"
#include "items/MineItem.h"
#include "assets/Model.h"
#include "assets/ResourceCache.h"
#include "items/ShieldItem.h"
#include "support/GlContext.h"
#include "support/ScopedWorkingDir.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <typeinfo>

using namespace itemtest;

namespace {

// This is the concrete class the spawned item's dynamic type is checked against. typeid(void)
// catches any value outside the five kinds.
const std::type_info& typeOf(ItemKind kind) {
    switch (kind) {
        case BallKind: return typeid(BallItem);
        case MineKind: return typeid(MineItem);
        case BallDirectKind: return typeid(BallDirectItem);
        case BeamerKind: return typeid(BeamerItem);
        case ShieldKind: return typeid(ShieldItem);
    }
    return typeid(void);
}

// The draw the seed gives first.
dReal firstDraw(unsigned long seed) {
    // This consumes the first draw, so the caller must reseed before the game draws.
    dRandSetSeed(seed);
    return dRandReal();
}

}  // namespace

TEST(ItemKindForDraw, EachKindTwiceOverTheUnitInterval) {
    struct Case {
        dReal u;
        ItemKind kind;
    };
    // Tenths 0 and 5 give a ball, 1 and 6 a mine, 2 and 7 a direct ball, 3 and 8 a beamer, and 4
    // and 9 a shield. Each boundary is checked from both sides; for example, 0.0999 gives a ball
    // and 0.1 gives a mine.
    const Case cases[] = {
        {0.0, BallKind},       {0.0999, BallKind},    {0.5, BallKind},          {0.5999, BallKind},
        {0.1, MineKind},       {0.1999, MineKind},    {0.6, MineKind},          {0.6999, MineKind},
        {0.2, BallDirectKind}, {0.7, BallDirectKind}, {0.7999, BallDirectKind}, {0.3, BeamerKind},
        {0.3999, BeamerKind},  {0.8, BeamerKind},     {0.4, ShieldKind},        {0.4999, ShieldKind},
        {0.9, ShieldKind},     {0.99999, ShieldKind},
    };
    for (const Case& c : cases) EXPECT_EQ(itemKindForDraw(c.u), c.kind) << "u = " << c.u;
}

TEST(SpawnItem, BuildsTheDrawnKindAtThePoint) {
    REQUIRE_GL();
    ItemMatch match;
    bool seen[5] = {};
    // Tries up to 200 seeds, 104729 apart, until one first draw of each kind has been seen. seen
    // is indexed by kind, so this relies on the kinds being 0 to 4.
    for (unsigned long seed = 1; seed < 200 * 104729; seed += 104729) {
        const ItemKind kind = itemKindForDraw(firstDraw(seed));
        if (seen[kind]) continue;
        seen[kind] = true;
        // Reseeding makes spawnItem draw the same value firstDraw just saw.
        dRandSetSeed(seed);
        const int before = match.game().getItemCount();
        match.game().spawnItem(3, -2, 1.5f);
        ASSERT_EQ(match.game().getItemCount(), before + 1);
        Item* item = match.game().getItem(before);
        EXPECT_EQ(typeid(*item), typeOf(kind)) << "seed " << seed;
        const Point p = positionOf(item->getBody());
        EXPECT_FLOAT_EQ(p.x, 3);
        EXPECT_FLOAT_EQ(p.y, -2);
        EXPECT_FLOAT_EQ(p.z, 1.5f);
        EXPECT_EQ(item->getSpawnPoint().x, 3);
        EXPECT_EQ(item->getSpawnPoint().z, 1.5f);
        // A spawned item lies unarmed at its spawn point, with no force on it.
        EXPECT_EQ(item->isArmed(), 0);
        const dReal* force = dBodyGetForce(item->getBody());
        EXPECT_EQ(force[0], 0);
        EXPECT_EQ(force[2], 0);
    }
    for (int kind = 0; kind < 5; ++kind) EXPECT_TRUE(seen[kind]) << "no seed drew kind " << kind;
}

TEST(SpawnItem, RefusesWithMoreThanThirtyListedButStillDraws) {
    REQUIRE_GL();
    ItemMatch match;
    // Thirty mines in a 6 by 5 grid, one unit apart, at height 2.
    for (int i = 0; i < 30; ++i) match.add(MineKind, {static_cast<float>(i % 6) - 3, static_cast<float>(i / 6) - 3, 2});

    dRandSetSeed(7);
    match.game().spawnItem(0, 0, 1);
    EXPECT_EQ(match.game().getItemCount(), 31) << "with 30 listed the 31st is spawned";

    // second is the value that comes after one draw from seed 11. If the next draw after the
    // refused spawn equals it, the spawn drew once.
    dRandSetSeed(11);
    dRandReal();
    const dReal second = dRandReal();
    dRandSetSeed(11);
    match.game().spawnItem(0, 0, 1);
    EXPECT_EQ(match.game().getItemCount(), 31) << "with 31 listed nothing is spawned";
    EXPECT_EQ(dRandReal(), second) << "the refused spawn consumed exactly one draw";
}

TEST(ItemModels, LoadedOnceThenSharedThroughTheCache) {
    REQUIRE_GL();
    ItemMatch match;
    struct Case {
        ItemKind kind;
        const char* firstLines;
        const char* laterLines;
    };
    // The first item of a kind prints "new model" for each file, and a later one prints "model
    // exists". The beamer loads one file and the shield loads none this way.
    const Case cases[] = {
        {BallKind, "new model ball.ms3d\nnew model ball_shot.ms3d\n",
         "model exists ball.ms3d\nmodel exists ball_shot.ms3d\n"},
        {BallDirectKind, "new model balldirect.ms3d\nnew model balldirect_shot.ms3d\n",
         "model exists balldirect.ms3d\nmodel exists balldirect_shot.ms3d\n"},
        {MineKind, "new model mine.ms3d\nnew model mine_shot.ms3d\n",
         "model exists mine.ms3d\nmodel exists mine_shot.ms3d\n"},
        {BeamerKind, "new model beamer.ms3d\n", "model exists beamer.ms3d\n"},
        {ShieldKind, "", ""},
    };
    for (const Case& c : cases) {
        Item* first = nullptr;
        Item* later = nullptr;
        EXPECT_EQ(testsupport::printedBy([&] {
                      first = match.add(c.kind, {0, 0, 2});
                  }),
                  c.firstLines)
            << "kind " << c.kind;
        EXPECT_EQ(testsupport::printedBy([&] {
                      later = match.add(c.kind, {1, 0, 2});
                  }),
                  c.laterLines)
            << "kind " << c.kind;
        // The same pointers show the later item reuses the cached models. The shield's models are
        // only compared, not required.
        EXPECT_EQ(first->getModel(), later->getModel());
        EXPECT_EQ(first->getArmedModel(), later->getArmedModel());
        if (c.kind != ShieldKind) {
            ASSERT_NE(first->getModel(), nullptr);
            EXPECT_GT(first->getModel()->getTriangleCount(), 0);
        }
    }
}

TEST(ItemModels, AMissingModelShowsTheErrorBoxEveryTimeAndTheItemStillWorks) {
    REQUIRE_GL();
    ItemMatch match;
    testsupport::TempDir empty;
    // The working directory becomes an empty folder with only data in it, so the ball's model file
    // is not found.
    std::filesystem::create_directory(empty.file("data"));
    testsupport::ScopedWorkingDir inEmpty(empty.path());
    // Two rounds, because a failed load is not cached (hasModel stays false), so the error appears
    // again.
    for (int round = 0; round < 2; ++round) {
        Item* ball = nullptr;
        const std::string out = testsupport::printedBy([&] { ball = match.add(BallKind, {0, 0, 2}); });
        EXPECT_NE(out.find("new model ball.ms3d\nError: Couldn't load the model data\\ball.ms3d\n"), std::string::npos)
            << out;
        EXPECT_EQ(out.find("ball_shot"), std::string::npos) << "the second model is not asked for";
        ASSERT_NE(ball->getModel(), nullptr);
        EXPECT_EQ(ball->getModel()->getTriangleCount(), 0);
        // The ball gets an empty model with no triangles and no armed model, and draw still runs
        // with them.
        EXPECT_EQ(ball->getArmedModel(), nullptr);
        EXPECT_EQ(match.game().getResourceCache()->hasModel("ball"), false);
        ball->draw();
    }
}
