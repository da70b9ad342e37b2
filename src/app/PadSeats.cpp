// Controllers given to players, and their buttons and axes turned into events for them.
// The listener may change the humans (a finished match opens a menu) while an event is
// being reported; it never plugs or unplugs, so a pad stays where it is meanwhile.
#include "app/PadSeats.h"

#include <cstdio>

void PadSeats::setHumans(const Humans& given) {
    humans = given;
    for (Pad& pad : pads) {
        if (pad.player >= 0 && !humans[static_cast<size_t>(pad.player)]) {
            pad.player = -1;
            pad.controls.clear();
        }
    }
    seatWaitingPads();
}

void PadSeats::plug(int id, const std::string& name) {
    if (find(id)) return;
    pads.push_back({id, name, -1, PadControls()});
    seatWaitingPads();
}

template <typename Change>
PadSeats::Pad* PadSeats::changeControls(int id, PadEvent::Cause cause, bool down, Change change) {
    Pad* pad = find(id);
    if (!pad) return nullptr;
    const uint32_t before = pad->controls.held();
    change(pad->controls);
    if (pad->player >= 0) report(*pad, before, cause, down);
    return pad;
}

void PadSeats::unplug(int id) {
    Pad* pad = changeControls(id, PadEvent::Unplugged, false, [](PadControls& controls) { controls.clear(); });
    if (!pad) return;
    pads.erase(pads.begin() + (pad - pads.data()));
    seatWaitingPads();
}

void PadSeats::button(int id, int button, bool down) {
    changeControls(id, PadEvent::Button, down, [&](PadControls& controls) { controls.button(button, down); });
}

void PadSeats::axis(int id, int axis, int value) {
    changeControls(id, PadEvent::Axis, false, [&](PadControls& controls) { controls.axis(axis, value); });
}

int PadSeats::playerOf(int id) const {
    for (const Pad& pad : pads)
        if (pad.id == id) return pad.player;
    return -1;
}

PadSeats::Pad* PadSeats::find(int id) {
    for (Pad& pad : pads)
        if (pad.id == id) return &pad;
    return nullptr;
}

bool PadSeats::hasPad(int player) const {
    for (const Pad& pad : pads)
        if (pad.player == player) return true;
    return false;
}

// Waiting pads in the order they came, to humans from the lowest number up.
void PadSeats::seatWaitingPads() {
    auto waiting = pads.begin();
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!humans[static_cast<size_t>(player)] || hasPad(player)) continue;
        while (waiting != pads.end() && waiting->player >= 0) ++waiting;
        if (waiting == pads.end()) return;
        waiting->player = player;
        waiting->controls.clear();
        std::printf("controller for player %d: %s\n", player, waiting->name.c_str());
    }
}

// A button that changed no control is still a press or release of its own.
void PadSeats::report(const Pad& pad, uint32_t before, PadEvent::Cause cause, bool down) {
    PadControls::Change changes[PadControls::kMaxChanges];
    const int n = PadControls::changes(before, pad.controls.held(), changes);
    if (n == 0 && cause == PadEvent::Button) listener({pad.player, -1, down, cause});
    for (int i = 0; i < n && pad.player >= 0; ++i) {
        const PadEvent::Cause why = changes[i].again ? PadEvent::StillHeld : cause;
        listener({pad.player, changes[i].control, changes[i].pressed, why});
    }
}
