#include "MenuFolder.h"

#include <vector>

namespace menutest {

// Uncompressed true colour, 32 bits, rows from the bottom, pixels stored B, G, R, A.
void MenuFolder::writePicture(const std::string& name, Rgba colour) const {
    const int side = 8;
    std::vector<unsigned char> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, side, 0, side, 0, 32, 8};
    for (int i = 0; i < side * side; ++i) {
        bytes.insert(bytes.end(), {colour.b, colour.g, colour.r, colour.a});
    }
    write(name, bytes);
}

}  // namespace menutest
