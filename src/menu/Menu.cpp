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

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

const char* const kMapListFile = "data/maps.opt";
const char* const kRoverListFile = "data/rovers.opt";
// The same volume is set when the menu opens and when reopenMapSelect starts the music again, so
// both use this one value.
constexpr int kMusicVolume = 140;

// Indexed by TextureSlot: the order must stay title, map screen, rover screen, rover frame, player
// label, then numbers 1 to 4, since loadTextures reads entry t for each of the TextureCount (nine)
// slots.
const char* const kTextureFiles[] = {
    "data/title.tga",   "data/menuterrain.tga", "data/menurover.tga", "data/menuroverscreen.tga", "data/menuplayer.tga",
    "data/menuno1.tga", "data/menuno2.tga",     "data/menuno3.tga",   "data/menuno4.tga",
};

// A list that names nothing cannot be chosen from; the menu stays open for good.
void reportEmptyList(const OptionFile& list, const char* file, const char* what) {
    // A list with entries says nothing; only an empty one is reported.
    if (list.getEntryCount() > 0) return;
    std::printf("%s lists no %s: there is nothing to choose, so no match can start\n", file, what);
}

// An entry stored as a number is taken as a key code, any other entry as a single character.
KeyEvent currentKey(const OptionFile& controls) {
    if (controls.isInt()) return KeyEvent(static_cast<int32_t>(controls.getInt()));
    return KeyEvent(controls.getChar());
}

KeyEvent readKey(OptionFile& controls, const char* key) {
    controls.find(key);
    return currentKey(controls);
}

// A key the file does not hold matches nothing.
KeyEvent keyAt(OptionFile& controls, int position) {
    // Walks from the first entry: position 1 means first() and then one next(), so the second
    // entry of the file.
    bool there = controls.first();
    for (int i = 0; i < position && there; ++i) there = controls.next();
    return there ? currentKey(controls) : KeyEvent();
}

}  // namespace

// People always take the lowest places, so isComputer only compares a place with people; for
// example, in "1 player vs 3 computers" places 1 to 3 are computers.
const LineUp Menu::kLineUps[] = {
    {"2 players", 2, 0},
    {"1 player vs computer", 1, 1},
    {"1 player vs 3 computers", 1, 3},
    {"2 players vs 2 computers", 2, 2},
    {"3 players", 3, 0},
    {"4 players", 4, 0},
};
// Six line-ups; selectLineUp wraps modulo this count.
const int Menu::kLineUpCount = static_cast<int>(sizeof(kLineUps) / sizeof(kLineUps[0]));

Menu::Menu(RenderSettings& settings, FrameClock::ClockSource clockSource)
    : renderSettings(&settings), clock(clockSource) {
    // Reset first, so angle and the random seed below start from the menu's own clock.
    clock.reset();

    music.load("data/Kantorelle.mp3");
    music.playLooped();
    music.setVolume(kMusicVolume);
    timingPieceDone("menu music");

    mapList = std::make_unique<OptionFile>(kMapListFile);
    mapList->setReportMissing(true);
    reportEmptyList(*mapList, kMapListFile, "maps");

    // Only the default line-up's places are opened here; selectLineUp opens the others when a
    // larger line-up is chosen.
    for (int i = 0; i < playerCount; ++i) {
        openRoverList(i);
        buildPreviewRover(i);
        confirmed[i] = false;
    }
    // Every list reads the same file, so testing the first one is enough.
    reportEmptyList(*roverLists[0], kRoverListFile, "rovers");
    timingPieceDone("rover previews");

    for (int j = 0; j < playerCount; ++j) readMenuKeys(j);
    // selectLineUp reads keys only for places at or above this count, so the first two players'
    // keys are never read twice.
    keysRead = playerCount;
    chance.seed(static_cast<std::mt19937::result_type>(clock.getTime() ^ std::random_device{}()));

    // The cursor must be on the first map before its preview is built, since buildPreviewTerrain
    // uses the current entry.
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
    releaseTextures();
}

void Menu::releaseTextures() {
    for (unsigned int& texture : textures) {
        // Zeroing the slot lets setAside and then the destructor both call this without deleting a
        // texture twice.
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
    // Player 0 reads data/controls0.opt, player 2 reads data/controls2.opt.
    name[name.find('?')] = static_cast<char>('0' + player);
    OptionFile controls(name.c_str());
    menuKeys[player][LeftKey] = readKey(controls, "left");
    menuKeys[player][RightKey] = readKey(controls, "right");
    menuKeys[player][ActionKey] = readKey(controls, "action");
    if (player == 0) {
        // The line-up keys are the first two entries of player 0's file, whatever their names.
        lineUpKeys[0] = keyAt(controls, 0);
        lineUpKeys[1] = keyAt(controls, 1);
    }
}

void Menu::prefetchPictures() {
    prefetchTgaFiles(std::vector<std::string>(std::begin(kTextureFiles), std::end(kTextureFiles)));
}

// A picture that cannot be loaded stays 0 and is missing from its screen.
void Menu::loadTextures() {
    for (int t = 0; t < TextureCount; ++t) {
        if (!loadTgaTexture(kTextureFiles[t], textures[t])) std::printf("\n");
    }
}

void Menu::update() {
    // The title ignores presses until this reaches 0, which takes kCountdown (200) updates.
    if (countdown > 0) --countdown;
    clock.tick();
    // One degree per 100 clock units, wrapping at 360: at time 37250, 372 % 360 gives 12 degrees.
    angle = static_cast<float>((clock.getTime() / 100) % 360);
}

const char* Menu::getMapFile() const { return mapList->getString(); }

const char* Menu::getRoverFile(int player) const { return roverLists[player]->getString(); }

std::vector<Seat> Menu::getSeats() const {
    std::vector<Seat> seats(static_cast<size_t>(playerCount));
    for (int i = 0; i < playerCount; ++i) seats[static_cast<size_t>(i)].computer = isComputer(i);
    return seats;
}

// ---------------------------------------------------------------- keys

void Menu::keyEvent(const KeyEvent& event, bool pressed) {
    // A release never changes anything, on any screen.
    if (!pressed) return;
    switch (state) {
        case Title:
            if (countdown == 0) state = MapSelect;
            break;
        case MapSelect: mapScreenKey(event); break;
        case RoverSelect: roverScreenKey(event); break;
        // Any press on a finished menu stops the music again.
        case Finished: music.stop(); break;
    }
}

void Menu::controlEvent(int player, MenuKey key, bool pressed) {
    // Places outside the line-up and computer places are ignored.
    if (!pressed || player < 0 || player >= playerCount || isComputer(player)) return;
    switch (state) {
        case Title:
            if (countdown == 0) state = MapSelect;
            break;
        case MapSelect:
            chooseMap(key);
            // Computers draw their rovers at the moment the rover screen opens.
            if (state == RoverSelect) pickComputerRovers();
            break;
        case RoverSelect:
            chooseRover(player, key);
            finishWhenAllConfirmed();
            break;
        case Finished: music.stop(); break;
    }
}

// The first of the player's three keys that the event matches.
Menu::MenuKey Menu::keyOf(int player, const KeyEvent& event) const {
    // Checked in this order, so a key bound to both left and action counts as left.
    for (MenuKey key : {LeftKey, RightKey, ActionKey})
        if (menuKeys[player][key].matches(event)) return key;
    return OtherKey;
}

// The first two players and every person of the line-up are examined: two sharing a
// key both act on it.
void Menu::mapScreenKey(const KeyEvent& event) {
    // A line-up key is not consumed: if it is also a player's left or right, the map moves as
    // well.
    if (lineUpKeys[0].matches(event))
        selectLineUp(+1);
    else if (lineUpKeys[1].matches(event))
        selectLineUp(-1);
    // The first two places are always examined; a line-up of four people examines four.
    for (int i = 0; i < std::max(kPlayerCount, kLineUps[lineUp].people); ++i) chooseMap(keyOf(i, event));
    if (state == RoverSelect) pickComputerRovers();
}

void Menu::roverScreenKey(const KeyEvent& event) {
    // A computer's row that got a rover was confirmed by pickComputerRovers, so chooseRover
    // returns at once for it.
    for (int j = 0; j < playerCount; ++j) chooseRover(j, keyOf(j, event));
    finishWhenAllConfirmed();
}

void Menu::chooseMap(MenuKey key) {
    switch (key) {
        case LeftKey: selectMap(-1); break;
        case RightKey: selectMap(+1); break;
        case ActionKey:
            // With no maps the action key does nothing, and the menu stays on this screen.
            if (mapList->getEntryCount() > 0) state = RoverSelect;
            break;
        case OtherKey: break;
    }
}

// A confirmed player is no longer listened to.
void Menu::chooseRover(int player, MenuKey key) {
    if (confirmed[player]) return;
    switch (key) {
        case LeftKey: selectRover(player, -1); break;
        case RightKey: selectRover(player, +1); break;
        // With no rovers a press of action leaves the player unconfirmed.
        case ActionKey: confirmed[player] = roverLists[player]->getEntryCount() > 0; break;
        case OtherKey: break;
    }
}

void Menu::finishWhenAllConfirmed() {
    for (int j = 0; j < playerCount; ++j)
        if (!confirmed[j]) return;
    // Reached only when no place in the line-up is still unconfirmed.
    state = Finished;
    music.stop();
}

void Menu::setAside() {
    previewTerrain.reset();
    releaseTextures();
    setAsideForMatch = true;
}

void Menu::reopenMapSelect() {
    state = MapSelect;
    // All four places are unconfirmed, computers too; they draw again when the map is chosen anew.
    for (bool& done : confirmed) done = false;
    music.playLooped();
    music.setVolume(kMusicVolume);
    // Without a previous setAside the preview and pictures are still alive and are not rebuilt.
    if (!setAsideForMatch) return;
    setAsideForMatch = false;
    buildPreviewTerrain();
    loadTextures();
}

// ---------------------------------------------------------------- browsing

bool Menu::stepCursor(OptionFile& list, int step) {
    // At either end, the move fails and the cursor jumps to the other end; with an empty list both
    // calls fail and false tells the caller not to rebuild.
    if (step < 0) return list.previous() || list.last();
    return list.next() || list.first();
}

void Menu::selectMap(int step) {
    if (stepCursor(*mapList, step)) buildPreviewTerrain();
}

// Rover lists, previews and keys for the places a line-up adds; none of them goes when a
// smaller line-up is chosen again.
void Menu::selectLineUp(int step) {
    // Adding the count keeps the result non-negative: from line-up 0, step -1 gives (0 - 1 + 6) %
    // 6 = 5.
    lineUp = (lineUp + step + kLineUpCount) % kLineUpCount;
    playerCount = kLineUps[lineUp].people + kLineUps[lineUp].computers;
    for (int i = 0; i < playerCount; ++i) {
        // A list already open keeps its cursor, so a player's earlier choice survives a change of
        // line-up.
        if (roverLists[i]) continue;
        openRoverList(i);
        buildPreviewRover(i);
    }
    // keysRead only grows: choosing "3 players" reads place 2's keys from data/controls2.opt once.
    for (; keysRead < kLineUps[lineUp].people; ++keysRead) readMenuKeys(keysRead);
}

void Menu::pickComputerRovers() {
    for (int i = kLineUps[lineUp].people; i < playerCount; ++i) {
        OptionFile& list = *roverLists[i];
        if (list.getEntryCount() == 0) continue;
        // Each entry is equally likely; the cursor is then walked from the first entry to the
        // drawn one.
        const int pick = std::uniform_int_distribution<int>(0, list.getEntryCount() - 1)(chance);
        list.first();
        for (int k = 0; k < pick; ++k) list.next();
        buildPreviewRover(i);
        confirmed[i] = true;
    }
}

void Menu::selectRover(int player, int step) {
    if (stepCursor(*roverLists[player], step)) buildPreviewRover(player);
}

// The old preview goes before the new one is built, so only one is alive at a time.
void Menu::buildPreviewTerrain() {
    previewTerrain.reset();
    // With no maps the preview stays empty, and drawMapSelection skips the terrain.
    if (mapList->getEntryCount() == 0) return;
    previewTerrain = std::make_unique<Terrain>(mapList->getString(), *renderSettings);
}

void Menu::buildPreviewRover(int player) {
    previewRovers[player].reset();
    // An empty list leaves the player's preview empty.
    if (roverLists[player]->getEntryCount() == 0) return;
    previewRovers[player] = std::make_unique<Rover>(roverLists[player]->getString());
}
