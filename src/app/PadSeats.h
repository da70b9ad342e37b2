// Which game controller is whose. Controllers go to the players a person plays (the
// humans): one plugged in is given to the lowest-numbered human without one, and the
// console says "controller for player %d: %s" with the controller's name. A controller with
// nobody to go to waits, nobody's and without effect, and is given to the first human left
// without one: a line-up with more people, or a player whose controller was unplugged.
// Controllers keep their players from one line-up to the next as long as those stay human.
//
// What a controller does reaches its player as PadEvents, in the order it happened: one
// per control pressed or released (PadControls), and for a button that changes none of the
// seven controls one event without a control, so that every button press and release is
// seen once. An unplugged controller releases every control it held; nothing else changes.
//
// Controllers are known by an id of the caller's (SDL's instance id); nothing here needs SDL.
#pragma once

#include "app/PadControls.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

struct PadEvent {
    enum Cause {
        Button,     // a button went down or up
        Axis,       // a stick or trigger left or entered its dead zone
        StillHeld,  // a control pressed again: one of its kind was let go (PadControls::changes)
        Unplugged,  // the controller is gone: what it held is released
    };
    int player;
    int control;  // PadControls::Control, or -1 for a button that is none of the seven
    bool pressed;
    Cause cause;
};

class PadSeats {
public:
    static constexpr int kMaxPlayers = 4;
    using Humans = std::array<bool, kMaxPlayers>;
    using Listener = std::function<void(const PadEvent&)>;

    explicit PadSeats(Listener listener) : listener(std::move(listener)) {}

    // The players a person plays now; controllers of players who are no longer among them
    // wait for a new one.
    void setHumans(const Humans& humans);
    void plug(int id, const std::string& name);
    void unplug(int id);
    void button(int id, int button, bool down);
    void axis(int id, int axis, int value);

    // -1 for a controller that waits or that is not plugged in.
    int playerOf(int id) const;
    int controllerCount() const { return static_cast<int>(pads.size()); }

private:
    struct Pad {
        int id;
        std::string name;
        int player;
        PadControls controls;
    };

    Pad* find(int id);
    void seatWaitingPads();
    bool hasPad(int player) const;
    // Sends the changes between the controls held before and now; `down` is a button's.
    void report(const Pad& pad, uint32_t before, PadEvent::Cause cause, bool down);
    // Applies change(controls) to the pad and reports it to the pad's player; null for a pad
    // that is not plugged in.
    template <typename Change>
    Pad* changeControls(int id, PadEvent::Cause cause, bool down, Change change);

    Listener listener;
    Humans humans{};
    std::vector<Pad> pads;  // in the order they were plugged in
};
