/*
 * Gives a fuzz target a private working folder: enterPrivateFolder first turns libFuzzer's path
 * arguments into absolute paths so they still resolve after the chdir, then makes and enters a
 * fresh folder under /dev/shm or /tmp that is removed at exit. makeFolder and write put subfolders
 * and input files there, aborting on any failure, and need enterPrivateFolder to have run first.
 */
#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fuzzfiles {

namespace {

// libFuzzer flags whose value is a path; every argument without a leading '-' is a
// corpus folder or an input file.
const char* const kPathFlags[] = {
    "-dict=", "-artifact_prefix=", "-exact_artifact_path=", "-features_dir=", "-merge_control_file="};

std::string folder;

// With start /home/a, corpus becomes /home/a/corpus; empty and absolute paths pass through
// unchanged.
std::string absolute(const std::string& start, const std::string& path) {
    return path.empty() || path[0] == '/' ? path : start + "/" + path;
}

std::string absoluteArgument(const std::string& start, const std::string& argument) {
    if (argument.empty() || argument[0] != '-') return absolute(start, argument);
    // Only these flags have their value rewritten: -dict=d.txt becomes -dict=/home/a/d.txt, and
    // other flags are kept as they are.
    for (const std::string flag : kPathFlags) {
        if (argument.compare(0, flag.size(), flag) == 0) {
            return flag + absolute(start, argument.substr(flag.size()));
        }
    }
    return argument;
}

void makePathsAbsolute(int* argc, char*** argv) {
    // Static because argv is left pointing into these vectors after the call returns.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    char start[4096];
    if (!getcwd(start, sizeof start)) return;
    arguments.assign(*argv, *argv + *argc);
    // Index 0, the program name, is left as given.
    for (size_t i = 1; i < arguments.size(); ++i) arguments[i] = absoluteArgument(start, arguments[i]);
    // The pointers are taken only after every string is final, and the list ends with nullptr as
    // argv does.
    for (std::string& argument : arguments) pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);
    *argv = pointers.data();
}

// Removes the folder with what the target wrote into it (nothing else ever lands there).
void removeFolder() {
    // Leaves the folder before deleting it; if that fails, nothing is removed.
    if (chdir("/") != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

void enterPrivateFolder(int* argc, char*** argv) {
    makePathsAbsolute(argc, argv);
    // Memory-backed where the system has it: every input is written once.
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/rover-rumble-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0]) || chdir(pattern.c_str()) != 0) {
        std::perror("rover-rumble fuzz: private folder");
        std::abort();
    }
    folder = pattern;
    std::atexit(removeFolder);
}

void makeFolder(const char* name) {
    if (mkdir((folder + "/" + name).c_str(), 0700) != 0) {
        std::perror("rover-rumble fuzz: making a folder");
        std::abort();
    }
}

std::string write(const char* name, const uint8_t* data, size_t size) {
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror("rover-rumble fuzz: writing the input");
        std::abort();
    }
    return path;
}

}  // namespace fuzzfiles
