// SDL's game controller events into PadSeats. A controller is opened when SDL reports it
// (or when it is found at the start, since mappings read after SDL started announce
// nothing) and known from then on by its joystick instance id, which SDL's button, axis and
// removal events carry.
#include "app/GameControllers.h"

#include "app/PadSeats.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr bool same(int ours, int sdls) { return ours == sdls; }

}  // namespace

static_assert(same(PadControls::ButtonA, SDL_CONTROLLER_BUTTON_A) &&
                  same(PadControls::ButtonX, SDL_CONTROLLER_BUTTON_X) &&
                  same(PadControls::ButtonB, SDL_CONTROLLER_BUTTON_B) &&
                  same(PadControls::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT) &&
                  same(PadControls::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
                  same(PadControls::ButtonCount, SDL_CONTROLLER_BUTTON_MAX),
              "PadControls numbers buttons as SDL does");
static_assert(same(PadControls::LeftX, SDL_CONTROLLER_AXIS_LEFTX) &&
                  same(PadControls::TriggerLeft, SDL_CONTROLLER_AXIS_TRIGGERLEFT) &&
                  same(PadControls::TriggerRight, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) &&
                  same(PadControls::AxisCount, SDL_CONTROLLER_AXIS_MAX),
              "PadControls numbers axes as SDL does");

namespace {

const char* const kMappingFile = "data/gamecontrollerdb.txt";

bool started = false;
std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> opened;

bool isOpen(SDL_JoystickID id) {
    for (const auto& entry : opened)
        if (entry.first == id) return true;
    return false;
}

// A file that is there but that SDL cannot read is said; one that is not there is fine.
void readMappingFile() {
    std::error_code error;
    if (!std::filesystem::exists(kMappingFile, error)) return;
    if (SDL_GameControllerAddMappingsFromFile(kMappingFile) < 0) std::printf("%s: %s\n", kMappingFile, SDL_GetError());
}

void open(int deviceIndex, PadSeats& seats) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || isOpen(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        const char* name = SDL_GameControllerNameForIndex(deviceIndex);
        std::printf("controller %s could not be opened: %s\n", name ? name : "", SDL_GetError());
        return;
    }
    opened.emplace_back(id, controller);
    const char* name = SDL_GameControllerName(controller);
    seats.plug(id, name ? name : "unnamed controller");
}

void close(SDL_JoystickID id, PadSeats& seats) {
    for (auto entry = opened.begin(); entry != opened.end(); ++entry) {
        if (entry->first != id) continue;
        seats.unplug(id);
        SDL_GameControllerClose(entry->second);
        opened.erase(entry);
        return;
    }
}

// A joystick without a mapping cannot be read as a controller; its player should know why.
void reportUnmapped(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex)) return;
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    std::printf("no controller mapping for %s (%s): add one to %s or SDL_GAMECONTROLLERCONFIG\n",
                name ? name : "a joystick", guid, kMappingFile);
}

// The subsystem's start: empty when it started, else SDL's reason (kept as text: SDL's
// error is the calling thread's own).
std::string startSubsystem(SubsystemStart start) {
    // SDL would otherwise turn Ctrl+C into an event nobody reads, and there is no SDL window
    // whose focus could decide whether controllers count.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if ((start ? start : &SDL_InitSubSystem)(SDL_INIT_GAMECONTROLLER) == 0) return "";
    const char* reason = SDL_GetError();
    return reason && *reason ? reason : "SDL gave no reason";
}

// The start begun by beginControllers, until startControllers takes it.
std::future<std::string>& pendingStart() {
    static std::future<std::string> start;
    return start;
}

// A program that ends before startControllers waits for the start and undoes it, so that no
// thread is inside SDL while the process ends.
void undoPendingStartAtExit() {
    if (!pendingStart().valid()) return;
    if (pendingStart().get().empty()) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace

void beginControllers(SubsystemStart start) {
    if (started || pendingStart().valid()) return;
    static const bool undoAtExit = std::atexit(undoPendingStartAtExit) == 0;
    (void)undoAtExit;
    pendingStart() = std::async(std::launch::async, startSubsystem, start);
}

bool startControllers(PadSeats& seats, SubsystemStart start) {
    if (started) return true;
    const std::string failure = pendingStart().valid() ? pendingStart().get() : startSubsystem(start);
    if (!failure.empty()) {
        std::printf("no game controllers: %s\n", failure.c_str());
        return false;
    }
    started = true;
    readMappingFile();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i, seats);
    return true;
}

void pollControllers(PadSeats& seats) {
    if (!started) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which, seats); break;
            case SDL_CONTROLLERDEVICEREMOVED: close(event.cdevice.which, seats); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                seats.button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION: seats.axis(event.caxis.which, event.caxis.axis, event.caxis.value); break;
            case SDL_JOYDEVICEADDED: reportUnmapped(event.jdevice.which); break;
            default: break;
        }
    }
}

void stopControllers(PadSeats& seats) {
    if (!started) return;
    while (!opened.empty()) close(opened.back().first, seats);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

bool controllersStarted() { return started; }
