// Controllers without SDL: the racing layout, the dead zone, what a release leaves held,
// and which player each controller belongs to as they come and go.
#include "app/PadSeats.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Beside PadEvent, where the comparisons of std::vector and GoogleTest's printer look.
static bool operator==(const PadEvent& a, const PadEvent& b) {
    // All four fields count, so an expected event must name the right cause as well as the right
    // control.
    return a.player == b.player && a.control == b.control && a.pressed == b.pressed && a.cause == b.cause;
}

static void PrintTo(const PadEvent& e, std::ostream* out) {
    *out << "{player " << e.player << ", control " << e.control << (e.pressed ? ", pressed" : ", released")
         << ", cause " << e.cause << "}";
}

namespace {

using P = PadControls;
using E = PadEvent;

// A PadSeats whose events are kept, for four humans unless a case says otherwise.
struct Seats {
    std::vector<PadEvent> events;
    // The listener captures this and appends to events, so a Seats must stay where it was built: a
    // copy's listener would still fill the original's list.
    PadSeats seats{[this](const PadEvent& e) { events.push_back(e); }};
    std::string console;

    // By default all four seats are human, so the first controller plugged in goes to player 0.
    explicit Seats(PadSeats::Humans humans = {true, true, true, true}) { seats.setHumans(humans); }
    void plug(int id, const std::string& name = "pad") {
        said([&] { seats.plug(id, name); });
    }
    void unplug(int id) {
        said([&] { seats.unplug(id); });
    }
    void setHumans(const PadSeats::Humans& humans) {
        said([&] { seats.setHumans(humans); });
    }
    // Collects whatever the action prints, so the tests can compare the messages about which
    // player got a controller.
    void said(const std::function<void()>& action) { console += testsupport::printedBy(action); }
    // Swapping empties the buffer, so each check sees only the events since the last take.
    std::vector<PadEvent> take() {
        std::vector<PadEvent> taken;
        taken.swap(events);
        return taken;
    }
};

// ---------------------------------------------------------------- layout

struct Input {
    bool isButton;
    int which;
    int value;  // a button: 1 down, 0 up; an axis: its value
};
Input button(int b, bool down) { return {true, b, down ? 1 : 0}; }
Input axis(int a, int value) { return {false, a, value}; }

void apply(PadSeats& seats, int id, const Input& in) {
    if (in.isButton) {
        seats.button(id, in.which, in.value != 0);
    } else {
        seats.axis(id, in.which, in.value);
    }
}

struct LayoutCase {
    const char* what;
    std::vector<Input> inputs;
    std::vector<PadEvent> expected;  // for player 0
};

// Presses start at 8000 and releases come below 6000, so 7999 does nothing from rest. Pressing or
// releasing an input whose control is already held by another input gives control -1, which the
// player does not feel. When a release ends a control that another input still holds, that control
// is sent again as pressed with the cause StillHeld.
TEST(PadControls, TheRacingLayoutWithItsDeadZone) {
    // clang-format off
    const LayoutCase cases[] = {
        {"right trigger drives forward",
         {axis(P::TriggerRight, 20000), axis(P::TriggerRight, 0)},
         {{0, P::Forward, true, E::Axis}, {0, P::Forward, false, E::Axis}}},
        {"left trigger drives backward", {axis(P::TriggerLeft, 32767)}, {{0, P::Backward, true, E::Axis}}},
        {"stick steers", {axis(P::LeftX, -32768), axis(P::LeftX, 0), axis(P::LeftX, 32767)},
         {{0, P::Left, true, E::Axis}, {0, P::Left, false, E::Axis}, {0, P::Right, true, E::Axis}}},
        {"d-pad steers", {button(P::DpadLeft, true), button(P::DpadLeft, false), button(P::DpadRight, true)},
         {{0, P::Left, true, E::Button}, {0, P::Left, false, E::Button}, {0, P::Right, true, E::Button}}},
        {"A uses the item", {button(P::ButtonA, true), button(P::ButtonA, false)},
         {{0, P::Item, true, E::Button}, {0, P::Item, false, E::Button}}},
        {"B jumps", {button(P::ButtonB, true)}, {{0, P::Jump, true, E::Button}}},
        {"X brakes", {button(P::ButtonX, true)}, {{0, P::Brake, true, E::Button}}},
        {"other buttons are buttons of no control",
         {button(P::ButtonStart, true), button(P::ButtonStart, false), button(P::ButtonY, true), button(P::DpadUp, true),
          button(P::ButtonRightShoulder, true), button(20, true)},
         {{0, -1, true, E::Button}, {0, -1, false, E::Button}, {0, -1, true, E::Button}, {0, -1, true, E::Button},
          {0, -1, true, E::Button}, {0, -1, true, E::Button}}},
        {"other axes do nothing", {axis(P::LeftY, -32768), axis(P::RightX, 32767), axis(P::RightY, 32767)}, {}},
        {"inside the dead zone nothing moves",
         {axis(P::LeftX, 7999), axis(P::LeftX, -7999), axis(P::TriggerRight, 7999)}, {}},
        // A stick resting at the edge must not flicker: out at 8000, back in only below 6000.
        {"stick hysteresis",
         {axis(P::LeftX, 8000), axis(P::LeftX, 6001), axis(P::LeftX, 7000), axis(P::LeftX, 6000), axis(P::LeftX, 7999)},
         {{0, P::Right, true, E::Axis}, {0, P::Right, false, E::Axis}}},
        {"trigger hysteresis",
         {axis(P::TriggerLeft, 8000), axis(P::TriggerLeft, 6001), axis(P::TriggerLeft, 6000)},
         {{0, P::Backward, true, E::Axis}, {0, P::Backward, false, E::Axis}}},
        // Steering is one command: the release goes first, else it would straighten the wheels.
        {"stick thrown from side to side", {axis(P::LeftX, 32767), axis(P::LeftX, -32768)},
         {{0, P::Right, true, E::Axis}, {0, P::Right, false, E::Axis}, {0, P::Left, true, E::Axis}}},
        {"d-pad and stick hold left together",
         {axis(P::LeftX, -20000), button(P::DpadLeft, true), button(P::DpadLeft, false), axis(P::LeftX, 0)},
         {{0, P::Left, true, E::Axis}, {0, -1, true, E::Button}, {0, -1, false, E::Button},
          {0, P::Left, false, E::Axis}}},
        {"letting go of one trigger leaves the other driving",
         {axis(P::TriggerRight, 32767), axis(P::TriggerLeft, 32767), axis(P::TriggerLeft, 0)},
         {{0, P::Forward, true, E::Axis}, {0, P::Backward, true, E::Axis}, {0, P::Backward, false, E::Axis},
          {0, P::Forward, true, E::StillHeld}}},
        {"brake let go while driving", {axis(P::TriggerRight, 32767), button(P::ButtonX, true), button(P::ButtonX, false)},
         {{0, P::Forward, true, E::Axis}, {0, P::Brake, true, E::Button}, {0, P::Brake, false, E::Button},
          {0, P::Forward, true, E::StillHeld}}},
        {"d-pad let go while the stick points the other way",
         {axis(P::LeftX, 32767), button(P::DpadLeft, true), button(P::DpadLeft, false)},
         {{0, P::Right, true, E::Axis}, {0, P::Left, true, E::Button}, {0, P::Left, false, E::Button},
          {0, P::Right, true, E::StillHeld}}},
        {"item and jump are not pressed again", {button(P::ButtonA, true), button(P::ButtonB, true), button(P::ButtonA, false)},
         {{0, P::Item, true, E::Button}, {0, P::Jump, true, E::Button}, {0, P::Item, false, E::Button}}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        // A fresh Seats for each case, so no held input leaks from one case to the next;
        // controller 7 is plugged first and goes to player 0.
        Seats s;
        s.plug(7);
        for (const Input& in : c.inputs) apply(s.seats, 7, in);
        EXPECT_EQ(s.take(), c.expected) << c.what;
    }
}

// ---------------------------------------------------------------- who has which controller

TEST(PadSeats, AControllerGoesToTheLowestHumanWithoutOne) {
    Seats s({true, false, true, true});  // player 1 is not a person
    // Controllers go in plug order to the lowest human seat still free: 10 to 0, 11 to 2, 12 to 3;
    // 13 finds none and waits.
    s.plug(10, "Pad A");
    s.plug(11, "Pad B");
    s.plug(12, "Pad C");
    s.plug(13, "Pad D");
    EXPECT_EQ(s.console,
              "controller for player 0: Pad A\ncontroller for player 2: Pad B\n"
              "controller for player 3: Pad C\n");
    EXPECT_EQ(s.seats.playerOf(10), 0);
    EXPECT_EQ(s.seats.playerOf(11), 2);
    EXPECT_EQ(s.seats.playerOf(13), -1) << "nobody left: it waits";
    EXPECT_EQ(s.seats.playerOf(99), -1);

    // A waiting controller's input gives no events at all.
    s.seats.button(13, P::ButtonA, true);
    s.seats.axis(13, P::TriggerRight, 32767);
    EXPECT_TRUE(s.take().empty()) << "a waiting controller reaches nobody";

    // Player 2's controller goes: the waiting one takes over, with its trigger let go.
    s.console.clear();
    // Player 2 holds the item before the unplug, so the unplug must send its release with the
    // cause Unplugged.
    s.seats.button(11, P::ButtonA, true);
    s.take();
    s.unplug(11);
    EXPECT_EQ(s.take(), (std::vector<PadEvent>{{2, P::Item, false, E::Unplugged}}));
    EXPECT_EQ(s.console, "controller for player 2: Pad D\n");
    // 13 pressed A and the trigger while it was waiting. The trigger's release sends nothing, and
    // A's release arrives as a button of no control.
    s.seats.axis(13, P::TriggerRight, 0);
    s.seats.button(13, P::ButtonA, false);
    EXPECT_EQ(s.take(), (std::vector<PadEvent>{{2, -1, false, E::Button}}))
        << "what it held while waiting is not the player's";

    // A line-up without player 2: its controller waits; with player 1 a person, it is theirs.
    s.console.clear();
    // Player 2 stops being human, so 13 goes back to waiting without a message. Once all four are
    // human again, 13 goes to player 1, the lowest seat free, since player 0 has 10.
    s.setHumans({true, false, false, true});
    EXPECT_EQ(s.seats.playerOf(13), -1);
    EXPECT_EQ(s.console, "");
    s.setHumans({true, true, true, true});
    EXPECT_EQ(s.seats.playerOf(13), 1);
    EXPECT_EQ(s.console, "controller for player 1: Pad D\n");
    s.console.clear();
    s.setHumans({true, true, true, true});
    EXPECT_EQ(s.console, "") << "the same line-up again changes nothing";
    // The three still plugged are 10, 12 and 13; 11 was unplugged.
    EXPECT_EQ(s.seats.controllerCount(), 3);
}

TEST(PadSeats, AnUnpluggedControllerReleasesWhatItHeldAndNothingElse) {
    Seats s({true, true, false, false});
    s.plug(1, "Pad A");
    s.plug(2, "Pad B");
    // Start is held as well, but as it maps to no control, the unplug releases only Forward, Left
    // and Jump, in that order.
    s.seats.axis(1, P::TriggerRight, 30000);
    s.seats.axis(1, P::LeftX, -30000);
    s.seats.button(1, P::ButtonB, true);
    s.seats.button(1, P::ButtonStart, true);
    s.take();
    s.console.clear();
    s.unplug(1);
    EXPECT_EQ(s.take(), (std::vector<PadEvent>{{0, P::Forward, false, E::Unplugged},
                                               {0, P::Left, false, E::Unplugged},
                                               {0, P::Jump, false, E::Unplugged}}));
    // No controller is waiting, so nobody takes over and nothing is printed.
    EXPECT_EQ(s.console, "");
    EXPECT_EQ(s.seats.playerOf(2), 1) << "the other player keeps theirs";
    // Unplugging an id that is already gone sends nothing.
    s.unplug(1);
    EXPECT_TRUE(s.take().empty());

    // Plugged in again, it is player 0's again: the lowest without one.
    s.plug(3, "Pad A");
    EXPECT_EQ(s.seats.playerOf(3), 0);
    EXPECT_EQ(s.console, "controller for player 0: Pad A\n");
}

// The listener may end the line-up while a controller's events are being told (a release
// after a match opens the menu): the rest of that batch reaches nobody.
TEST(PadSeats, EventsStopWhenTheListenerTakesThePlayerAway) {
    std::vector<PadEvent> events;
    bool takeAway = false;
    // The listener needs the very PadSeats it is given to, so the pointer is filled in after
    // construction.
    PadSeats* seats = nullptr;
    PadSeats s([&](const PadEvent& e) {
        events.push_back(e);
        if (takeAway) seats->setHumans({false, false, false, false});
    });
    seats = &s;
    // Swallows the message about the controller going to player 0.
    testsupport::printedBy([&] {
        s.setHumans({true, false, false, false});
        s.plug(5, "Pad");
    });
    s.axis(5, P::LeftX, 32767);
    events.clear();
    takeAway = true;
    // The listener removes every human while the release of Right is being told, so the press of
    // Left never arrives.
    s.axis(5, P::LeftX, -32768);  // a release of right, then a press of left
    EXPECT_EQ(events, (std::vector<PadEvent>{{0, P::Right, false, E::Axis}}));
    EXPECT_EQ(s.playerOf(5), -1);
}

}  // namespace
