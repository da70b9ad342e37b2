// The racing layout and the dead zone: a controller's buttons and axes as held controls.
#include "app/PadControls.h"

namespace {

constexpr uint32_t bit(int control) { return 1u << control; }

// The buttons of the layout, by control; the triggers and the stick are read apart.
struct ButtonControl {
    PadControls::Button button;
    PadControls::Control control;
};
constexpr ButtonControl kButtons[] = {
    {PadControls::DpadLeft, PadControls::Left}, {PadControls::DpadRight, PadControls::Right},
    {PadControls::ButtonX, PadControls::Brake}, {PadControls::ButtonA, PadControls::Item},
    {PadControls::ButtonB, PadControls::Jump},
};

// Controls that drive the same thing of a rover: a release of one stops all of them.
constexpr uint32_t kDrive = bit(PadControls::Forward) | bit(PadControls::Backward) | bit(PadControls::Brake);
constexpr uint32_t kSteer = bit(PadControls::Left) | bit(PadControls::Right);

// -1, 0 or +1; a side is kept until the stick is back inside the release zone.
int stickSide(int side, int value) {
    if (value <= -PadControls::kStickPress) return -1;
    if (value >= PadControls::kStickPress) return +1;
    if (side < 0 && value < -PadControls::kStickRelease) return -1;
    if (side > 0 && value > PadControls::kStickRelease) return +1;
    return 0;
}

bool triggerPulled(bool pulled, int value) {
    return value >= PadControls::kTriggerPress || (pulled && value > PadControls::kTriggerRelease);
}

}  // namespace

void PadControls::button(int b, bool down) {
    if (b < 0 || b >= ButtonCount) return;
    if (down) {
        buttons |= 1u << b;
    } else {
        buttons &= ~(1u << b);
    }
}

void PadControls::axis(int a, int value) {
    switch (a) {
        case LeftX: stickX = stickSide(stickX, value); break;
        case TriggerLeft: leftTrigger = triggerPulled(leftTrigger, value); break;
        case TriggerRight: rightTrigger = triggerPulled(rightTrigger, value); break;
        default: break;
    }
}

uint32_t PadControls::held() const {
    uint32_t mask = 0;
    for (const ButtonControl& b : kButtons)
        if (isDown(b.button)) mask |= bit(b.control);
    if (stickX < 0) mask |= bit(Left);
    if (stickX > 0) mask |= bit(Right);
    if (rightTrigger) mask |= bit(Forward);
    if (leftTrigger) mask |= bit(Backward);
    return mask;
}

int PadControls::changes(uint32_t before, uint32_t after, Change out[kMaxChanges]) {
    int n = 0;
    const uint32_t released = before & ~after;
    const uint32_t pressed = after & ~before;
    uint32_t again = 0;
    if (released & kDrive) again |= after & kDrive & ~pressed;
    if (released & kSteer) again |= after & kSteer & ~pressed;
    for (int k = 0; k < ControlCount; ++k)
        if (released & bit(k)) out[n++] = {k, false, false};
    for (int k = 0; k < ControlCount; ++k)
        if ((pressed | again) & bit(k)) out[n++] = {k, true, (again & bit(k)) != 0};
    return n;
}
