// The game as a player installs it: `cmake --install` into a staging folder (DESTDIR), the
// same tree inside the Debian package that CPack builds, the desktop entry validated, and
// the installed program started the way a desktop menu starts it, from a folder without
// data/, until its menu shows and Escape ends it.
#include "PrivateDisplay.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

const std::string kSource = ROVER_RUMBLE_SOURCE_DIR;
const std::string kBuild = ROVER_TEST_BINARY_DIR;

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// Runs a shell command; its exit status, with stdout and stderr in *output.
int run(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    output->clear();
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) names.insert(fs::relative(entry.path(), root).string());
    }
    return names;
}

// What an install under the prefix /usr holds, each file with its source (empty: the game).
std::vector<std::pair<std::string, std::string>> expectedFiles() {
    std::vector<std::pair<std::string, std::string>> files{{"usr/bin/rover-rumble", ""}};
    for (const std::string& name : filesUnder(kSource + "/data")) {
        files.emplace_back("usr/share/rover-rumble/data/" + name, kSource + "/data/" + name);
    }
    files.emplace_back("usr/share/applications/rover-rumble.desktop", kSource + "/desktop/rover-rumble.desktop");
    for (const std::string& icon : filesUnder(kSource + "/desktop/icons")) {
        files.emplace_back("usr/share/icons/" + icon, kSource + "/desktop/icons/" + icon);
    }
    return files;
}

// root holds exactly the expected files: the program executable, the rest as in the source.
void expectInstalledTree(const std::string& root) {
    std::set<std::string> expected;
    for (const auto& [name, source] : expectedFiles()) {
        expected.insert(name);
        const fs::path installed = fs::path(root) / name;
        if (source.empty()) {
            EXPECT_EQ(access(installed.c_str(), X_OK), 0) << installed << " is not an executable";
        } else {
            EXPECT_TRUE(bytesOf(installed.string()) == bytesOf(source)) << installed << " differs from " << source;
        }
    }
    const std::set<std::string> found = filesUnder(root);
    for (const std::string& name : expected) EXPECT_EQ(found.count(name), 1u) << name << " is not installed";
    for (const std::string& name : found) EXPECT_EQ(expected.count(name), 1u) << name << " is installed but unexpected";
}

// The value of key in the [Desktop Entry] group of a desktop file.
std::string desktopValue(const std::string& file, const std::string& key) {
    std::istringstream lines(bytesOf(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return std::string();
}

// Whether a Depends field ("a (>= 1), b | c, d") names the package, in any alternative.
bool dependsOn(const std::string& depends, const std::string& package) {
    std::string names = " " + depends + " ";
    for (char& c : names) {
        if (c == ',' || c == '|' || c == '(' || c == '\n') c = ' ';
    }
    return names.find(" " + package + " ") != std::string::npos;
}

// The shared libraries a program names, each with the package that owns the file the loader
// finds ("" when none does).
std::vector<std::pair<std::string, std::string>> packagesOfLinkedLibraries(const std::string& program) {
    // "libode.so.8 /lib/x86_64-linux-gnu" per library.
    std::string needed;
    const std::string quotedProgram = shellQuoted(program);
    run("for l in $(objdump -p " + quotedProgram + " | awk '/NEEDED/ {print $2}'); do echo $l $(ldd " + quotedProgram +
            " | awk -v l=$l '$1 == l {print $3}' | xargs dirname); done",
        &needed);
    // Looked up by the multiarch folder's name and the file: dpkg may know it under /lib or
    // /usr/lib. One query for all, answering "libode8: /usr/lib/x86_64-linux-gnu/libode.so.8".
    std::vector<std::pair<std::string, std::string>> found;
    std::string patterns;
    std::istringstream libraries(needed);
    for (std::string library, folder; libraries >> library >> folder;) {
        found.emplace_back("/" + fs::path(folder).filename().string() + "/" + library, "");
        patterns += " " + shellQuoted("*" + found.back().first);
    }
    std::string owners;
    run("dpkg -S" + patterns, &owners);
    for (auto& [library, owner] : found) {
        std::istringstream lines(owners);
        for (std::string line; std::getline(lines, line);) {
            const bool endsWithIt = line.size() > library.size() &&
                                    line.compare(line.size() - library.size(), library.size(), library) == 0;
            if (endsWithIt) owner = line.substr(0, line.find(':'));
        }
    }
    return found;
}

// One install into a staging folder under the prefix /usr, shared by the tests below.
class Installed : public testing::Test {
protected:
    static void SetUpTestSuite() {
        stage = new TempDir;
        const std::string command = "DESTDIR=" + shellQuoted(stage->path()) + " " + shellQuoted(ROVER_CMAKE_COMMAND) +
                                    " --install " + shellQuoted(kBuild) + " --prefix /usr";
        installStatus = run(command, &installLog);
    }
    static void TearDownTestSuite() {
        delete stage;
        stage = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installLog; }

    static std::string root() { return stage->path(); }

    static TempDir* stage;
    static int installStatus;
    static std::string installLog;
};

TempDir* Installed::stage = nullptr;
int Installed::installStatus = -1;
std::string Installed::installLog;

TEST_F(Installed, PutsTheGameItsDataTheMenuEntryAndTheIconsInTheirPlaces) { expectInstalledTree(root()); }

TEST_F(Installed, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon) {
    const std::string entry = root() + "/usr/share/applications/rover-rumble.desktop";
    std::string said;
    EXPECT_EQ(run("desktop-file-validate " + shellQuoted(entry), &said), 0) << said;
    EXPECT_EQ(said, "");
    EXPECT_EQ(desktopValue(entry, "Type"), "Application");
    EXPECT_EQ(desktopValue(entry, "Categories"), "Game;ArcadeGame;");
    EXPECT_EQ(desktopValue(entry, "Exec"), "rover-rumble");
    EXPECT_TRUE(fs::exists(root() + "/usr/bin/" + desktopValue(entry, "Exec")));
    // The icon theme's one required size.
    EXPECT_TRUE(fs::exists(root() + "/usr/share/icons/hicolor/48x48/apps/" + desktopValue(entry, "Icon") + ".png"));
}

// Started as the menu entry starts it, from a folder without data/: the game moves into its
// installed share/rover-rumble (not the source tree it was built from), draws its menu, and
// Escape ends it with status 0.
TEST_F(Installed, StartsFromAnotherFolderShowsItsMenuAndEscapeEndsIt) {
    TempDir scratch, home;
    PrivateDisplay x(scratch.path());
    ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
    const std::string entry = root() + "/usr/share/applications/rover-rumble.desktop";
    const std::string program = root() + "/usr/bin/" + desktopValue(entry, "Exec");
    const char* asan = std::getenv("ASAN_OPTIONS");
    ChildProcess game({program}, home.path(),
                      {"DISPLAY=" + x.name(), "ROVER_RUMBLE_TIMING=1",
                       std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"},
                      scratch.file("game.out"));
    ASSERT_TRUE(pollUntil(kStartupTimeoutMs, [&] {
        return game.output().find("timing: menu frame") != std::string::npos || !game.running();
    }));
    ASSERT_TRUE(game.running()) << game.output();
    std::error_code failed;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(game.id()) + "/cwd", failed),
              fs::path(root()) / "usr/share/rover-rumble");
    EXPECT_EQ(game.output().find("not found"), std::string::npos) << game.output();

    const std::string window = x.run("xdotool search --name 'rover-rumble$' | head -n1");
    ASSERT_FALSE(window.empty()) << "no window";
    x.run("xdotool windowfocus --sync " + window);
    x.run("xdotool key Escape");
    int status = -2;
    ASSERT_TRUE(game.waitForExit(kStartupTimeoutMs, &status)) << "still running after Escape";
    EXPECT_EQ(status, 0) << game.output();
}

// The package CPack builds holds the same tree under /usr, and its dependencies (found by
// dpkg-shlibdeps) name the package of every shared library the game links.
TEST(Package, HoldsTheInstallAndDependsOnThePackagesOfTheLinkedLibraries) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "packages are made from the normal build, not the sanitizer one";
#endif
    TempDir out;
    std::string log;
    ASSERT_EQ(run("cd " + shellQuoted(kBuild) + " && " + shellQuoted(ROVER_CPACK_COMMAND) + " -G DEB -B " +
                      shellQuoted(out.path()),
                  &log),
              0)
        << log;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    }
    ASSERT_FALSE(deb.empty()) << log;
    EXPECT_EQ(fs::path(deb).filename().string().rfind("rover-rumble_" ROVER_VERSION "_", 0), 0u) << deb;

    ASSERT_EQ(run("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(out.file("tree")), &log), 0) << log;
    expectInstalledTree(out.file("tree"));

    std::string depends;
    ASSERT_EQ(run("dpkg-deb -f " + shellQuoted(deb) + " Depends", &depends), 0) << depends;
    const std::vector<std::pair<std::string, std::string>> linked = packagesOfLinkedLibraries(kBuild + "/rover-rumble");
    ASSERT_FALSE(linked.empty());
    for (const auto& [library, owner] : linked) {
        EXPECT_FALSE(owner.empty()) << library << " belongs to no package";
        EXPECT_TRUE(dependsOn(depends, owner))
            << library << " comes from " << owner << ", which the package does not depend on: " << depends;
    }
}

}  // namespace
