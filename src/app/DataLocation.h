// Where the game finds its data: every file is opened by a relative name ("data/..."), so
// the working directory must hold the data/ folder. A data/ counts only when it holds the
// game's data/display.opt, so an unrelated ~/data (a game started from the desktop menu runs
// in the home folder) is passed over. Such a data/ in the current directory wins;
// otherwise the game moves to the first folder that holds one: the folder of the program
// itself, the one above it (build/rover-rumble in a source tree), ../share/rover-rumble
// from the program's folder (an installed game: bin/rover-rumble and
// share/rover-rumble/data), or the source tree the program was built from. The installed
// place comes before the source tree, so a game installed on the machine that built it
// reads its installed data. With no data/ anywhere the game cannot run: exit status 2.
#pragma once

#include <string>
#include <vector>

// The folders to try, in order: ".", the program's folder, its parent, the parent's
// share/rover-rumble, the source tree.
std::vector<std::string> dataHomeCandidates();

// The first candidate whose data/ folder holds display.opt; "" when none does.
std::string findDataHome(const std::vector<std::string>& candidates);

// Changes into the first candidate that holds data/; prints why and exits with status 2
// when there is none.
void enterDataHome(const std::vector<std::string>& candidates);
void enterDataHome();
