// Plays a replay (Replay.h) into a match: the match is set up as the recorded one was (the
// physics library's seed, the seats and the computers' seed, the map and rovers, the
// controls as they were bound, the step pacing and the clock), then each recorded frame
// hands it the keys and controls that came before that frame, in order, and runs the frame
// with its recorded time on a clock of the playback's own. The wall clock plays no part, so
// the match comes out as recorded, bit for bit, on the same build.
//
// The sound switches ("b" music, "v" sounds) act on their recorded releases as they did in
// the match, so it sounds as it did; the drawing switches are the viewer's.
#pragma once

#include "app/FrameClock.h"
#include "game/Replay.h"

class Game;
class RenderSettings;

class ReplayPlayback {
public:
    explicit ReplayPlayback(Replay replay);

    // False when the set-up refuses the map (said on the console by the match).
    bool setUp(Game& game, RenderSettings& settings);

    // The keys and controls up to the next frame, then that frame. False once the record
    // is through (keys after the last frame are handed over by that call).
    bool playFrame(Game& game);
    bool isThrough() const { return next >= replay.ops.size(); }
    // The recorded length of the frame that playFrame runs next; -1 when none is left.
    int32_t nextFrameTime() const;

    // The match's state equals the recorded end.
    bool endsAsRecorded(const Game& game) const;
    const Replay& getReplay() const { return replay; }
    FrameClock& getClock() { return clock; }

private:
    void deliver(Game& game, const ReplayOp& op);

    Replay replay;
    size_t next = 0;
    FrameClock clock;
};
