// The state of a match at one moment, as numbers that must come out equal, bit for bit,
// when the same match is played again: every rover's five bodies (position, rotation,
// linear and angular velocity), what each rover holds, the points and the result, and every
// item in play (its kind, whether it is armed, its body as for the rovers). The match clock
// and the items' spawn points are in it too, so a replay that drifts in time shows.
//
// The numbers are kept as the physics library's doubles; comparing their bytes (not their
// values) tells a replay that came out the same from one that merely came close.
#pragma once

#include <cstdint>
#include <vector>

class Game;

std::vector<double> matchState(const Game& game);
// FNV-1a over the bytes of the state: what a replay file keeps of it.
uint64_t matchStateDigest(const std::vector<double>& state);
