// Records a match as it is played (Replay.h): the start once the match is set up, then every
// key and controller control the match is handed and every frame it runs, in order, and at
// the end the state it reached.
//
// Recording must cost the frame nothing: an op is eight bytes appended to a buffer that has
// room for a long match from the start and grows geometrically beyond it, so the steady
// state allocates nothing.
#pragma once

#include "game/Replay.h"

class Game;

class ReplayRecorder {
public:
    // Room reserved at the start: about ten minutes of frames with their keys.
    static constexpr size_t kReservedOps = 1 << 16;

    // The match is set up; `start` holds its choices and seeds, the bindings are read from
    // the match's players. A record under way is dropped.
    void begin(ReplayStart start, const Game& game);
    bool isRecording() const { return recording; }

    void key(const KeyEvent& event, bool pressed) {
        if (recording) replay.ops.push_back(ReplayOp::key(event, pressed));
    }
    void control(int player, int control, bool pressed) {
        if (recording) replay.ops.push_back(ReplayOp::control(player, control, pressed));
    }
    void frame(int32_t frameTimeMs) {
        if (recording) replay.ops.push_back(ReplayOp::frame(frameTimeMs));
    }

    // The match has ended (or is being left): its state is the record's end, and recording
    // stops. The record stays readable until the next begin.
    const Replay& finish(const Game& game);
    const Replay& getReplay() const { return replay; }

private:
    Replay replay;
    bool recording = false;
};

// Now, local time, as a replay's date: "YYYY-MM-DD HH:MM:SS".
std::string replayDateNow();
