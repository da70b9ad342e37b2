// Fuzzes the option reader: any bytes as an option file, every entry walked both ways and
// read in every type. The walks must see every entry, and every key handed out must be
// found again.
#include "FuzzFiles.h"

#include "config/OptionFile.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void readEntry(const OptionFile& options) {
    volatile int i = options.getInt();
    volatile double f = options.getFloat();
    volatile char c = options.getChar();
    volatile bool isInt = options.isInt();
    const std::string text = options.getString();
    (void)i, (void)f, (void)c, (void)isInt;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzfiles::enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OptionFile options(fuzzfiles::write("input", data, size).c_str());
    std::vector<std::string> keys;
    for (bool more = options.first(); more; more = options.next()) {
        readEntry(options);
        keys.push_back(options.getKey());
    }
    int backward = 0;
    for (bool more = options.last(); more; more = options.previous()) ++backward;
    const int count = options.getEntryCount();
    if (static_cast<int>(keys.size()) != count || backward != count) std::abort();
    for (const std::string& key : keys) {
        if (!options.find(key.c_str())) std::abort();
        readEntry(options);
    }
    options.setReportMissing(true);
    options.find(nullptr);
    options.find("no such key");
    readEntry(options);
    return 0;
}
