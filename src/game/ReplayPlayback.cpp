/*
 * Plays a recorded match back by rebuilding its start and then feeding its ops in their recorded
 * order. setUp must run first: it seeds the physics library, sets the seats, builds the map and
 * rovers, copies each player's bindings and hands the match the playback's own frame clock.
 * playFrame then walks the op list from the cursor next, delivering keys and controls until it
 * reaches a frame op, which advances that clock by its recorded time and runs one update.
 * endsAsRecorded compares the match's state digest with the one stored at the recording's end.
 */
#include "game/ReplayPlayback.h"

#include "game/Game.h"
#include "game/MatchState.h"
#include "game/Player.h"

#include <ode/ode.h>

#include <vector>

ReplayPlayback::ReplayPlayback(Replay recorded) : replay(std::move(recorded)) {}

bool ReplayPlayback::setUp(Game& game, RenderSettings& settings) {
    const ReplayStart& start = replay.start;
    std::vector<Seat> seats;
    std::vector<const char*> roverFiles;
    for (const ReplayPlayerStart& player : start.players) {
        seats.push_back(player.seat);
        roverFiles.push_back(player.roverFile.c_str());
    }
    dRandSetSeed(static_cast<unsigned long>(start.physicsSeed));
    game.setSeats(seats, start.computerSeed);
    if (!game.setup(static_cast<int>(roverFiles.size()), start.levelFile.c_str(), roverFiles.data(), settings))
        return false;
    for (int i = 0; i < game.getPlayerCount(); ++i) {
        Player& player = *game.getPlayer(i);
        for (int k = 0; k < Player::kBindingCount; ++k)
            player.setBinding(k, start.players[static_cast<size_t>(i)].bindings[k]);
    }
    game.setRealtime(start.realtime);
    clock.resetTo(start.clock);
    // From here on the match reads time from this member clock, not the wall clock.
    game.setFrameClock(&clock);
    next = 0;
    return true;
}

int32_t ReplayPlayback::nextFrameTime() const {
    // Only looks ahead: next is left alone and nothing is delivered.
    for (size_t i = next; i < replay.ops.size(); ++i)
        if (replay.ops[i].kind == ReplayOp::Frame) return replay.ops[i].value;
    return -1;
}

bool ReplayPlayback::playFrame(Game& game) {
    while (next < replay.ops.size()) {
        // next moves before the op is handed over, so each op is delivered exactly once.
        const ReplayOp& op = replay.ops[next++];
        if (op.kind != ReplayOp::Frame) {
            deliver(game, op);
            continue;
        }
        clock.advance(op.value);
        game.update();
        return true;
    }
    // Reached when keys follow the last frame: they have been delivered, but no frame ran.
    return false;
}

// As the shell does: the match switches act on the release, then the key goes on to the
// players.
void ReplayPlayback::deliver(Game& game, const ReplayOp& op) {
    if (op.kind == ReplayOp::Control) {
        game.controlEvent(op.player, op.value, op.pressed);
        return;
    }
    const KeyEvent key = op.keyEvent();
    if (!op.pressed && !key.isSpecial()) {
        if (key.getChar() == 'b') game.toggleMusic();
        if (key.getChar() == 'v') game.toggleSounds();
    }
    game.keyEvent(key, op.pressed);
}

bool ReplayPlayback::endsAsRecorded(const Game& game) const {
    return matchStateDigest(matchState(game)) == replay.end.stateDigest;
}
