// Program entry: find the data, open the window, install the callbacks, prepare the
// graphics context, then hand control to the toolkit's event loop for good.
#include "app/App.h"
#include "app/DataLocation.h"

#include <GL/freeglut.h>

#include <cstdio>

int main(int argc, char** argv) {
    // Messages are console lines: let each one out as it is printed, also into a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    enterDataHome();
    initWindow(&argc, argv);
    registerCallbacks();
    shell.renderSettings.init();
    initGlew();
    shell.mode = AppMode::InMenu;
    // The sound system starts here, before the first menu is built.
    // The first Menu is built here with shell.renderSettings.

    glutMainLoop();
    // Should the loop ever return, the sound system closes here.
    return 0;
}
