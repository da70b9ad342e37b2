// Helpers of the reader benchmarks: a private scratch folder for derived files, and a way
// to run set-up code in a folder without data/ (so no texture, and no GL call, is made)
// with its console lines kept out of the figures.
#pragma once

#include <functional>
#include <string>

namespace microbench {

// A folder under /tmp made once per run and removed at exit.
const std::string& scratchFolder();

// Runs `work` with the scratch folder as working folder and stdout silenced.
void inScratchQuietly(const std::function<void()>& work);

}  // namespace microbench
