// Starting straight into a match, for trying maps and rovers and for tests:
//   rover-rumble --match <level file> <rover file> [<rover file> ...]
// with one to four rover files, one per player in player order. A rover file prefixed with
// "cpu:" is driven by the computer ("cpu-easy:", "cpu-normal:", "cpu-hard:" pick its level;
// "cpu:" is normal); any other prefix starting with "cpu" is a malformed request. The option and its file
// names are taken out of the argument list before the toolkit sees it. After that match
// the game goes on to the menu as after any other.
//
// A file name that exists from the folder the game was started in is taken from there;
// any other name is looked up from the game's data home, like the names in data/maps.opt.
// A malformed request is reported and the game starts with the menu.
#pragma once

#include "game/Seat.h"

#include <string>
#include <vector>

struct DirectStart {
    bool requested = false;  // "--match" was given, well formed or not
    bool valid = false;      // a level file and 1 to 4 rover files
    std::string levelFile;
    std::vector<std::string> roverFiles;
    std::vector<Seat> seats;  // one per rover file: a person, or a computer of some level
};

constexpr int kMaxDirectStartRovers = 4;

// Removes "--match" and the file names after it (up to the next argument starting with
// "-") from argc/argv and returns what they asked for.
DirectStart takeDirectStart(int& argc, char** argv);

// Playing a recorded match again:
//   rover-rumble --replay <replay file>
// The option and its file are taken out of the argument list; the file name is made
// absolute from the start folder. Empty when not asked for; "--replay" without a file is
// reported and the game starts with the menu.
std::string takeReplayFile(int& argc, char** argv);
