// Fuzzes the BMP layer: any bytes as a .bmp file. A decoded image must be width x height
// RGB bytes, which the loop over them checks under AddressSanitizer. Indexed pictures are
// decoded inside the system's SDL2, which is not instrumented: coverage and the sanitizer
// see our header checks and stb_image, and of SDL only its crashes and the copies it makes
// through the C library (run the corpus under valgrind to see into it).
#include "FuzzFiles.h"

#include "assets/BmpDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzfiles::enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BmpImage* image = decodeBmp(fuzzfiles::write("input", data, size).c_str());
    if (!image) return 0;
    if (image->width <= 0 || image->height <= 0 || !image->data) std::abort();
    const size_t bytes = size_t(image->width) * size_t(image->height) * 3;
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += image->data[i];
    volatile unsigned keep = sum;
    (void)keep;
    freeBmpImage(image);
    return 0;
}
