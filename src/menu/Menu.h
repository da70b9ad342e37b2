// The menu before every match: a title screen, the choice of a map with a turning preview
// of its terrain, and the choice of a rover per player with a turning preview of each.
// Both players steer it with three of their match keys (left, right, action) from their
// controls files. Only presses count; there is no way back to an earlier screen, and a
// player who has confirmed a rover is no longer listened to. When every player has
// confirmed, the menu is Finished and the shell builds the match from its answers.
//
// Line-ups: on the map screen the first player's forward and backward keys (entries 0 and
// 1 of data/controls0.opt) step through who plays: people first, then computers of normal
// level. The default line-up is two people, the flow above exactly. The map screen listens
// to the first two players' keys whatever the line-up (and to players 3 and 4 when they
// play); the rover screen to the people of the line-up. People 3 and 4 steer
// with data/controls2.opt and data/controls3.opt; a computer's rover is drawn at random
// when the rover screen opens, and its row counts as confirmed.
//
// The lists come from data/maps.opt and data/rovers.opt; each list's cursor is the
// current choice, and browsing wraps round at both ends. A list without entries leaves
// nothing to choose: the menu says so on the console and can then never finish.
#pragma once

#include "app/NonCopyable.h"
#include "app/FrameClock.h"
#include "app/KeyEvent.h"
#include "game/Seat.h"
#include "sound/Sound.h"

#include <memory>
#include <random>
#include <vector>

class OptionFile;
class RenderSettings;
class Rover;
class Terrain;

enum MenuState { Finished = 0, Title = 1, MapSelect = 2, RoverSelect = 3 };

// A rectangle in window pixels, origin in the lower-left corner.
struct LineUp {
    const char* name;  // as shown under the map preview
    int people;
    int computers;
};

struct MenuRect {
    int x;
    int y;
    int width;
    int height;
};

class Menu : private NonCopyable {
public:
    static constexpr int kPlayerCount = 2;  // the default line-up's
    static constexpr int kMaxPlayers = 4;
    static const LineUp kLineUps[];
    static const int kLineUpCount;
    static constexpr int kCountdown = 200;  // idle calls before the title takes a key

    // OtherKey: a press that is none of a player's three; it leaves the title, nothing else.
    enum MenuKey { LeftKey = 0, RightKey = 1, ActionKey = 2, OtherKey = 3 };

    // The clock source is the toolkit's clock; checks pass their own to control the turning.
    explicit Menu(RenderSettings& renderSettings, FrameClock::ClockSource clockSource = &FrameClock::toolkitClock);
    ~Menu();

    // Starts decoding the menu's pictures on a thread while the program goes on opening its
    // window (prefetchTgaFiles); the menu built next takes them from there.
    static void prefetchPictures();

    void update();
    void keyEvent(const KeyEvent& event, bool pressed);
    // One player's own left, right or action pressed or released, from that player's game
    // controller rather than a key: it acts for that player alone, as the player's key would.
    void controlEvent(int player, MenuKey key, bool pressed);
    // While the chosen match is set up: the pictures and the map preview go, so that the
    // menu's memory and the match's are not held at once. The answers stay, and so do the
    // rover previews: they show the chosen rovers, whose skins (shared by file) the match's
    // rovers then take without loading them again. It is Finished then and draws nothing.
    void setAside();
    // The match refused the chosen map: back to the choice of map, the rovers unconfirmed,
    // the music playing again, and what setAside let go made again.
    void reopenMapSelect();
    void draw();  // MenuDraw.cpp

    MenuState getState() const { return state; }
    int getPlayerCount() const { return playerCount; }
    int getLineUp() const { return lineUp; }
    // Who sits at each player's place, people first.
    std::vector<Seat> getSeats() const;
    bool isComputer(int player) const { return player >= kLineUps[lineUp].people; }
    const char* getMapFile() const;
    const char* getRoverFile(int player) const;

    // Read access for checks.
    int getCountdown() const { return countdown; }
    float getAngle() const { return angle; }
    bool isConfirmed(int player) const { return confirmed[player]; }
    Terrain* getPreviewTerrain() const { return previewTerrain.get(); }
    Rover* getPreviewRover(int player) const { return previewRovers[player].get(); }
    const KeyEvent& getMenuKey(int player, MenuKey key) const { return menuKeys[player][key]; }
    const Sound& getMusic() const { return music; }
    // 0 title, 1 map screen, 2 rover screen, 3 rover frame, 4 player label, 5-8 numbers 1-4.
    unsigned int getTexture(int slot) const { return textures[slot]; }

    // Drawing building blocks (MenuDraw.cpp).
    void setOverlayView() const;
    void setPreviewView(int x, int y, int w, int h) const;
    void drawQuad(int x, int y, int w, int h, float z, unsigned int texture) const;
    void drawTitle() const;
    void drawMapSelection() const;
    void drawRoverSelection() const;

    // Layout: the map preview on a 1024 x 768 design grid scaled to the window, and the
    // rover screen's rows in fractions of the window, row 0 at the bottom.
    static MenuRect mapPreviewRect(int width, int height);
    // Where the line-up's name stands: its baseline at the preview's foot, centred on it.
    static MenuRect lineUpTextPlace(int width, int height);
    struct RoverRow {
        MenuRect label;
        MenuRect number;
        MenuRect frame;
    };
    static RoverRow roverRow(int width, int height, int playerCount, int row);

private:
    enum TextureSlot {
        TitleTexture,
        MapScreenTexture,
        RoverScreenTexture,
        RoverFrameTexture,
        PlayerLabelTexture,
        NumberTexture1,
        TextureCount = NumberTexture1 + 4
    };

    void openRoverList(int player);
    void readMenuKeys(int player);
    void loadTextures();
    void releaseTextures();
    void mapScreenKey(const KeyEvent& event);
    void roverScreenKey(const KeyEvent& event);
    MenuKey keyOf(int player, const KeyEvent& event) const;
    void chooseMap(MenuKey key);
    void chooseRover(int player, MenuKey key);
    void finishWhenAllConfirmed();
    void selectMap(int step);
    void selectLineUp(int step);
    void pickComputerRovers();
    void selectRover(int player, int step);
    void buildPreviewTerrain();
    void buildPreviewRover(int player);
    static bool stepCursor(OptionFile& list, int step);

    RenderSettings* renderSettings;
    std::unique_ptr<Terrain> previewTerrain;
    std::unique_ptr<Rover> previewRovers[kMaxPlayers];
    std::unique_ptr<OptionFile> mapList;
    std::unique_ptr<OptionFile> roverLists[kMaxPlayers];
    FrameClock clock;
    Sound music;
    MenuState state = Title;
    int playerCount = kPlayerCount;
    int lineUp = 0;
    int keysRead = 0;                   // players whose menu keys are read
    KeyEvent lineUpKeys[2];             // the first player's forward and backward
    KeyEvent menuKeys[kMaxPlayers][3];  // left, right, action
    unsigned int textures[TextureCount] = {};
    bool setAsideForMatch = false;
    float lightPosition[4] = {4, 4, 1, 0};
    float angle = 0;
    bool confirmed[kMaxPlayers] = {};
    int countdown = kCountdown;
    std::mt19937 chance;  // the computers' rovers
};
