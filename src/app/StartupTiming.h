// Opt-in start-up timing for measurements (off by default). With the environment variable
// ROVER_RUMBLE_TIMING set to anything but "0", the game prints a console line at the first
// menu frame, when a match starts being built, and at that match's first frame:
//   timing: menu frame 81234.567 ms
//   timing: match start 81990.123 ms
//   timing: match frame 82210.456 ms
// The value is the system's monotonic clock (CLOCK_MONOTONIC) in milliseconds, so a
// launcher that reads the same clock just before starting the game gets the start-up time
// by subtraction. A frame counts once it is swapped and finished (glFinish).
//
// Between those, the pieces of a start say how long they took since the previous line, with
// a prefix of their own so that a reader of the stamps above never mistakes them:
//   timing piece: window and GL context 41.200 ms
// so a slow start can be taken apart without a profiler.
#pragma once

// Called after a piece of the start (window, extensions, sound, menu music, each texture and
// shader program by its file, the terrain's display list, ...): prints
// the time since the previous timing line, or since the process started for the first.
void timingPieceDone(const char* piece);

// Called by the shell as a match begins to be built (menu finished or direct start).
void timingMatchStarts();
// Called by the shell after every swap: prints for the run's first menu frame and for the
// first frame of each match.
void timingFrameShown(bool inMatch);
