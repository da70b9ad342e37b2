// What a running match does besides simulating: one view per person at the keyboard (or
// per computer when nobody is), the keys handed to every player, the four match switches
// and the end of a match. Every view draws the whole scene under the chase camera of the
// player it follows, so with n views everything is drawn n times.
#include "game/Game.h"

#include "app/FrameClock.h"
#include "assets/ResourceCache.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "items/Item.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>

namespace {

constexpr int32_t kWinnerShownMs = 5000;
constexpr float kCameraInset = 10;
constexpr float kCameraHeight = 22;

}  // namespace

// --- Drawing ----------------------------------------------------------------------------

namespace {

// The camera stands 10 units inside the terrain's low-y edge at height 22, level with its
// rover in x, and looks at the rover.
void setViewCamera(const Game& game, int p) {
    const Vec3 rover = game.getPlayer(p)->getRover()->getPosition();
    const float size = game.getTerrain() ? game.getTerrain()->getSize() : 0;
    const float center[3] = {rover.x, rover.y, rover.z};
    const float eye[3] = {rover.x, kCameraInset - size / 2, kCameraHeight};
    const float up[3] = {0, 1, 0};
    game.getRenderSettings()->setCamera(eye, center, up);
}

void drawView(const Game& game, int view, int p) {
    RenderSettings& settings = *game.getRenderSettings();
    const int count = game.getPlayerCount();
    game.setUpView(view);
    if (game.getTerrain()) game.getTerrain()->draw();
    for (int i = 0; i < count; ++i) game.getPlayer(i)->getRover()->draw();
    for (int i = 0; i < game.getItemCount(); ++i) game.getItem(i)->draw();
    if (game.getParticles()) game.getParticles()->draw();
    game.getPlayer(p)->drawHud(settings.getViewportWidth(), settings.getViewportHeight());
}

// A disabled Sound ignores stop, so it is stopped first.
void silence(Sound& sound) {
    sound.stop();
    sound.enabled = false;
}

}  // namespace

// Every rover's headlight is placed under this view's camera, so the lights stand where
// the rovers are in the world whichever view is drawn.
void Game::setUpView(int view) const {
    renderSettings->setViewport(view);
    setViewCamera(*this, getViewPlayer(view));
    for (int i = 0; i < playerCount; ++i) players[static_cast<size_t>(i)]->getRover()->updateHeadlight();
}

void Game::draw() {
    if (!renderSettings) return;
    glPushMatrix();
    for (int view = 0; view < getViewCount(); ++view) drawView(*this, view, getViewPlayer(view));
    glPopMatrix();
}

// --- Keys and switches ------------------------------------------------------------------

void Game::keyEvent(const KeyEvent& event, bool pressed) {
    for (const auto& player : players) player->keyEvent(event, pressed);
}

void Game::controlEvent(int player, int control, bool pressed) {
    if (player < 0 || player >= playerCount || !players[static_cast<size_t>(player)]) return;
    players[static_cast<size_t>(player)]->pressControl(control, pressed);
}

void Game::toggleMusic() {
    if (musicOn) {
        music.stop();
    } else {
        music.play();
        music.setVolume(100);
    }
    musicOn = !musicOn;
}

// Every item ever made follows the switch, held and spent ones too, so an item taken
// while sounds were off is heard again once they are back. Switched on again, only the
// engines start; items play when they next have something to play.
void Game::toggleSounds() {
    const bool on = !soundsOn;
    for (const auto& player : players) {
        Rover& rover = *player->getRover();
        if (on) {
            rover.getEngineSound().enabled = true;
            rover.getCrashSound().enabled = true;
            rover.startEngineSound();
        } else {
            silence(rover.getEngineSound());
            silence(rover.getCrashSound());
        }
    }
    for (const auto& item : ownedItems) item->switchSounds(on);
    soundsOn = on;
}

void Game::toggleDisplayLists() {
    displayLists = !displayLists;
    if (resourceCache) resourceCache->setUseDisplayLists(displayLists ? 1 : 0);
    if (terrain) terrain->setUseDisplayList(displayLists ? 1 : 0);
}

void Game::toggleParticles() {
    if (particles) particles->toggleTranslucency();
}

// --- The end of a match -----------------------------------------------------------------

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
        endTime = now + kWinnerShownMs;
        return;
    }
    if (out != playerCount - 1 || survivor < 0) {
        winner = -1;
        return;
    }
    winner = survivor;
    players[static_cast<size_t>(survivor)]->setWinner();
    endTime = now + kWinnerShownMs;
}

bool Game::isOver() const {
    return (winner >= 0 || drawn) && frameClock && endTime < frameClock->getTime();
}
