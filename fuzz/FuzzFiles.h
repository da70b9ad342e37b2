// The readers under fuzzing take file names, so every input goes through a file: it is
// written into a private folder made at start-up, which is also the working folder. Relative
// names a reader derives from its input ("./data/...", "data/sand.bmp") therefore resolve to
// nothing, which keeps texture creation (and with it every GL call) out of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzfiles {

// Makes the private folder and enters it; call once from LLVMFuzzerInitialize with its
// arguments. libFuzzer reads its command line only after that call, so relative corpus,
// dictionary and artifact paths on it are made absolute first.
void enterPrivateFolder(int* argc, char*** argv);

// Makes a folder inside the private folder.
void makeFolder(const char* name);

// Writes the bytes to `name` inside the private folder and returns the full path.
std::string write(const char* name, const uint8_t* data, size_t size);

}  // namespace fuzzfiles
