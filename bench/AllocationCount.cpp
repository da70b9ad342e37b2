#include "AllocationCount.h"

#include "game/StepMemory.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// operator new runs before main and on every thread: plain atomics only.
std::atomic<bool> counting{false};
pthread_t countedThread;
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_acquire) && pthread_equal(pthread_self(), countedThread))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = stepmemory::allocate(size)) return block;
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept {
    if (!stepmemory::release(p)) std::free(p);
}

}  // namespace

namespace bench {

long allocationsDuring(const std::function<void()>& work) {
    countedThread = pthread_self();
    const long before = allocations.load();
    counting.store(true, std::memory_order_release);
    work();
    counting.store(false, std::memory_order_release);
    return allocations.load() - before;
}

}  // namespace bench

// GCC cannot see that these new and delete belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
#pragma GCC diagnostic pop
