// The controller poll the idle callback makes on every call: with no controller plugged in
// (every game without one pays this), and with one whose stick moves at every poll (SDL's
// update, its events and the layout's rules for one axis).
#include "app/GameControllers.h"
#include "app/PadSeats.h"
#include "MicroSupport.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

void BM_ControllerPollNoController(benchmark::State& state) {
    int events = 0;
    PadSeats seats([&events](const PadEvent&) { ++events; });
    if (!startControllers(seats)) {
        state.SkipWithError("no game controller subsystem");
        return;
    }
    for (auto _ : state) pollControllers(seats);
    stopControllers(seats);
    benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_ControllerPollNoController)->Unit(benchmark::kMicrosecond);

void BM_ControllerPollStickMoving(benchmark::State& state) {
    int events = 0;
    PadSeats seats([&events](const PadEvent&) { ++events; });
    seats.setHumans({true, true, false, false});
    if (!startControllers(seats)) {
        state.SkipWithError("no game controller subsystem");
        return;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Bench Pad";
    SDL_Joystick* pad = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
    // Its console line stays out of the figures.
    microbench::inScratchQuietly([&seats] { pollControllers(seats); });
    Sint16 value = 0;
    for (auto _ : state) {
        value = value == 0 ? 32767 : 0;  // in and out of the dead zone: a press, a release
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, value);
        pollControllers(seats);
    }
    state.counters["events"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
    SDL_JoystickClose(pad);
    stopControllers(seats);
}
BENCHMARK(BM_ControllerPollStickMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
