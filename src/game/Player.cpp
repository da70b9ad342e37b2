// A player: key bindings by position, the rover they drive, the points and the HUD
// textures. The first player of a match loads the nine HUD images into the match's cache;
// every later player takes them from there.
#include "game/Player.h"

#include "app/ConsoleTexts.h"
#include "assets/ResourceCache.h"
#include "assets/Texture.h"
#include "game/Game.h"
#include "game/Tuning.h"
#include "rover/Rover.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The cache key or file name with its last digit replaced by j.
std::string withDigit(std::string text, size_t digitPosition, int j) {
    text[digitPosition] = static_cast<char>('0' + j);
    return text;
}

// Loads the file into texture (left at 0 when it fails) and enters it in the cache.
void loadIntoCache(ResourceCache& cache, const char* key, const char* file, GLuint& texture) {
    texture = 0;
    if (!loadTgaTexture(file, texture)) texture = 0;
    cache.addTexture(key, texture);
}

// The HUD's pictures: the frame, the game-over and winner overlays, then the gauge for 0 to
// 5 points.
const char* const kHudFiles[] = {"data/hud.tga",  "data/hudgameover.tga", "data/hudwinner.tga",
                                 "data/hud0.tga", "data/hud1.tga",        "data/hud2.tga",
                                 "data/hud3.tga", "data/hud4.tga",        "data/hud5.tga"};
constexpr int kFirstEnergyFile = 3;
static_assert(std::size(kHudFiles) == kFirstEnergyFile + Player::kEnergyImages,
              "one gauge picture per count of points");

}  // namespace

Player::Player(const char* roverFile, Game& match) : game(&match) {
    rover = std::make_unique<Rover>(roverFile, match);
    loadHudTextures();
}

Player::~Player() = default;

void Player::prefetchHudPictures() {
    prefetchTgaFiles(std::vector<std::string>(std::begin(kHudFiles), std::end(kHudFiles)));
}

void Player::loadHudTextures() {
    ResourceCache& cache = *game->getResourceCache();
    const std::string energyKey = "hudEnergyTexture0";
    const size_t keyDigit = energyKey.size() - 1;
    if (cache.hasTexture("hudTexture")) {
        hudTexture = cache.getTexture("hudTexture");
        hudGameOver = cache.getTexture("hudGameOver");
        hudWinner = cache.getTexture("hudWinner");
        for (int j = 0; j < kEnergyImages; ++j)
            energyTextures[j] = cache.getTexture(withDigit(energyKey, keyDigit, j).c_str());
        return;
    }
    loadIntoCache(cache, "hudTexture", kHudFiles[0], hudTexture);
    loadIntoCache(cache, "hudGameOver", kHudFiles[1], hudGameOver);
    loadIntoCache(cache, "hudWinner", kHudFiles[2], hudWinner);
    for (int j = 0; j < kEnergyImages; ++j)
        loadIntoCache(cache, withDigit(energyKey, keyDigit, j).c_str(), kHudFiles[kFirstEnergyFile + j],
                      energyTextures[j]);
}

// Entries beyond the seven controls are ignored.
void Player::setKeyCode(int binding, int32_t code) {
    if (binding < 0 || binding >= kBindingCount) return;
    bindings[binding] = KeyEvent(code);
}

void Player::setKeyChar(int binding, char character) {
    if (binding < 0 || binding >= kBindingCount) return;
    bindings[binding] = KeyEvent(character);
}

void Player::setBinding(int binding, const KeyEvent& key) {
    if (binding < 0 || binding >= kBindingCount) return;
    bindings[binding] = key;
}

// The first binding that matches decides; a player who is out ignores every key, so a
// command held when the points ran out stays.
void Player::keyEvent(const KeyEvent& event, bool pressed) {
    if (points == 0) return;
    for (int k = 0; k < kBindingCount; ++k) {
        if (!bindings[k].matches(event)) continue;
        control(static_cast<Control>(k), pressed);
        return;
    }
}

// Anything but a control is ignored, as an entry beyond the seven is.
void Player::pressControl(int binding, bool pressed) {
    if (points == 0 || binding < 0 || binding >= kBindingCount) return;
    control(static_cast<Control>(binding), pressed);
}

void Player::control(Control what, bool pressed) {
    switch (what) {
        case Forward: rover->accelerate(pressed); break;
        case Backward: rover->reverse(pressed); break;
        case Left: rover->steerLeft(pressed); break;
        case Right: rover->steerRight(pressed); break;
        case Brake: rover->brake(pressed); break;
        case Action: rover->useItem(pressed); break;
        case Jump: rover->jump(pressed); break;
    }
}

void Player::update() {
    iconSpin += 1;
    rover->update();
}

// A hit always kicks the rover. Points change only for a player who still has some, and
// only while the match is not over: its result stands from then on.
void Player::hit(int damage) {
    rover->explode(tuning::kHitForce);
    if (points == 0 || game->isOver()) return;
    const int remaining = points - damage;
    if (remaining > 0) {
        points = remaining;
        std::printf(console::kPointsLeft, number, points);
        return;
    }
    points = 0;
    game->checkWinner();
    announceGameOver();
}

// Names the sole survivor, or nobody when none is left; while two or more play on there
// is nothing to say.
void Player::announceGameOver() const {
    if (game->getWinner() >= 0) {
        std::printf(console::kWinner, game->getPlayer(game->getWinner())->getNumber());
    } else if (game->isDraw()) {
        std::printf(console::kDraw);
    }
}
