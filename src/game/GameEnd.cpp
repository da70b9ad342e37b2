// The end of a match: who won, a draw, and when the match is over. Player::hit calls
// checkWinner when a player's points run out; the shell asks isOver before it hands on a key.
#include "game/Game.h"

#include "app/FrameClock.h"
#include "game/Player.h"
#include "game/Tuning.h"

// A sole survivor is the winner and the match ends 5 s later; when nobody is left (the
// last two went out within those 5 s, or the one player of a match for one) it is a draw,
// ending 5 s after that last drop. Once over, the result stands: players who are out no
// longer call this, and hits on anybody change no points then (Player::hit).
void Game::checkWinner() {
    int out = 0;
    int survivor = -1;
    for (int i = 0; i < playerCount; ++i) {
        if (players[static_cast<size_t>(i)]->getPoints() == 0) {
            ++out;
        } else {
            survivor = i;
        }
    }
    const int32_t now = frameClock ? frameClock->getTime() : 0;
    if (out == playerCount) {
        if (winner >= 0) players[static_cast<size_t>(winner)]->clearWinner();
        winner = -1;
        drawn = true;
        endTime = now + tuning::kResultShownMs;
        return;
    }
    if (out != playerCount - 1 || survivor < 0) {
        winner = -1;
        return;
    }
    winner = survivor;
    players[static_cast<size_t>(survivor)]->setWinner();
    endTime = now + tuning::kResultShownMs;
}

bool Game::isOver() const { return (winner >= 0 || drawn) && frameClock && endTime < frameClock->getTime(); }
