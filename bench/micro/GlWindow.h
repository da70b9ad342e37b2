// A GL context for the micro-benchmarks that build GL objects (a small freeglut window).
#pragma once

namespace microbench {

bool ensureGl();

}  // namespace microbench
