// One participant of a match: owns the rover, holds seven key bindings by position
// (forward, backward, left, right, brake, action, jump), keeps the points (5 at the start,
// out at 0; see Tuning.h) and the HUD textures, shared by all players of a match through the cache.
#pragma once

#include "app/NonCopyable.h"
#include "app/KeyEvent.h"
#include "game/Tuning.h"
#include "gfx/TextureCover.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>

class Game;
class Rover;

class Player : private NonCopyable {
public:
    // The seven controls, in the order of their bindings (and of a controls file's entries).
    enum Control { Forward, Backward, Left, Right, Brake, Action, Jump };
    static constexpr int kBindingCount = Jump + 1;
    // One gauge picture for every count of points, 0 included.
    static constexpr int kEnergyImages = tuning::kStartingPoints + 1;

    Player(const char* roverFile, Game& game);
    ~Player();

    // Starts decoding the HUD's pictures beside the caller's work (prefetchTgaFiles), for the
    // first player of the next match to take.
    static void prefetchHudPictures();

    void setKeyCode(int binding, int32_t code);
    void setKeyChar(int binding, char character);
    // Any key, an unset one included (a replay binds the keys as they were recorded).
    void setBinding(int binding, const KeyEvent& key);
    void setNumber(int index) { number = index; }
    int getNumber() const { return number; }

    void keyEvent(const KeyEvent& event, bool pressed);
    // Control `binding` (0 forward ... 6 jump) pressed or released as its key would be, by
    // something other than a key (a game controller, or a computer driving this player):
    // ignored, like every key, once the player is out.
    void pressControl(int binding, bool pressed);
    void update();
    void hit(int damage);
    int getPoints() const { return points; }
    void setWinner() { winner = 1; }
    void clearWinner() { winner = 0; }
    int isWinner() const { return winner; }
    Rover* getRover() const { return rover.get(); }

    // The head-up display, drawn last into the player's view (PlayerHud.cpp).
    void drawHud(int width, int height);

    const KeyEvent& getBinding(int binding) const { return bindings[binding]; }
    int getIconSpin() const { return iconSpin; }
    void setIconSpin(int spin) { iconSpin = spin; }
    GLuint getHudTexture() const { return hudTexture; }
    GLuint getHudGameOver() const { return hudGameOver; }
    GLuint getHudWinner() const { return hudWinner; }
    GLuint getEnergyTexture(int points) const { return energyTextures[points]; }

private:
    void loadHudTextures();
    void control(Control what, bool pressed);
    void announceGameOver() const;

    Game* game;
    std::unique_ptr<Rover> rover;
    KeyEvent bindings[kBindingCount];
    GLuint hudTexture = 0;
    // Measured at the first HUD drawn. The frame is a thin outline: a grid of 32 cells a side
    // draws 26 % of the view where 16 drew 36 %, and its cells (32 x 12 pixels of a 1024 x 384
    // view, 16 x 12 of a 512 x 384 one) fall on the rasteriser's 4 x 4 pixel blocks. Finer
    // cells (64) did not pay: the blocks they cut in two are shaded twice.
    TextureCover hudCover{32};
    GLuint hudGameOver = 0;
    GLuint hudWinner = 0;
    GLuint energyTextures[kEnergyImages] = {};
    int points = tuning::kStartingPoints;
    int iconSpin = 0;
    int number = 0;
    int winner = 0;
};
