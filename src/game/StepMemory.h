// The small C++ allocations of a physics step. The physics library's hash space makes about
// two hundred small blocks with the global operator new in every collision pass and frees
// them before it returns; from the C library's heap that costs about a tenth of the step.
// While a Scope is open on the game's thread, small blocks come from a fixed region of
// free lists by size instead: no system call, no lock, nothing given back. A block outlives
// its step without harm (an item made during a step is freed later like any other) and a
// block may be freed on any thread.
//
// The global operator new and delete of the game (StepMemoryNew.cpp) ask this first. Under
// AddressSanitizer the sanitizer keeps its own operators (it must see every block), and
// only the tests call this directly.
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVER_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ROVER_SANITIZER_HEAP 1
#endif

namespace stepmemory {

#ifdef ROVER_SANITIZER_HEAP
constexpr bool kServesOperatorNew = false;
#else
constexpr bool kServesOperatorNew = true;
#endif

// The largest block served from the region; larger ones go to the C library's heap.
constexpr std::size_t kLargestBlock = 1024;

// A block of at least `size` bytes, aligned as operator new's are, while a Scope is open on
// the calling thread and the region has room; otherwise nullptr (the caller takes the heap).
void* allocate(std::size_t size);

// Takes the block back if it came from allocate() and returns true; false for any other
// pointer (null included), which the caller frees itself.
bool release(void* block);

// How many blocks of the region are handed out and not yet released, and how many were
// handed out since the start. Read them on the thread that owns the region.
std::size_t blocksInUse();
std::size_t blocksServed();

// While set, every operator new of the game's on the calling thread adds one to *counter
// (the bench counts a step's and a frame's allocations); nullptr stops counting. Only the
// game's own operators count, so a sanitizer build counts nothing.
void countAllocationsInto(long* counter);
// Called by the game's operator new for each allocation.
void noteAllocation();

// Opens the region to the calling thread's small allocations for its lifetime. Only one
// thread ever uses the region: the first that opens a Scope. On any other thread a Scope
// changes nothing. Scopes may nest.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool opened;
};

}  // namespace stepmemory
