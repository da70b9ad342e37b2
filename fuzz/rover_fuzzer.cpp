// Fuzzes the rover description file together with what the physics library makes of its
// numbers: any bytes as a rover file, built as the one rover of a match on a flat map and
// driven for 300 physics steps with the driving keys held in turn (accelerate and steer
// left, steer right and jump, reverse, brake). The physics library aborts the process on
// numbers it cannot take, so getting through the steps is the check, with one of our own:
// the bodies of a built rover stay where numbers are.
//
// The private folder holds the flat map and empty models under the names the shipped rover
// files (the seeds) use; no sound, texture, controls or music file is found there, so the
// match makes no GL object and plays nothing.
#include "FuzzFiles.h"

#include "app/FrameClock.h"
#include "game/Game.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "rover/Rover.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFrames = 60;          // of 5 physics steps each
constexpr int kFramesPerPhase = 15;  // 75 steps per pair of keys

const char* const kModels[] = {"data/buggy.ms3d",       "data/buggy_wheel.ms3d", "data/scout.ms3d",
                               "data/scout_wheel.ms3d", "data/crawler.ms3d",     "data/crawler_wheel.ms3d"};

// Header, version 4, no vertices, triangles, groups or materials.
const char kEmptyModel[] = "MS3D000000\4\0\0\0\0\0\0\0\0\0\0\0";

void writeText(const std::string& name, const std::string& text) {
    fuzzfiles::write(name.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// 40 units a side, 7 x 7 tiles at height 0, the start in the middle, no items.
void writeFlatMap() {
    writeText("data/flat.opt",
              "fuzz map\n\nsize:[f:40]\nhightfactor:[f:0.25]\ntiles in x:[i:7]\ntiles in y:[i:7]\n"
              "terrainfile:[s:data/flat.txt]\nmaxplayercount:[i:1]\np0x:[f:4]\np0y:[f:4]\np0z:[f:0]\n"
              "itemspam:[i:0]\n");
    std::string height = "flat\n8 x 8\nvertices 64\nc[column row height] n[normal]\n\n";
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            height += "c[" + std::to_string(column) + " " + std::to_string(row) + " 0] n[0 0 1]\n";
    writeText("data/flat.txt", height);
}

int32_t now = 0;
int32_t fuzzClock() { return now += 25; }  // 25 ms a frame: 5 steps

void press(Rover& rover, int phase) {
    switch (phase) {
        case 0:
            rover.accelerate(true);
            rover.steerLeft(true);
            break;
        case 1:
            rover.steerLeft(false);
            rover.steerRight(true);
            rover.jump(true);
            break;
        case 2:
            rover.accelerate(false);
            rover.steerRight(false);
            rover.reverse(true);
            break;
        default:
            rover.reverse(false);
            rover.brake(true);
            break;
    }
}

void checkBodies(const Rover& rover) {
    for (int k = 0; k < 5; ++k) {
        const dReal* p = dBodyGetPosition(rover.getBody(k));
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzfiles::enterPrivateFolder(argc, argv);
    setenv("ALSOFT_DRIVERS", "null", 0);  // a silent device, opened once for the whole run
    fuzzfiles::makeFolder("data");
    writeFlatMap();
    for (const char* model : kModels) writeText(model, std::string(kEmptyModel, sizeof kEmptyModel - 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzzfiles::write("rover.opt", data, size);
    const char* const rovers[] = {file.c_str()};
    RenderSettings settings;
    settings.setShaders(false);
    FrameClock clock(&fuzzClock);
    Game game;
    if (!game.setup(1, "data/flat.opt", rovers, settings)) std::abort();  // the flat map is usable
    game.setFrameClock(&clock);
    clock.reset();
    Rover& rover = *game.getPlayer(0)->getRover();
    if (!rover.isComplete()) return 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame % kFramesPerPhase == 0) press(rover, frame / kFramesPerPhase);
        clock.tick();
        game.update();
    }
    checkBodies(rover);
    return 0;
}
