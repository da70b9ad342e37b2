// rover-rumble-gen [output folder]: writes the game's data/ (default: ./data).
#include "content.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data";
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    mkdir(out.c_str(), 0755);
    if (!content::runParts(out)) {
        std::fprintf(stderr, "rover-rumble-gen: some files could not be written\n");
        return 1;
    }
    return 0;
}
