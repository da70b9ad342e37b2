// How well a computer player drives: the three levels and their names. Kept apart from the
// tuning so that seats, the menu and the direct start do not depend on the numbers of play.
#pragma once

#include <string>

enum class ComputerLevel { Easy, Normal, Hard };

// "easy", "normal", "hard"; false for anything else.
bool computerLevelFromName(const std::string& name, ComputerLevel& level);
const char* computerLevelName(ComputerLevel level);
