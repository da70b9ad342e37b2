// rover-rumble-gen [data folder [icon folder]]: writes the game's data/ (default: ./data) and
// the desktop icons made from its title art (default: desktop/icons beside the data folder).
#include "content.h"
#include "images.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data";
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    const std::string icons =
        argc > 2 ? argv[2] : (std::filesystem::path(out).parent_path() / "desktop" / "icons").string();
    std::error_code failed;
    std::filesystem::create_directories(out, failed);
    bool ok = content::runParts(out);
    ok = content::images::writeIcons(icons) && ok;
    if (!ok) {
        std::fprintf(stderr, "rover-rumble-gen: some files could not be written\n");
        return 1;
    }
    return 0;
}
