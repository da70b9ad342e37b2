// What the keys do in a running match: every key goes to every player (whose bindings pick
// the control it means), a game controller's control goes to the player it is seated with,
// and the shell's match switches ("b" music, "v" rover and item sounds, F7 display lists,
// F9 translucent dust; App.cpp calls them on release) act on the match here.
#include "game/Game.h"

#include "assets/ResourceCache.h"
#include "game/Player.h"
#include "items/Item.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

namespace {

// A disabled Sound ignores stop, so it is stopped first.
void silence(Sound& sound) {
    sound.stop();
    sound.enabled = false;
}

}  // namespace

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
