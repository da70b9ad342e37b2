// Fuzzes the replay reader: any bytes as a replay file. A file it takes must be a replay the
// game can play: what it read, written again and read back, is the same replay.
#include "game/Replay.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Replay replay;
    std::string error;
    if (!Replay::read(in, replay, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::ostringstream first;
    if (!replay.write(first)) std::abort();
    std::istringstream again(first.str());
    Replay reread;
    if (!Replay::read(again, reread, error)) std::abort();
    std::ostringstream second;
    reread.write(second);
    if (second.str() != first.str() || !(reread.ops == replay.ops)) std::abort();
    return 0;
}
