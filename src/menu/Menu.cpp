// The menu's flow: what it builds when it opens, how presses move it from the title to
// the map and rover choices, and how browsing wraps round the lists. A release never
// changes anything.
#include "menu/Menu.h"

#include "config/OptionFile.h"
#include "gfx/RenderSettings.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include "app/StartupTiming.h"
#include "assets/Texture.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

namespace {

const char* const kMapListFile = "data/maps.opt";
const char* const kRoverListFile = "data/rovers.opt";
constexpr int kMusicVolume = 140;

const char* const kTextureFiles[] = {
    "data/title.tga",           "data/menuterrain.tga", "data/menurover.tga",
    "data/menuroverscreen.tga", "data/menuplayer.tga",  "data/menuno1.tga",
    "data/menuno2.tga",         "data/menuno3.tga",     "data/menuno4.tga",
};

// A list that names nothing cannot be chosen from; the menu stays open for good.
void reportEmptyList(const OptionFile& list, const char* file, const char* what) {
    if (list.getEntryCount() > 0) return;
    std::printf("%s lists no %s: there is nothing to choose, so no match can start\n", file, what);
}

KeyEvent readKey(OptionFile& controls, const char* key) {
    controls.find(key);
    if (controls.isInt()) return KeyEvent(static_cast<int32_t>(controls.getInt()));
    return KeyEvent(controls.getChar());
}

}  // namespace

Menu::Menu(RenderSettings& settings, FrameClock::ClockSource clockSource)
    : renderSettings(&settings), clock(clockSource) {
    clock.reset();

    music.load("data/Kantorelle.mp3");
    music.playLooped();
    music.setVolume(kMusicVolume);
    timingPieceDone("menu music");

    mapList = std::make_unique<OptionFile>(kMapListFile);
    mapList->setReportMissing(true);
    reportEmptyList(*mapList, kMapListFile, "maps");

    for (int i = 0; i < playerCount; ++i) {
        openRoverList(i);
        buildPreviewRover(i);
        confirmed[i] = false;
    }
    reportEmptyList(*roverLists[0], kRoverListFile, "rovers");
    timingPieceDone("rover previews");

    for (int j = 0; j < playerCount; ++j) readMenuKeys(j);

    mapList->first();
    buildPreviewTerrain();
    timingPieceDone("map preview");
    loadTextures();
    timingPieceDone("menu pictures");
}

Menu::~Menu() {
    music.stop();
    for (auto& rover : previewRovers) rover.reset();
    previewTerrain.reset();
    for (unsigned int& texture : textures) {
        if (texture != 0) glDeleteTextures(1, &texture);
        texture = 0;
    }
}

void Menu::openRoverList(int player) {
    roverLists[player] = std::make_unique<OptionFile>(kRoverListFile);
    roverLists[player]->setReportMissing(true);
    roverLists[player]->first();
}

void Menu::readMenuKeys(int player) {
    std::string name = "data/controls?.opt";
    name[name.find('?')] = static_cast<char>('0' + player);
    OptionFile controls(name.c_str());
    menuKeys[player][LeftKey] = readKey(controls, "left");
    menuKeys[player][RightKey] = readKey(controls, "right");
    menuKeys[player][ActionKey] = readKey(controls, "action");
}

// A picture that cannot be loaded stays 0 and is missing from its screen.
void Menu::loadTextures() {
    for (int t = 0; t < TextureCount; ++t) {
        if (!loadTgaTexture(kTextureFiles[t], textures[t])) std::printf("\n");
    }
}

void Menu::update() {
    if (countdown > 0) --countdown;
    clock.tick();
    angle = static_cast<float>((clock.getTime() / 100) % 360);
}

const char* Menu::getMapFile() const { return mapList->getString(); }

const char* Menu::getRoverFile(int player) const { return roverLists[player]->getString(); }

// ---------------------------------------------------------------- keys

void Menu::keyEvent(const KeyEvent& event, bool pressed) {
    if (!pressed) return;
    switch (state) {
        case Title:
            if (countdown == 0) state = MapSelect;
            break;
        case MapSelect: mapScreenKey(event); break;
        case RoverSelect: roverScreenKey(event); break;
        case Finished: music.stop(); break;
    }
}

// Every player is examined: two players sharing a key both act on it.
void Menu::mapScreenKey(const KeyEvent& event) {
    for (int i = 0; i < playerCount; ++i) {
        if (menuKeys[i][LeftKey].matches(event)) {
            selectMap(-1);
        } else if (menuKeys[i][RightKey].matches(event)) {
            selectMap(+1);
        } else if (menuKeys[i][ActionKey].matches(event) && mapList->getEntryCount() > 0) {
            state = RoverSelect;
        }
    }
}

void Menu::roverScreenKey(const KeyEvent& event) {
    state = Finished;
    for (int j = 0; j < playerCount; ++j) {
        if (!confirmed[j]) {
            if (menuKeys[j][LeftKey].matches(event)) {
                selectRover(j, -1);
            } else if (menuKeys[j][RightKey].matches(event)) {
                selectRover(j, +1);
            } else if (menuKeys[j][ActionKey].matches(event) && roverLists[j]->getEntryCount() > 0) {
                confirmed[j] = true;
            }
        }
        if (!confirmed[j]) state = RoverSelect;
    }
    if (state == Finished) music.stop();
}

void Menu::reopenMapSelect() {
    state = MapSelect;
    for (bool& done : confirmed) done = false;
    music.playLooped();
    music.setVolume(kMusicVolume);
}

// ---------------------------------------------------------------- browsing

bool Menu::stepCursor(OptionFile& list, int step) {
    if (step < 0) return list.previous() || list.last();
    return list.next() || list.first();
}

void Menu::selectMap(int step) {
    if (stepCursor(*mapList, step)) buildPreviewTerrain();
}

void Menu::selectRover(int player, int step) {
    if (stepCursor(*roverLists[player], step)) buildPreviewRover(player);
}

// The old preview goes before the new one is built, so only one is alive at a time.
void Menu::buildPreviewTerrain() {
    previewTerrain.reset();
    if (mapList->getEntryCount() == 0) return;
    previewTerrain = std::make_unique<Terrain>(mapList->getString(), *renderSettings);
}

void Menu::buildPreviewRover(int player) {
    previewRovers[player].reset();
    if (roverLists[player]->getEntryCount() == 0) return;
    previewRovers[player] = std::make_unique<Rover>(roverLists[player]->getString());
}
