// Counting the C++ heap allocations (every operator new: the game's containers and objects,
// the physics library's) that the calling thread makes while a piece of work runs. The C
// libraries below (the GL driver, X) allocate with malloc on their own account; they are
// not counted. The program replaces the global operator new for this, so there is one
// counter per process; it serves the blocks as the game's own operator new does (a physics
// step's small ones from StepMemory).
#pragma once

#include <functional>

namespace bench {

long allocationsDuring(const std::function<void()>& work);

}  // namespace bench
