// One game controller seen as a player's seven controls (forward, backward, left, right,
// brake, item, jump: the positions of a controls file), on the layout racing games use:
//
//   right trigger   forward          A (bottom face button)   item (and the menu's action)
//   left trigger    backward         B (right face button)    jump
//   left stick or d-pad left/right   steer                    X (left face button)     brake
//
// A stick or trigger counts as pressed once it leaves the dead zone and as released once it
// is back well inside it (kStickPress, kStickRelease): a resting stick that trembles at the
// edge does not flicker a control on and off. Left is held while either the d-pad or the
// stick holds it; so is right.
//
// Buttons and axes are numbered as SDL numbers a game controller's (GameControllers.cpp
// checks that they agree); nothing here needs SDL.
#pragma once

#include <cstdint>

class PadControls {
public:
    enum Button {
        ButtonA,
        ButtonB,
        ButtonX,
        ButtonY,
        ButtonBack,
        ButtonGuide,
        ButtonStart,
        ButtonLeftStick,
        ButtonRightStick,
        ButtonLeftShoulder,
        ButtonRightShoulder,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
        ButtonCount = 21  // SDL's paddles, touchpad and the like: no control, still buttons
    };
    enum Axis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, AxisCount };

    // Control positions, as in a controls file.
    enum Control { Forward, Backward, Left, Right, Brake, Item, Jump, ControlCount };

    // Axis values as SDL gives them: sticks -32768 to 32767, triggers 0 to 32767.
    static constexpr int kStickPress = 8000;    // out of the dead zone: pressed
    static constexpr int kStickRelease = 6000;  // back inside this: released
    static constexpr int kTriggerPress = 8000;
    static constexpr int kTriggerRelease = 6000;

    void button(int button, bool down);
    void axis(int axis, int value);
    // Everything let go, as when the controller is new.
    void clear() { *this = PadControls(); }

    // Bit k set: control k held.
    uint32_t held() const;

    // The presses and releases that take a player from `before` to `after` (bit masks of
    // held controls), as control numbers with their pressed flag. Releases come first: a
    // release stops what its control drives, so a press must come after it. Then, since a
    // rover has one drive and one steering, a release that stopped them presses again the
    // controls of the same kind that are still held: letting go of the left trigger while
    // the right one is down drives forward again, as letting go of the d-pad while the
    // stick points the other way steers that way.
    struct Change {
        int control;
        bool pressed;
        bool again;  // pressed again because a control of its kind was let go
    };
    static constexpr int kMaxChanges = 2 * ControlCount;
    static int changes(uint32_t before, uint32_t after, Change out[kMaxChanges]);

private:
    bool isDown(Button b) const { return (buttons >> b) & 1u; }

    uint32_t buttons = 0;  // bit b: button b down
    int stickX = 0;        // -1 left, 0 centre, +1 right (with the dead zone's hysteresis)
    bool leftTrigger = false;
    bool rightTrigger = false;
};
