// rover-rumble-bench: the game's performance figures, each a median after a warm-up, one
// line "name: value unit" per figure on stdout. Progress, the machine's load and which
// bars are met go to stderr.
//
//   rover-rumble-bench [--quick] [--only name,name] [--frames n] [--rss-seconds s]
//                      [--save-frame file.ppm] [--shaders-off]
//
// In-process, on a 1024 x 768 window: physics_step_us, ai_step_us (three computers
// thinking for one step), frame_floor_ms (clear and swap of the empty window), frame_ms,
// frame_ms_4p (and the frame's CPU time and allocations). On the real game as a child
// process: startup_ms
// (process start to the first menu frame), match_setup_ms (a match's start to its first
// frame; --match goes through the same start as the menu's end) and match_rss_mb (peak
// resident memory over a running match, 60 s; 10 s with --quick) and memory_floor_mb (the
// same peak of rover-rumble-memory-floor: the game's libraries with nothing of the game).
#include "BenchMatch.h"
#include "ChildGame.h"
#include "Figures.h"
#include "InProcess.h"

#include "app/DataLocation.h"
#include "common/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench::Figure;

struct Options {
    bool quick = false;
    std::set<std::string> only;
    int frames = 0;
    double rssSeconds = 0;
    std::string picture;
    bool shaders = true;
};

// The four-player frame's picture goes next to the two-player one: a.ppm gives a-4p.ppm.
std::string fourPlayerPicture(const std::string& picture) {
    if (picture.empty()) return picture;
    const size_t dot = picture.rfind('.');
    const size_t slash = picture.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? picture.substr(0, dot) + "-4p" + picture.substr(dot) : picture + "-4p";
}

constexpr double kChildTimeoutMs = 60000;

bool wanted(const Options& options, const std::string& name) {
    return options.only.empty() || options.only.count(name) > 0;
}

std::vector<Figure> figures;
// The figures' own stdout; the game's console lines go to /dev/null.
FILE* figureOutput = stdout;

void keepStdoutForFigures() {
    std::fflush(stdout);
    figureOutput = fdopen(dup(STDOUT_FILENO), "w");
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, STDOUT_FILENO);
    close(sink);
}

void report(const Figure& figure) {
    figures.push_back(figure);
    std::fprintf(figureOutput, "%s\n", bench::formatFigure(figure).c_str());
    std::fflush(figureOutput);
}

void progress(const char* what) {
    std::fprintf(stderr, "measuring %s (load %s)\n", what, bench::loadAverage().c_str());
}

bool fail(const char* what) {
    std::fprintf(stderr, "%s failed\n", what);
    return false;
}

std::vector<std::string> matchArguments() {
    std::vector<std::string> arguments = {"--match", bench::firstMapFile()};
    for (const std::string& rover : bench::roverFiles(2)) arguments.push_back(rover);
    return arguments;
}

// One child run per sample, after one run that is not counted (it fills the page cache).
bool sampleChildren(int runs, const std::vector<std::string>& arguments,
                    const std::function<double(bench::ChildGame&)>& sample, std::vector<double>& samples) {
    for (int run = 0; run <= runs; ++run) {
        bench::ChildGame game(arguments);
        const double value = sample(game);
        if (value < 0) return false;
        if (run > 0) samples.push_back(value);
    }
    return true;
}

bool measureStartup(int runs) {
    std::vector<double> samples;
    const bool ok = sampleChildren(
        runs, {},
        [](bench::ChildGame& game) {
            const double shown = game.waitForStamp("menu frame", kChildTimeoutMs);
            return shown < 0 ? -1 : shown - game.startedAt();
        },
        samples);
    if (!ok) return fail("startup_ms");
    report({"startup_ms", bench::median(samples), "ms", 1000});
    return true;
}

bool measureMatchSetup(int runs) {
    std::vector<double> samples;
    const bool ok = sampleChildren(
        runs, matchArguments(),
        [](bench::ChildGame& game) {
            const double start = game.waitForStamp("match start", kChildTimeoutMs);
            const double shown = start < 0 ? -1 : game.waitForStamp("match frame", kChildTimeoutMs);
            return shown < 0 ? -1 : shown - start;
        },
        samples);
    if (!ok) return fail("match_setup_ms");
    report({"match_setup_ms", bench::median(samples), "ms", 500});
    return true;
}

bool measureMatchMemory(double seconds) {
    bench::ChildGame game(matchArguments());
    if (game.waitForStamp("match frame", kChildTimeoutMs) < 0 || !game.runFor(seconds * 1000))
        return fail("match_rss_mb");
    const long peakKb = game.peakResidentKb();
    if (peakKb < 0) return fail("match_rss_mb");
    report({"match_rss_mb", double(peakKb) / 1024, "MB", 200});
    return true;
}

// The same peak for the libraries alone: rover-rumble-memory-floor opens them as a match
// does and draws one frame of each kind, then its peak is read a second later.
bool measureMemoryFloor() {
    bench::ChildGame floor({}, bench::siblingBinary("rover-rumble-memory-floor"));
    if (floor.waitForStamp("floor frame", kChildTimeoutMs) < 0 || !floor.runFor(1000)) return fail("memory_floor_mb");
    const long peakKb = floor.peakResidentKb();
    if (peakKb < 0) return fail("memory_floor_mb");
    report({"memory_floor_mb", double(peakKb) / 1024, "MB", 0});
    return true;
}

bool measureInProcess(const Options& options) {
    const int frames = options.frames > 0 ? options.frames : (options.quick ? 40 : 120);
    if (wanted(options, "physics_step_us")) {
        progress("physics_step_us");
        const bench::StepFigures step = bench::measurePhysicsStep(options.quick ? 15 : 41, 25);
        report({"physics_step_us", step.stepUs, "us", 200});
        report({"step_allocations", step.allocations, "count", 0});
        std::fprintf(stderr, "  %.0f live particles at the end of a batch (mean)\n", step.particles);
    }
    if (wanted(options, "ai_step_us")) {
        progress("ai_step_us");
        const bench::ComputerFigures ai = bench::measureComputerStep(options.quick ? 15 : 41, 25);
        report({"ai_step_us", ai.stepUs, "us", 20});
        report({"ai_step_worst_us", ai.worstStepUs, "us", 0});
        report({"ai_allocations", ai.allocations, "count", 0});
    }
    if (wanted(options, "frame_floor_ms")) {
        progress("frame_floor_ms");
        report({"frame_floor_ms", bench::measureFrameFloor(frames), "ms", 0});
    }
    if (wanted(options, "frame_ms")) {
        progress("frame_ms");
        const bench::FrameFigures frame = bench::measureFrame(2, frames, options.picture, options.shaders);
        std::fprintf(stderr, "  %d items in play, %d live particles\n", frame.items, frame.particles);
        report({"frame_ms", frame.frameMs, "ms", 25});
        report({"frame_cpu_ms", frame.cpuMs, "ms", 0});
        report({"frame_all_cpu_ms", frame.processCpuMs, "ms", 0});
        report({"frame_allocations", frame.allocations, "count", 0});
    }
    if (wanted(options, "frame_ms_4p")) {
        progress("frame_ms_4p");
        const bench::FrameFigures frame =
            bench::measureFrame(4, frames, fourPlayerPicture(options.picture), options.shaders);
        report({"frame_ms_4p", frame.frameMs, "ms", 0});
        report({"frame_cpu_ms_4p", frame.cpuMs, "ms", 0});
        report({"frame_all_cpu_ms_4p", frame.processCpuMs, "ms", 0});
    }
    return true;
}

bool measureChildren(const Options& options) {
    const int runs = options.quick ? 3 : 7;
    bool ok = true;
    if (wanted(options, "startup_ms")) {
        progress("startup_ms");
        ok = measureStartup(runs) && ok;
    }
    if (wanted(options, "match_setup_ms")) {
        progress("match_setup_ms");
        ok = measureMatchSetup(runs) && ok;
    }
    if (wanted(options, "match_rss_mb")) {
        const double seconds = options.rssSeconds > 0 ? options.rssSeconds : (options.quick ? 10 : 60);
        progress("match_rss_mb");
        std::fprintf(stderr, "  over %.0f s of a running match\n", seconds);
        ok = measureMatchMemory(seconds) && ok;
    }
    if (wanted(options, "memory_floor_mb")) {
        progress("memory_floor_mb");
        ok = measureMemoryFloor() && ok;
    }
    return ok;
}

void reportMachine() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string model = "unknown CPU";
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::fprintf(stderr, "machine: %ld cores, %s, load %s\n", sysconf(_SC_NPROCESSORS_ONLN), model.c_str(),
                 bench::loadAverage().c_str());
}

void reportBars() {
    std::fprintf(stderr, "bars (2 cores, software GL), load %s:\n", bench::loadAverage().c_str());
    for (const Figure& figure : figures) {
        if (figure.bar <= 0) continue;
        std::fprintf(stderr, "  %-16s %8.1f %-5s bar %6.0f  %s\n", figure.name.c_str(), figure.value,
                     figure.unit.c_str(), figure.bar, figure.value <= figure.bar ? "met" : "NOT MET");
    }
}

const char kUsage[] =
    "usage: rover-rumble-bench [--quick] [--only name,name] [--frames n] [--rss-seconds s] "
    "[--save-frame file.ppm] [--shaders-off]\n";

bool parse(devsupport::CommandLine& args, Options& options) {
    while (args.next()) {
        if (args.is("--quick")) {
            options.quick = true;
        } else if (const char* only = args.value("--only")) {
            std::stringstream names(only);
            for (std::string name; std::getline(names, name, ',');) options.only.insert(name);
        } else if (const char* frames = args.value("--frames")) {
            options.frames = std::atoi(frames);
        } else if (const char* seconds = args.value("--rss-seconds")) {
            options.rssSeconds = std::atof(seconds);
        } else if (const char* picture = args.value("--save-frame")) {
            options.picture = picture;
        } else if (args.is("--shaders-off")) {
            options.shaders = false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    devsupport::CommandLine args(argc, argv, kUsage);
    if (!parse(args, options)) return args.usage();
    enterDataHome();
    keepStdoutForFigures();
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed, and no complaints about one
    reportMachine();
    if (!bench::openBenchWindow()) {
        std::fprintf(stderr, "rover-rumble-bench needs an X display with a 1024 x 768 window (scripts/with-xvfb.sh)\n");
        return 1;
    }
    const bool ok = measureInProcess(options) && measureChildren(options);
    reportBars();
    return ok ? 0 : 1;
}
