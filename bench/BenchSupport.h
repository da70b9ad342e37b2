// A GL context for measurements that build GL objects (a hidden-away freeglut window).
#pragma once

namespace bench {

bool ensureGl();

}  // namespace bench
