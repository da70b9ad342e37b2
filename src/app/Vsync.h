// Frame pacing: the shell asks the driver to swap with the display's refresh (swap interval
// 1), which spares the machine frames nobody sees and, without "realtime" in the detail
// file, keeps the classic steps per frame near their intended pace (frames of about 10 to
// 25 ms). Only possible where GLX offers a swap-control extension; elsewhere the game draws
// as fast as it can.
#pragma once

// True when `name` is one of the blank-separated names in `extensions`.
bool hasGlxExtension(const char* extensions, const char* name);

// Asks for swap interval 1 on the current window; false when no extension allows it.
bool requestVsync();
