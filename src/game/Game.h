// One match: the physics world and its top-level hash space, the terrain, one player (with
// its rover) per participant, the items in play, the dust particles, a resource cache and
// the music loop. Built by the shell when the menu is finished, destroyed when the match is
// over and a key is released. A frame runs up to 5 fixed physics steps of 0.02 s (see
// StepPacer); in each step the collision pass hands pairs to the items and rovers, then the
// world steps, rovers that cannot go on are put back (RoverRescue), then players, items and
// particles do their per-step work.
//
// A match ends 5 s after a sole survivor is found (the winner) or after the last player
// went out (a draw); from then on its result stands. Its numbers are tuning (Tuning.h).
//
// Seats: every player is a person at the keyboard unless setSeats made it a computer. People
// take the controls files in their order (the first person data/controls0.opt, the next
// data/controls1.opt, ...), computers take none and are driven once per physics step before
// the collision pass. Each person gets a view; a match without people shows every computer.
//
// Identity in contacts (SpaceIdentity.h): the terrain, every rover and every item keep their
// geometry in a simple space of their own inside the match's space; the near callback
// compares the two geometries of a pair with those sub-spaces.
#pragma once

#include "app/NonCopyable.h"
#include "game/RoverRescue.h"
#include "game/SpaceIdentity.h"
#include "game/StepPacer.h"
#include "game/Seat.h"
#include "game/Vec3.h"
#include "sound/Sound.h"

#include <ode/ode.h>

#include <cstdint>
#include <memory>
#include <vector>

class ComputerDriver;
class FrameClock;
class Item;
class KeyEvent;
class ParticleSystem;
class Player;
class RenderSettings;
class ResourceCache;
class Terrain;

class Game : private NonCopyable {
public:
    Game();
    ~Game();

    // Set-up and teardown (Game.cpp). setSeats comes before setup: player i sits in seat i,
    // and the computers' chances come from the seed.
    void setSeats(const std::vector<Seat>& seats, uint64_t computerSeed);
    // False when the map cannot be used (its numbers are out of the physics library's
    // reach, see Terrain.h): said on the console, and the set-up stops after the terrain,
    // with no players; the shell then goes back to the menu instead of playing.
    bool setup(int playerCount, const char* levelFile, const char* const roverFiles[], RenderSettings& renderSettings);
    void setFrameClock(FrameClock* clock);

    // Simulation (GameStep.cpp).
    void update();
    static int stepsForFrame(int32_t frameTimeMs);
    // Steps at a steady pace of the wall clock instead of one per 5 ms of frame (the
    // detail file's "realtime"; the shell sets it when it starts a match).
    void setRealtime(bool on) { pacer.setRealtime(on); }
    bool isRealtime() const { return pacer.isRealtime(); }
    static void nearCallback(void* data, dGeomID o1, dGeomID o2);
    // Whose space a geometry of a contact pair is: the index of the player whose rover it
    // is, or of the listed item; -1 for anything else.
    int playerOfSpace(dGeomID geom) const;
    int itemOfSpace(dGeomID geom) const;
    // Geometry and spaces that items leave behind are destroyed after the collision pass,
    // never inside it.
    void discardGeometry(dGeomID geom, dSpaceID space);

    // Drawing (GameDraw.cpp).
    void draw();
    // View v's viewport, the chase camera of the player it follows and every rover's
    // headlight, before the view draws.
    void setUpView(int view) const;

    // Keys, controller controls and the match switches (GameKeys.cpp).
    void keyEvent(const KeyEvent& event, bool pressed);
    // Control `control` (0 forward ... 6 jump) of one player pressed or released by that
    // player's game controller: what the player's key for it does, under the same rules.
    void controlEvent(int player, int control, bool pressed);
    void toggleMusic();
    void toggleSounds();
    void toggleDisplayLists();
    void toggleParticles();

    // The end of a match (GameEnd.cpp).
    void checkWinner();
    bool isOver() const;
    // Nobody is left: the match ends as a draw, like a win without a winner.
    bool isDraw() const { return drawn; }

    // The item list and spawning (GameItems.cpp).
    void addItem(Item* item);
    void removeItem(Item* item);
    void spawnItems();
    void spawnItem(float x, float y, float z);
    // Every item ever made in this match; the match releases them at teardown.
    void adoptItem(Item* item);

    dWorldID getWorld() const { return world; }
    dSpaceID getSpace() const { return space; }
    Terrain* getTerrain() const { return terrain.get(); }
    Player* getPlayer(int index) const { return players[static_cast<size_t>(index)].get(); }
    int getPlayerCount() const { return playerCount; }
    bool isComputer(int index) const { return computerOf(index) != nullptr; }
    ComputerDriver* computerOf(int index) const;
    // The views on screen and the player each one follows.
    int getViewCount() const { return static_cast<int>(viewPlayers.size()); }
    int getViewPlayer(int view) const { return viewPlayers[static_cast<size_t>(view)]; }
    Item* getItem(int index) const { return items[static_cast<size_t>(index)]; }
    int getItemCount() const { return static_cast<int>(items.size()); }
    ParticleSystem* getParticles() const { return particles.get(); }
    ResourceCache* getResourceCache() const { return resourceCache.get(); }
    RenderSettings* getRenderSettings() const { return renderSettings; }
    FrameClock* getFrameClock() const { return frameClock; }
    int getWinner() const { return winner; }
    int32_t getEndTime() const { return endTime; }
    bool isMusicOn() const { return musicOn; }
    bool getDisplayLists() const { return displayLists; }
    Sound& getMusic() { return music; }

    // Rover and item sounds are enabled ("v"); items and rovers consult it before playing.
    bool soundsOn = true;

private:
    void createPhysics();
    void addPlayer(int index, const char* roverFile, int controlsIndex);
    void bindControls(Player& player, int controlsIndex);
    void seatComputers();
    Vec3 startPositionFor(int index, float roverSize) const;
    void step();
    void flushDiscarded();
    void rescueRovers();

    int playerCount = 0;
    bool musicOn = false;
    std::unique_ptr<ResourceCache> resourceCache;
    FrameClock* frameClock = nullptr;
    RenderSettings* renderSettings = nullptr;
    std::unique_ptr<Terrain> terrain;
    std::vector<std::unique_ptr<Player>> players;
    int winner = -1;
    bool drawn = false;
    bool firstFrameDrawn = false;
    int32_t endTime = 0;
    bool displayLists = true;
    std::unique_ptr<ParticleSystem> particles;
    std::vector<Item*> items;
    dWorldID world = nullptr;
    dSpaceID space = nullptr;
    Sound music;

    StepPacer pacer;
    RoverRescue rescue;

    std::vector<Seat> seats;
    uint64_t computerSeed = 0;
    std::vector<std::unique_ptr<ComputerDriver>> computers;  // one slot per player, empty for people
    std::vector<int> viewPlayers;

    std::vector<std::unique_ptr<Item>> ownedItems;
    std::vector<std::pair<dGeomID, dSpaceID>> discarded;
};
