// Game controllers through SDL2's game controller subsystem and nothing else of SDL: the
// toolkit keeps the window and the keyboard. The shell polls it from the idle callback;
// controllers plugged in and out, their buttons, sticks and triggers go to PadSeats.
//
// Mappings: SDL knows the common controllers by itself. data/gamecontrollerdb.txt, when
// present, adds more (SDL's own format: one controller a line, with its "platform:Linux,"
// field), and so does the environment variable SDL_GAMECONTROLLERCONFIG (the same lines
// without the platform field, read by SDL), whose lines win over the file's.
//
// A joystick SDL has no mapping for is named on the console once, when it comes. When SDL
// cannot start the subsystem, the console says so in one line and the game goes on with
// the keyboard alone; without controllers nothing is said at all.
#pragma once

#include <cstdint>

class PadSeats;

// SDL_InitSubSystem's shape, so that a check can make the start fail.
using SubsystemStart = int (*)(uint32_t flags);

// Begins the subsystem's start on a thread of its own (SDL may spend a while looking for a
// session bus), so that it overlaps whatever the caller does next. The next startControllers
// waits for it and takes its result instead of starting the subsystem itself, whatever
// start it is given. Nothing when started or already begun.
void beginControllers(SubsystemStart start = nullptr);
// Starts the subsystem (or takes the start begun), reads the extra mappings and plugs the
// controllers already there into `seats`. False (and one console line) when SDL cannot start it.
bool startControllers(PadSeats& seats, SubsystemStart start = nullptr);
// What happened since the last poll, handed to `seats`; nothing when not started.
void pollControllers(PadSeats& seats);
// Every controller unplugged and closed, the subsystem stopped (for checks: the game ends
// with exit() and leaves this to the end of the process).
void stopControllers(PadSeats& seats);
bool controllersStarted();
