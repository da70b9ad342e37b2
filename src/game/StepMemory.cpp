// Small blocks of a physics step from one fixed region. Every block carries its size class
// in the 16 bytes before it, so release() needs no size and a pointer of the region is told
// from any other by its address alone. The free lists belong to the thread that owns the
// region; a block released on another thread waits on a lock-free stack until that thread
// opens its next Scope.
#include "game/StepMemory.h"

#include <atomic>
#include <cstdint>

namespace stepmemory {

namespace {

// operator new's own alignment: every class and the header are a multiple of it.
constexpr std::size_t kAlignment = 16;
constexpr std::size_t kHeader = kAlignment;
constexpr std::size_t kClasses = kLargestBlock / kAlignment;
// A step of the fullest match holds a few kilobytes at once; the rest is room for blocks
// that outlive their step.
constexpr std::size_t kRegionBytes = 256 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

alignas(kAlignment) unsigned char region[kRegionBytes];
std::size_t regionUsed = 0;
FreeBlock* freeLists[kClasses] = {};
std::size_t inUse = 0;
std::size_t served = 0;
std::atomic<FreeBlock*> releasedElsewhere{nullptr};
std::atomic<bool> claimed{false};

thread_local bool owner = false;
thread_local long* allocationCounter = nullptr;
thread_local int openScopes = 0;

std::size_t& classOf(void* block) {
    return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(block) - kHeader);
}

bool inRegion(const void* block) {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const auto first = reinterpret_cast<std::uintptr_t>(region) + kHeader;
    return at >= first && at < reinterpret_cast<std::uintptr_t>(region) + kRegionBytes;
}

void pushFree(void* block) {
    auto* freed = static_cast<FreeBlock*>(block);
    FreeBlock*& list = freeLists[classOf(block)];
    freed->next = list;
    list = freed;
    --inUse;
}

void takeBackReleasedElsewhere() {
    FreeBlock* block = releasedElsewhere.exchange(nullptr, std::memory_order_acquire);
    while (block) {
        FreeBlock* next = block->next;
        pushFree(block);
        block = next;
    }
}

}  // namespace

void* allocate(std::size_t size) {
    if (openScopes == 0 || size > kLargestBlock) return nullptr;
    const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kAlignment;
    FreeBlock*& list = freeLists[sizeClass];
    void* block = list;
    if (block) {
        list = list->next;
    } else {
        const std::size_t footprint = kHeader + (sizeClass + 1) * kAlignment;
        if (kRegionBytes - regionUsed < footprint) return nullptr;
        block = region + regionUsed + kHeader;
        regionUsed += footprint;
        classOf(block) = sizeClass;
    }
    ++inUse;
    ++served;
    return block;
}

bool release(void* block) {
    if (!inRegion(block)) return false;
    if (owner) {
        pushFree(block);
        return true;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = releasedElsewhere.load(std::memory_order_relaxed);
    while (!releasedElsewhere.compare_exchange_weak(freed->next, freed, std::memory_order_release,
                                                    std::memory_order_relaxed)) {}
    return true;
}

std::size_t blocksInUse() {
    if (owner) takeBackReleasedElsewhere();
    return inUse;
}

std::size_t blocksServed() { return served; }

void countAllocationsInto(long* counter) { allocationCounter = counter; }

void noteAllocation() {
    if (allocationCounter) ++*allocationCounter;
}

Scope::Scope() : opened(false) {
    bool unclaimed = false;
    if (!owner && claimed.compare_exchange_strong(unclaimed, true)) owner = true;
    if (!owner) return;
    opened = true;
    if (openScopes++ == 0) takeBackReleasedElsewhere();
}

Scope::~Scope() {
    if (opened) --openScopes;
}

}  // namespace stepmemory
