// Counting the C++ heap allocations (every operator new: the game's containers and objects,
// the physics library's) that the calling thread makes while a piece of work runs. The C
// libraries below (the GL driver, X) allocate with malloc on their own account; they are
// not counted. The game's own operator new does the counting (StepMemory), so the bench
// allocates exactly as the game does; a sanitizer build has no bench for that reason.
#pragma once

#include <functional>

namespace bench {

long allocationsDuring(const std::function<void()>& work);

}  // namespace bench
