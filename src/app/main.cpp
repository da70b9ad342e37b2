// Program entry: find the data, open the window (while the sound system and the game
// controllers start and the menu's pictures are decoded beside it), install the callbacks, prepare the graphics
// context, finish the sound system's start, open the menu (or, with --match, a match; with
// --replay, a recorded match) and the game controllers, then hand control to the toolkit's
// event loop for good.
#include "app/App.h"
#include "app/DataLocation.h"
#include "app/DirectStart.h"
#include "app/GameControllers.h"
#include "app/StartupTiming.h"
#include "menu/Menu.h"
#include "sound/Sound.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <vector>

namespace {

void startDirectMatch(const DirectStart& start) {
    std::vector<const char*> roverFiles;
    for (const std::string& file : start.roverFiles) roverFiles.push_back(file.c_str());
    startMatch(static_cast<int>(roverFiles.size()), start.levelFile.c_str(), roverFiles.data(), start.seats);
}

}  // namespace

int main(int argc, char** argv) {
    // Messages are console lines: let each one out as it is printed, also into a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::string replayFile = takeReplayFile(argc, argv);
    const DirectStart direct = takeDirectStart(argc, argv);
    enterDataHome();
    if (replayFile.empty() && !direct.valid) Menu::prefetchPictures();
    beginSound();
    beginControllers();
    initWindow(&argc, argv);
    timingPieceDone("window and GL context");
    registerCallbacks();
    shell.renderSettings.init();
    initGlew();
    timingPieceDone("extensions");
    shell.mode = AppMode::InMenu;
    initSound();
    timingPieceDone("sound system");
    if (!replayFile.empty()) {
        startReplay(replayFile);
    } else if (direct.valid) {
        startDirectMatch(direct);
    } else {
        openMenu();
    }
    startControllers(shell.pads);

    glutMainLoop();
    closeSound();
    return 0;
}
