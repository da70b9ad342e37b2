/*
 * Captures a match as a Replay. begin stores the start choices, reads every player's bindings and
 * empties the earlier ops; key, control and frame append only while recording is on. finish turns
 * recording off and fills the end with the winner, the draw flag, each player's points and the
 * state digest.
 */
#include "game/ReplayRecorder.h"

#include "game/Game.h"
#include "game/MatchState.h"
#include "game/Player.h"

#include <ctime>

void ReplayRecorder::begin(ReplayStart start, const Game& game) {
    replay.start = std::move(start);
    // The player list is trimmed or padded to the match's player count before the bindings are
    // written.
    replay.start.players.resize(static_cast<size_t>(game.getPlayerCount()));
    for (int i = 0; i < game.getPlayerCount(); ++i)
        for (int k = 0; k < Player::kBindingCount; ++k)
            replay.start.players[static_cast<size_t>(i)].bindings[k] = game.getPlayer(i)->getBinding(k);
    replay.ops.clear();
    replay.ops.reserve(kReservedOps);
    replay.end = ReplayEnd();
    recording = true;
}

const Replay& ReplayRecorder::finish(const Game& game) {
    recording = false;
    ReplayEnd& end = replay.end;
    end.winner = game.getWinner();
    end.drawn = game.isDraw();
    end.points.clear();
    for (int i = 0; i < game.getPlayerCount(); ++i) end.points.push_back(game.getPlayer(i)->getPoints());
    // This is the digest that playback's endsAsRecorded compares against.
    end.stateDigest = matchStateDigest(matchState(game));
    return replay;
}

std::string replayDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The formatted date is 19 characters plus its terminator, which fits in 32.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
