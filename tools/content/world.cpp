// Configuration of the game as shipped: window, detail switches, the four players' keys and
// the lists of maps and rovers. The rule that matters for the keys: all four players share
// one keyboard, so no key may belong to two players, none may be a global key (Escape, "+",
// "-", "b", "v", F3, F7, F9), and nobody gets Shift or Ctrl — held down, they change the
// characters the other players' letter keys deliver ("w" arrives as "W" or as Ctrl-W),
// which would leave their rovers deaf or with a stuck key.
#include "content.h"
#include "world_parts.h"

#include <string>

namespace content {
namespace {

// One controls entry: a special key (toolkit code) or a character key.
struct Binding {
    const char* key;
    int code;  // > 0: special key code
    char ch;   // used when code is 0
};

struct Controls {
    const char* who;
    const char* layout;
    Binding keys[7];  // forward, backward, left, right, brake, action, jump
};

// GLUT special key codes.
constexpr int kLeft = 100, kUp = 101, kRight = 102, kDown = 103;
constexpr int kPageUp = 104, kPageDown = 105, kHome = 106, kEnd = 107;

// clang-format off
const Controls kPlayers[4] = {
    {"first player (upper view)",
     "right hand: arrow keys drive; the block above them: End brakes, Page Down uses the item, "
     "Home jumps",
     {{"forward", kUp, 0}, {"backward", kDown, 0}, {"left", kLeft, 0}, {"right", kRight, 0},
      {"brake", kEnd, 0}, {"action", kPageDown, 0}, {"jump", kHome, 0}}},
    {"second player (lower view)",
     "left hand: W A S D drive; the thumb uses the item with Space; Q brakes, E jumps",
     {{"forward", 0, 'w'}, {"backward", 0, 's'}, {"left", 0, 'a'}, {"right", 0, 'd'},
      {"brake", 0, 'q'}, {"action", 0, ' '}, {"jump", 0, 'e'}}},
    {"third player",
     "I J K L drive; U brakes, O uses the item, H jumps",
     {{"forward", 0, 'i'}, {"backward", 0, 'k'}, {"left", 0, 'j'}, {"right", 0, 'l'},
      {"brake", 0, 'u'}, {"action", 0, 'o'}, {"jump", 0, 'h'}}},
    {"fourth player",
     "number pad with NumLock on: 8 4 5 6 drive; 2 brakes, 0 uses the item, 9 jumps",
     {{"forward", 0, '8'}, {"backward", 0, '5'}, {"left", 0, '4'}, {"right", 0, '6'},
      {"brake", 0, '2'}, {"action", 0, '0'}, {"jump", 0, '9'}}},
};
// clang-format on

std::string entry(const char* key, char type, const std::string& value) {
    return std::string(key) + ":[" + type + ":" + value + "]\n";
}

std::string controlsText(const Controls& c) {
    std::string text = std::string("Rover Rumble keys of the ") + c.who + "\n";
    text += "seven entries in this order: forward, backward, left, right, brake, action, jump\n";
    text += std::string("// ") + c.layout + "\n";
    text += "// i: special key code (100 left, 101 up, 102 right, 103 down, 104 page up,\n";
    text += "//    105 page down, 106 home, 107 end, 108 insert); c: character key, case-sensitive\n";
    text += "// keep Shift and Ctrl free: held, they change the letters of the other players\n";
    for (const Binding& b : c.keys) {
        text += b.code > 0 ? entry(b.key, 'i', std::to_string(b.code)) : entry(b.key, 'c', std::string(1, b.ch));
    }
    return text;
}

std::string displayText() {
    return "Rover Rumble display\n"
           "gamemode 1: full screen in gamemodestring (width x height : colour bits @ refresh)\n"
           "// gamemode 0: a window of windowsize at windowposition (top-left corner, pixels)\n" +
           entry("gamemode", 'i', "0") + entry("gamemodestring", 's', "1024x768:32@60") +
           entry("windowsize x", 'i', "1024") + entry("windowsize y", 'i', "768") +
           entry("windowposition x", 'i', "64") + entry("windowposition y", 'i', "32");
}

std::string detailText() {
    return "Rover Rumble detail\n"
           "1 switches an effect on, 0 off\n"
           "// shaders: headlights and night shading on the sand; dust: wheels and explosions\n" +
           entry("shaders", 'i', "1") + entry("wheeldust", 'i', "1") + entry("explosiondust", 'i', "1") +
           "// realtime: the match keeps one pace on every display (0: it follows the frame rate)\n" +
           entry("realtime", 'i', "1");
}

std::string mapsText() {
    std::string text =
        "Rover Rumble maps\n"
        "one level file per entry, in browsing order\n";
    int count = 0;
    const char* const* levels = arenaLevelFiles(&count);
    for (int i = 0; i < count; ++i) text += entry("map", 's', levels[i]);
    return text;
}

std::string roversText() {
    return "Rover Rumble rovers\n"
           "one rover description file per entry, in browsing order\n" +
           entry("rover", 's', "data/rover_buggy.opt") + entry("rover", 's', "data/rover_scout.opt") +
           entry("rover", 's', "data/rover_crawler.opt");
}

bool writeConfiguration(const std::string& dir) {
    bool ok = writeFile(dir + "/display.opt", displayText());
    ok = writeFile(dir + "/detail.opt", detailText()) && ok;
    for (int i = 0; i < 4; ++i) {
        ok = writeFile(dir + "/controls" + std::to_string(i) + ".opt", controlsText(kPlayers[i])) && ok;
    }
    ok = writeFile(dir + "/maps.opt", mapsText()) && ok;
    return writeFile(dir + "/rovers.opt", roversText()) && ok;
}

bool writeWorld(const std::string& dir) {
    return allWritten({writeConfiguration(dir), writeArenas(dir), writeTerrainShader(dir)});
}

}  // namespace

CONTENT_PART("world", writeWorld);

}  // namespace content
