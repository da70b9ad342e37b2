// A physics step's small blocks come from StepMemory's region: inside a Scope only, sized
// and aligned as operator new's, never overlapping, used again once released (from any
// thread), and a full region or a large block leaves the caller to the heap. The match's
// own step takes its blocks from there through the game's operator new.
#include "game/StepMemory.h"

#include "GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 16 == 0; }

TEST(StepMemory, ServesSmallBlocksOnlyInsideAScope) {
    EXPECT_EQ(stepmemory::allocate(16), nullptr) << "no scope open";
    const stepmemory::Scope scope;
    struct Case {
        std::size_t size;
        bool served;
    };
    for (const Case c :
         {Case{0, true}, Case{1, true}, Case{15, true}, Case{16, true}, Case{17, true}, Case{200, true},
          Case{stepmemory::kLargestBlock, true}, Case{stepmemory::kLargestBlock + 1, false}, Case{1 << 20, false}}) {
        void* block = stepmemory::allocate(c.size);
        EXPECT_EQ(block != nullptr, c.served) << c.size;
        if (!block) continue;
        EXPECT_TRUE(aligned(block)) << c.size;
        EXPECT_TRUE(stepmemory::release(block)) << c.size;
    }
    { const stepmemory::Scope nested; }
    void* afterNested = stepmemory::allocate(16);
    EXPECT_NE(afterNested, nullptr) << "closing a nested scope keeps the outer one open";
    stepmemory::release(afterNested);
}

// Each block filled to its full size with its own byte: a block that reached into its
// neighbour, or a header written over, shows as a wrong byte.
TEST(StepMemory, BlocksOfEverySizeKeepTheirBytes) {
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    blocks.reserve(60);
    const stepmemory::Scope scope;
    for (std::size_t size : {1u, 8u, 16u, 17u, 31u, 32u, 48u, 100u, 512u, 1000u, 1024u})
        for (int copy = 0; copy < 5; ++copy) {
            auto* block = static_cast<unsigned char*>(stepmemory::allocate(size));
            ASSERT_NE(block, nullptr) << size;
            blocks.emplace_back(block, size);
        }
    for (size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i].first, int(i + 1), blocks[i].second);
    // Releasing every other one and taking blocks again must not touch the others.
    for (size_t i = 0; i < blocks.size(); i += 2) ASSERT_TRUE(stepmemory::release(blocks[i].first));
    for (size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i].first = static_cast<unsigned char*>(stepmemory::allocate(blocks[i].second));
        ASSERT_NE(blocks[i].first, nullptr);
        std::memset(blocks[i].first, int(i + 1), blocks[i].second);
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t b = 0; b < blocks[i].second; ++b)
            ASSERT_EQ(blocks[i].first[b], static_cast<unsigned char>(i + 1)) << "block " << i << " byte " << b;
    for (const auto& [block, size] : blocks) stepmemory::release(block);
}

// Ten thousand steps' worth of the hash space's pattern (a couple of hundred small blocks
// made and freed) fit in the region only if released blocks are used again.
// The tests' own containers are made before a scope opens: the game's operator new would
// serve them from the region too.
TEST(StepMemory, ReleasedBlocksAreUsedAgainSoStepsNeverRunOut) {
    std::vector<void*> blocks;
    blocks.reserve(200);
    const stepmemory::Scope scope;
    const std::size_t inUse = stepmemory::blocksInUse();
    for (int step = 0; step < 10000; ++step) {
        for (std::size_t k = 0; k < 200; ++k) {
            void* block = stepmemory::allocate(24 + (k % 4) * 40);
            ASSERT_NE(block, nullptr) << "step " << step;
            blocks.push_back(block);
        }
        for (void* block : blocks) stepmemory::release(block);
        blocks.clear();
    }
    EXPECT_EQ(stepmemory::blocksInUse(), inUse);
}

TEST(StepMemory, PointersFromElsewhereAreLeftToTheirOwner) {
    int onStack = 0;
    void* fromHeap = std::malloc(32);
    for (void* block : {static_cast<void*>(nullptr), static_cast<void*>(&onStack), fromHeap})
        EXPECT_FALSE(stepmemory::release(block)) << block;
    std::free(fromHeap);
}

TEST(StepMemory, BlocksReleasedOnAnotherThreadComeBackAtTheNextScope) {
    std::size_t before = 0;
    std::vector<void*> blocks;
    blocks.reserve(50);
    {
        const stepmemory::Scope scope;
        before = stepmemory::blocksInUse();
        for (int k = 0; k < 50; ++k) blocks.push_back(stepmemory::allocate(40));
        ASSERT_EQ(stepmemory::blocksInUse(), before + 50);
    }
    bool takenBack = true;
    void* servedThere = nullptr;
    std::thread other([&] {
        const stepmemory::Scope notTheOwner;
        servedThere = stepmemory::allocate(40);
        for (void* block : blocks) takenBack = stepmemory::release(block) && takenBack;
    });
    other.join();
    EXPECT_EQ(servedThere, nullptr) << "only the region's own thread is served";
    EXPECT_TRUE(takenBack);
    // The next scope takes them back: the same blocks are served again.
    std::vector<void*> again;
    again.reserve(50);
    const stepmemory::Scope next;
    for (int k = 0; k < 50; ++k) again.push_back(stepmemory::allocate(40));
    std::sort(blocks.begin(), blocks.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, blocks);
    for (void* block : again) stepmemory::release(block);
    EXPECT_EQ(stepmemory::blocksInUse(), before);
}

// Run in a child process: a region filled to the end stays so for the rest of the process.
TEST(StepMemory, AFullRegionLeavesTheRestToTheHeap) {
    EXPECT_EXIT(
        {
            std::vector<void*> blocks;
            blocks.reserve(1024);
            const stepmemory::Scope scope;
            while (void* block = stepmemory::allocate(stepmemory::kLargestBlock)) blocks.push_back(block);
            std::size_t tail = 0;  // what is left is too short for a large block
            while (stepmemory::allocate(1)) ++tail;
            const bool someServed = blocks.size() > 10 && tail < stepmemory::kLargestBlock / 16;
            stepmemory::release(blocks.back());
            const bool usedAgain = stepmemory::allocate(stepmemory::kLargestBlock) == blocks.back();
            std::exit(someServed && usedAgain ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Kept out of the optimiser's reach, so that a new and its delete are not folded away.
int* volatile keptInt = nullptr;
char* volatile keptChars = nullptr;

// The bench's allocation figures: every operator new of the counted thread, no other's.
TEST(StepMemory, CountsTheOperatorNewCallsOfTheCountingThreadOnly) {
    if (!stepmemory::kServesOperatorNew) GTEST_SKIP() << "the sanitizer's operator new is in use";
    std::atomic<int> stage{0};
    std::thread other([&] {
        while (stage.load() == 0) std::this_thread::yield();
        keptInt = new int(2);
        delete keptInt;
        stage = 2;
    });
    long count = 0;
    stepmemory::countAllocationsInto(&count);
    keptInt = new int(1);
    delete keptInt;
    keptChars = new char[3000];  // larger than the region's blocks: counted all the same
    delete[] keptChars;
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
    stepmemory::countAllocationsInto(nullptr);
    keptInt = new int(3);
    delete keptInt;
    other.join();
    EXPECT_EQ(count, 2);
}

class StepMemoryMatch : public gametest::GameFixture {};

// The physics library's hash space allocates with the global operator new in every
// collision pass; in a match those blocks come from the region and all go back to it.
TEST_F(StepMemoryMatch, AMatchStepTakesItsSmallBlocksFromTheRegionAndGivesThemBack) {
    if (!stepmemory::kServesOperatorNew) GTEST_SKIP() << "the sanitizer's operator new is in use";
    auto game = setUp(2, gametest::flatLevel(dir, {{4, 8, 0}, {12, 8, 0}}, {{6, 8, 0}, {8, 8, 0}, {10, 8, 0}}));
    ASSERT_TRUE(game);
    game->update();
    const std::size_t inUse = stepmemory::blocksInUse();
    const std::size_t served = stepmemory::blocksServed();
    constexpr int kSteps = 50;
    for (int i = 0; i < kSteps; ++i) game->update();  // at least one step each
    EXPECT_GE(stepmemory::blocksServed() - served, std::size_t{kSteps} * 5);
    EXPECT_EQ(stepmemory::blocksInUse(), inUse);
}

}  // namespace
