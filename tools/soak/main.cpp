// rover-rumble-soak GAME SECONDS SEED [CONSOLE_FILE]: plays the real game with random
// keys for SECONDS on the current X display and judges the run (see SoakRun.h). Start it
// in the folder that holds data/; exit status 0 on a pass. ROVER_SOAK_PRELOAD, when set,
// becomes the game's LD_PRELOAD.

#include "SoakRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || std::atof(argv[2]) <= 0) {
        std::printf("usage: %s GAME SECONDS SEED [CONSOLE_FILE]\n", argv[0]);
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::printf("soak: no X display (DISPLAY is not set); run it through scripts/with-xvfb.sh\n");
        return 2;
    }
    SoakSettings settings;
    settings.game = argv[1];
    settings.seconds = std::atof(argv[2]);
    settings.seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    settings.consoleFile = argc == 5 ? argv[4] : "soak-console.txt";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return SoakRun(settings).run() ? 0 : 1;
}
