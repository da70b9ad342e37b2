// Fuzzes the TGA reader: any bytes as a .tga file. An accepted image must hold every pixel
// its header promises, which the loop over the pixel bytes checks under AddressSanitizer.
#include "FuzzFiles.h"

#include "assets/TgaImage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzfiles::enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TgaImage image;
    if (!image.load(fuzzfiles::write("input", data, size))) {
        if (image.isLoaded() || image.getData()) std::abort();  // a refusal leaves nothing behind
        return 0;
    }
    const size_t bytes = size_t{image.getWidth()} * image.getHeight() * (image.getBitsPerPixel() / 8);
    if (bytes > 0 && !image.getData()) std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += image.getData()[i];
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
