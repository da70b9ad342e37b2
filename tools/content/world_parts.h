// The world part of the content: configuration files, arenas and the terrain shader. Each
// writer puts its files into the output folder and returns false when one could not be
// written.
#pragma once

#include <string>

namespace content {

// The arenas in browsing order, as the map list names them ("data/level_dunes.opt", ...).
const char* const* arenaLevelFiles(int* count);

bool writeArenas(const std::string& outDir);
bool writeTerrainShader(const std::string& outDir);

}  // namespace content
