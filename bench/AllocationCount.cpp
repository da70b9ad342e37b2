/*
 * Runs the work with the game's allocation counter pointed at a local tally, then detaches it.
 */
#include "AllocationCount.h"

#include "game/StepMemory.h"

namespace bench {

long allocationsDuring(const std::function<void()>& work) {
    long count = 0;
    stepmemory::countAllocationsInto(&count);
    work();
    stepmemory::countAllocationsInto(nullptr);
    return count;
}

}  // namespace bench
