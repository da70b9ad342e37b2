// The game's global operator new and delete: a physics step's small blocks come from
// StepMemory's region, everything else from the C library's heap as before. Each one is
// noted for whoever counts the calling thread's allocations (the bench).
#include "game/StepMemory.h"

#ifndef ROVER_SANITIZER_HEAP

#include <cstdlib>
#include <new>

namespace {

void* heapAllocate(std::size_t size) {
    stepmemory::noteAllocation();
    if (void* block = stepmemory::allocate(size)) return block;
    for (;;) {
        if (void* block = std::malloc(size ? size : 1)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* heapAllocateOrNull(std::size_t size) noexcept {
    try {
        return heapAllocate(size);
    } catch (...) {
        return nullptr;
    }
}

void heapFree(void* block) noexcept {
    if (!stepmemory::release(block)) std::free(block);
}

}  // namespace

// GCC cannot see that these new and delete belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return heapAllocate(size); }
void* operator new[](std::size_t size) { return heapAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return heapAllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return heapAllocateOrNull(size); }
void operator delete(void* block) noexcept { heapFree(block); }
void operator delete[](void* block) noexcept { heapFree(block); }
void operator delete(void* block, std::size_t) noexcept { heapFree(block); }
void operator delete[](void* block, std::size_t) noexcept { heapFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { heapFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { heapFree(block); }
#pragma GCC diagnostic pop

#endif
