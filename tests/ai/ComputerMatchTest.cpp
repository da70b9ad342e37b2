// Computers in a match: who gets a view and a controls file, a computer fetching an item
// and using it on the only opponent, and a match with computers played twice from the same
// seeds ending the same. Without a frame clock every update is one physics step.
#include "ai/ComputerDriver.h"
#include "game/GameTestSupport.h"
#include "items/Item.h"
#include "items/ItemKinds.h"

#include <ode/ode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gametest::Point;

class ComputerMatch : public gametest::GameFixture {
protected:
    std::unique_ptr<Game> seated(const std::string& who, const std::string& level, uint64_t seed = 1) {
        std::vector<Seat> seats;
        for (char c : who) seats.push_back(Seat{c == 'C', ComputerLevel::Normal});
        auto game = std::make_unique<Game>();
        game->setSeats(seats, seed);
        ::testing::internal::CaptureStdout();
        game->setup(static_cast<int>(who.size()), level.c_str(), gametest::kRovers, settings);
        ::testing::internal::GetCapturedStdout();
        return game;
    }

    std::string flat(const std::vector<Point>& items) {
        return gametest::flatLevel(dir, {{4, 8, 1}, {12, 8, 1}, {8, 4, 1}, {8, 12, 1}}, items);
    }

    // A computer of the level (player 0, on the rover given) against an idle person on the
    // scout, on the flat map.
    std::unique_ptr<Game> againstPerson(ComputerLevel level, const char* rover = gametest::kRovers[0]) {
        auto game = std::make_unique<Game>();
        game->setSeats({Seat{true, level}, Seat{false, level}}, 7);
        const char* const rovers[2] = {rover, "data/rover_scout.opt"};
        ::testing::internal::CaptureStdout();
        game->setup(2, flat({}).c_str(), rovers, settings);
        ::testing::internal::GetCapturedStdout();
        return game;
    }

    // A rover whose mine laid on level ground can land on its own chassis, and one clear of it.
    struct MineRover {
        const char* rover;
        bool hurtByItsLevelMine;
    };
    static constexpr MineRover kMineRovers[] = {{"data/rover_crawler.opt", true}, {"data/rover_scout.opt", false}};

    // A lying item of the kind, this far ahead of the player's rover and to its left (as the
    // rover stands now); it comes back there when taken.
    static Item* placeBy(Game& game, int player, ItemKind kind, float ahead, float left) {
        const Rover& rover = *game.getPlayer(player)->getRover();
        const dReal* R = dBodyGetRotation(rover.getChassisBody());
        const float fx = static_cast<float>(R[0]), fy = static_cast<float>(R[4]);
        const Vec3 at = rover.getPosition();
        Item* item = createItem(kind, game);
        game.adoptItem(item);
        game.addItem(item);
        const float x = at.x + fx * ahead - fy * left, y = at.y + fy * ahead + fx * left;
        item->place(x, y, 0.5f);
        item->setSpawnPoint(x, y, 0.5f);
        return item;
    }

    // A lying item of the kind just above the player's rover, to be taken at once.
    static Item* onTopOf(Game& game, int player, ItemKind kind) {
        const Vec3 at = game.getPlayer(player)->getRover()->getPosition();
        Item* item = createItem(kind, game);
        game.adoptItem(item);
        game.addItem(item);
        item->place(at.x, at.y, at.z + 0.6f);
        item->setSpawnPoint(at.x, at.y, at.z + 0.6f);
        return item;
    }
};

TEST_F(ComputerMatch, PeopleTakeTheControlsFilesInTurnAndEachGetsAViewOrEveryComputerDoes) {
    const KeyEvent up(int32_t{101}), w('w');
    const struct {
        const char* seats;
        std::vector<int> views;
        std::vector<const KeyEvent*> forward;  // per player; nullptr for a computer
    } cases[] = {
        {"PP", {0, 1}, {&up, &w}},
        {"PC", {0}, {&up, nullptr}},
        {"CP", {1}, {nullptr, &up}},
        {"PCCC", {0}, {&up, nullptr, nullptr, nullptr}},
        {"CPCP", {1, 3}, {nullptr, &up, nullptr, &w}},
        {"CC", {0, 1}, {nullptr, nullptr}},
        {"CCCC", {0, 1, 2, 3}, {nullptr, nullptr, nullptr, nullptr}},
    };
    const std::string level = flat({});
    for (const auto& c : cases) {
        auto game = seated(c.seats, level);
        std::vector<int> views;
        for (int v = 0; v < game->getViewCount(); ++v) views.push_back(game->getViewPlayer(v));
        EXPECT_EQ(views, c.views) << c.seats;
        for (int p = 0; p < game->getPlayerCount(); ++p) {
            const KeyEvent* key = c.forward[static_cast<size_t>(p)];
            EXPECT_EQ(game->isComputer(p), key == nullptr) << c.seats << " player " << p;
            if (key)
                EXPECT_TRUE(game->getPlayer(p)->getBinding(0).matches(*key)) << c.seats << " player " << p;
            else
                EXPECT_FALSE(game->getPlayer(p)->getBinding(0).matches(up)) << c.seats << " player " << p;
        }
    }
}

// One item lies between the two rovers: the computer fetches it, and then uses it on the
// person, who never touches a key, before long.
TEST_F(ComputerMatch, AComputerFetchesTheLyingItemAndUsesItOnTheIdlePerson) {
    dRandSetSeed(3);
    auto game = seated("CP", flat({{8, 8, 1}}));
    Player& computer = *game->getPlayer(0);
    Player& person = *game->getPlayer(1);
    bool fetched = false;
    int step = 0;
    for (; step < 20 * 50 && person.getPoints() == 5; ++step) {
        game->update();
        fetched = fetched || computer.getRover()->getHeldItem() != nullptr;
    }
    EXPECT_TRUE(fetched) << "no item taken in " << step << " steps";
    EXPECT_LT(person.getPoints(), 5) << "the person still has every point after " << step << " steps";
    EXPECT_EQ(computer.getPoints(), 5);
}

// An armed mine lies a little ahead of the computer's nose and the item it wants lies beyond
// it, off to one side: turning for the item at speed swept the rover over the mine. Every
// level fetches the item with all its points.
TEST_F(ComputerMatch, AComputerGoesRoundAMineJustAheadToAnItemBeyondIt) {
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        for (float side : {-1.0f, 1.0f}) {
            dRandSetSeed(3);
            auto game = againstPerson(level);
            Player& computer = *game->getPlayer(0);
            placeBy(*game, 0, MineKind, 3.5f, 0)->arm();
            const Item* wanted = placeBy(*game, 0, BallKind, 9.0f, 3.0f * side);
            bool fetched = false;
            for (int step = 0; step < 3000 && !fetched; ++step) {
                game->update();
                fetched = computer.getRover()->getHeldItem() == wanted;
            }
            const std::string what = std::string(computerLevelName(level)) + (side < 0 ? " right" : " left");
            EXPECT_TRUE(fetched) << what;
            EXPECT_EQ(computer.getPoints(), 5) << what;
        }
    }
}

// Two armed mines lie on the computer's line, one just ahead of its nose and one a rover's
// length behind its tail, and the item it wants lies off to one side: every turn forwards
// sweeps the rover over the mine ahead, and the way back is short of the usual look. It stood
// on its brake between them for good; it must work its way out and fetch the item, with all
// its points.
TEST_F(ComputerMatch, AComputerBetweenTwoMinesOnItsLineWorksItsWayOut) {
    const struct {
        const char* rover;
        float ahead, behind;
    } cases[] = {
        {"data/rover_crawler.opt", 2.1f, 4.7f},
        {"data/rover_buggy.opt", 2.1f, 4.7f},
        {"data/rover_scout.opt", 2.2f, 4.4f},
    };
    for (const auto& c : cases) {
        dRandSetSeed(3);
        auto game = againstPerson(ComputerLevel::Normal, c.rover);
        Player& computer = *game->getPlayer(0);
        placeBy(*game, 0, MineKind, c.ahead, 0)->arm();
        placeBy(*game, 0, MineKind, -c.behind, 0)->arm();
        const Item* wanted = placeBy(*game, 0, BallKind, 0.5f, 7.0f);
        bool fetched = false;
        int step = 0;
        for (; step < 6000 && !fetched; ++step) {
            game->update();
            fetched = computer.getRover()->getHeldItem() == wanted;
        }
        EXPECT_TRUE(fetched) << c.rover << ": still without the item after " << step << " steps";
        EXPECT_EQ(computer.getPoints(), 5) << c.rover;
    }
}

// A lying mine lies on the computer's line with the ball it wants beyond it. A rover whose
// own mine, laid on level ground, can land on its chassis (the crawler) drives round the mine
// instead of taking it on the way; the scout lays one clear of itself and takes it.
TEST_F(ComputerMatch, ARoverThatCannotLayAMineClearOfItselfDrivesRoundLyingMines) {
    for (const auto& c : kMineRovers) {
        dRandSetSeed(3);
        auto game = againstPerson(ComputerLevel::Normal, c.rover);
        const Rover& rover = *game->getPlayer(0)->getRover();
        const Item* mine = placeBy(*game, 0, MineKind, 6.0f, -0.8f);
        const Item* wanted = placeBy(*game, 0, BallKind, 12.0f, 0);
        bool tookMine = false, fetched = false;
        for (int step = 0; step < 3000 && !fetched; ++step) {
            game->update();
            tookMine = tookMine || rover.getHeldItem() == mine;
            fetched = rover.getHeldItem() == wanted;
        }
        EXPECT_EQ(tookMine, !c.hurtByItsLevelMine) << c.rover;
        if (c.hurtByItsLevelMine) {
            EXPECT_TRUE(fetched) << c.rover;
        }
    }
}

// A beamer is handed to the computer with the idle person across the map, so it is used
// soon; a new item appears where the beamer was taken the moment it is used, and a rover on
// that spot takes it, whatever it is. The scout uses the beamer where it stands and takes what
// appears; the crawler (it takes no mines, and the new item may be one) first drives off.
TEST_F(ComputerMatch, ARoverThatTakesNoMinesUsesAnItemAwayFromWhereTheNextOneAppears) {
    for (const auto& c : kMineRovers) {
        dRandSetSeed(3);
        auto game = std::make_unique<Game>();
        game->setSeats({Seat{true, ComputerLevel::Normal}, Seat{false, ComputerLevel::Normal}}, 7);
        const char* const rovers[2] = {c.rover, "data/rover_scout.opt"};
        ::testing::internal::CaptureStdout();
        game->setup(2, gametest::flatLevel(dir, {{1, 8, 1}, {14, 8, 1}}, {}, "far.opt").c_str(), rovers, settings);
        ::testing::internal::GetCapturedStdout();
        const Rover& rover = *game->getPlayer(0)->getRover();
        const Item* beamer = onTopOf(*game, 0, BeamerKind);
        int step = 0;
        for (; step < 3000 && !beamer->isArmed(); ++step) game->update();
        ASSERT_TRUE(beamer->isArmed()) << c.rover << ": the beamer not used in " << step << " steps";
        const Vec3 at = rover.getPosition();
        const Vec3& spot = beamer->getSpawnPoint();
        const float off = std::hypot(at.x - spot.x, at.y - spot.y);
        bool tookNext = false;
        for (int k = 0; k < 100 && !tookNext; ++k) {
            game->update();
            tookNext = rover.hasItem() != 0;
        }
        if (c.hurtByItsLevelMine) {
            EXPECT_GE(off, computer::kNextItemClearance) << c.rover;
        } else {
            EXPECT_LT(off, computer::kNextItemClearance) << c.rover;
            EXPECT_TRUE(tookNext) << c.rover;
        }
    }
}

// The computer (the crawler: slow to get going backwards) starts nose to nose with the
// person's rover, held on its brake, and the item it wants lies behind its own tail. Turning
// for it, it runs into that rover and gets stuck; backing out the other way each time, it
// rocked on the spot and every second back-out drove it into the other rover again. It must
// get away and fetch the item, on either side.
TEST_F(ComputerMatch, AComputerStuckAgainstAnotherRoverBacksAwayFromIt) {
    for (float left : {-1.0f, 1.0f}) {
        dRandSetSeed(3);
        auto game = std::make_unique<Game>();
        game->setSeats({Seat{true, ComputerLevel::Normal}, Seat{false, ComputerLevel::Normal}}, 7);
        const char* const rovers[2] = {"data/rover_crawler.opt", "data/rover_scout.opt"};
        ::testing::internal::CaptureStdout();
        game->setup(2, gametest::flatLevel(dir, {{8, 8, 1}, {9, 8, 1}}, {}, "close.opt").c_str(), rovers, settings);
        ::testing::internal::GetCapturedStdout();
        game->getPlayer(1)->pressControl(Player::Brake, true);
        const Rover& rover = *game->getPlayer(0)->getRover();
        const Item* wanted = placeBy(*game, 0, BallKind, -8.0f, left);
        int step = 0;
        for (; step < 6000 && rover.getHeldItem() != wanted; ++step) game->update();
        EXPECT_EQ(rover.getHeldItem(), wanted)
            << "item " << left << " to the left: not fetched in " << step << " steps";
    }
}

// The idle person lets an aimed ball go at a hard computer from across the map, whatever the
// computer is doing then (each case a fresh match): from rest or head on, driving out of the
// ball's line is too slow, and the computer is hit unless it jumps the ball. It may be hit
// by one of the six (its jump is a chance, not a certainty).
TEST_F(ComputerMatch, AHardComputerMostlyGetsOutOfTheWayOfAnAimedBallFromAfar) {
    int hits = 0;
    std::string hitAfter;
    for (int launchAt : {40, 120, 200, 280, 360, 440}) {
        dRandSetSeed(3);
        auto game = againstPerson(ComputerLevel::Hard);
        Player& computer = *game->getPlayer(0);
        for (int step = 0; step < launchAt; ++step) game->update();
        Player& person = *game->getPlayer(1);
        const Item* ball = onTopOf(*game, 1, BallDirectKind);
        for (int step = 0; step < 100 && !person.getRover()->hasItem(); ++step) game->update();
        ASSERT_TRUE(person.getRover()->hasItem()) << launchAt;
        person.pressControl(Player::Action, true);
        game->update();
        person.pressControl(Player::Action, false);
        ASSERT_TRUE(ball->isArmed()) << launchAt;
        for (int step = 0; step < 400; ++step) game->update();
        if (computer.getPoints() < 5) {
            ++hits;
            hitAfter += " " + std::to_string(launchAt);
        }
    }
    EXPECT_LE(hits, 1) << "hit by the balls let go after" << hitAfter << " steps";
}

// A person sits under a raised shield with the only item just beyond it: whoever touches
// the shield loses a point. A hard computer keeps away from it instead of going round it to
// the item.
TEST_F(ComputerMatch, AHardComputerKeepsClearOfAShieldedOpponent) {
    dRandSetSeed(3);
    auto game = againstPerson(ComputerLevel::Hard);
    Player& computer = *game->getPlayer(0);
    Player& person = *game->getPlayer(1);
    const Vec3 from = computer.getRover()->getPosition();
    const Vec3 at = person.getRover()->getPosition();
    const float d = std::hypot(at.x - from.x, at.y - from.y);
    Item* item = createItem(BallKind, *game);
    game->adoptItem(item);
    game->addItem(item);
    const float x = at.x + (at.x - from.x) / d * 2.5f, y = at.y + (at.y - from.y) / d * 2.5f;
    item->place(x, y, 0.5f);
    item->setSpawnPoint(x, y, 0.5f);
    Item* shield = createItem(ShieldKind, *game);
    game->adoptItem(shield);
    shield->use(1);
    int step = 0;
    for (; step < 3000 && computer.getPoints() == 5; ++step) game->update();
    EXPECT_EQ(computer.getPoints(), 5) << "a point lost after " << step << " steps";
}

// The computer is handed a mine on flat ground, with the idle person far enough away for it
// to be let go at the map's edge. A mine is laid half a unit up, one unit behind the centre:
// the crawler's chassis reaches into that space (a level drop could land the mine on its own
// tail), so on flat ground, with no slope to lay it on, it keeps the mine for a long while;
// the scout is clear of it and lays its own. Nobody loses a point. The crawler's case ends
// before it lets the mine go on level ground after all (kMineGambleSteps): that drop lands on
// its tail now and then whatever it does, so the points after it tell nothing.
TEST_F(ComputerMatch, AComputerLaysAMineOnFlatGroundOnlyWhenItLandsClearOfItsOwnChassis) {
    const struct {
        const char* rover;
        bool lays;
        int after;  // steps watched after the first 3400 with the mine
    } cases[] = {
        {"data/rover_scout.opt", true, 500},
        {"data/rover_crawler.opt", false, computer::kMineGambleSteps - 3400 - 100},
    };
    for (const auto& c : cases) {
        dRandSetSeed(3);
        auto game = againstPerson(ComputerLevel::Normal, c.rover);
        Player& computer = *game->getPlayer(0);
        const Item* mine = onTopOf(*game, 0, MineKind);
        bool taken = false;
        for (int step = 0; step < 100 && !taken; ++step) {
            game->update();
            taken = computer.getRover()->getHeldItem() == mine && computer.getRover()->hasItem();
        }
        ASSERT_TRUE(taken) << c.rover;
        for (int step = 0; step < 3400 && !mine->isArmed(); ++step) game->update();
        EXPECT_EQ(mine->isArmed(), c.lays) << c.rover;
        for (int step = 0; step < c.after; ++step) game->update();
        EXPECT_EQ(computer.getPoints(), 5) << c.rover;
        EXPECT_EQ(game->getPlayer(1)->getPoints(), 5) << c.rover;
    }
}

// The same seeds give the same match, step for step; the computers' seed alone changes it.
TEST_F(ComputerMatch, TheSameSeedsPlayTheSameMatch) {
    auto play = [&](uint64_t seed) {
        dRandSetSeed(11);
        auto game = seated("CCC", "data/level_dunes.opt", seed);
        std::vector<float> trace;
        for (int step = 0; step < 1500; ++step) {
            game->update();
            if (step % 100 != 99) continue;
            for (int p = 0; p < 3; ++p) {
                const Vec3 at = game->getPlayer(p)->getRover()->getPosition();
                trace.insert(trace.end(), {at.x, at.y, at.z, float(game->getPlayer(p)->getPoints())});
            }
        }
        return trace;
    };
    const std::vector<float> first = play(5);
    EXPECT_EQ(play(5), first);
    EXPECT_NE(play(6), first);
}

}  // namespace
