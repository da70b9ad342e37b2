// rover-rumble-arena: series of matches between programs, simulated without a window at
// full speed, to measure how the computer drivers play.
//
//   rover-rumble-arena [--matches n] [--seed s] [--map level.opt]... [--limit seconds]
//                      [--verbose] [--trace seconds] A B [C D]
//
// A, B, ... are the players: easy, normal, hard (computers), idle (never touches a key) or
// random (random keys). Every map of data/maps.opt unless --map names some. Match k of a
// series has the seed s + k; its players all drive the same rover type, the next in
// data/rovers.opt from seed to seed, and the players' places turn round from seed to seed,
// so no one keeps the better start (a match run alone with its seed is the same match). One line per match with --verbose, and with
// --trace every player's place, points, item and keys that often (on stderr); per map the
// wins of each player kind, the draws, the matches not over within the limit, and the
// median and longest time to the result (wall-clock seconds at the game's pace).
#include "ArenaMatch.h"

#include "app/DataLocation.h"
#include "common/CommandLine.h"
#include "config/OptionFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    int matches = 20;
    uint64_t seed = 1;
    std::vector<std::string> maps;
    double limit = 600;
    bool verbose = false;
    double trace = 0;
    std::vector<arena::Contender> contenders;
};

std::vector<std::string> listed(const char* file) {
    OptionFile list(file);
    std::vector<std::string> values;
    for (bool more = list.first(); more; more = list.next()) values.emplace_back(list.getString());
    return values;
}

const char kUsage[] =
    "usage: rover-rumble-arena [--matches n] [--seed s] [--map level.opt]... [--limit seconds] "
    "[--verbose] A B [C D]\n  players: easy normal hard idle random\n";

bool parse(devsupport::CommandLine& args, Options& options) {
    while (args.next()) {
        if (const char* matches = args.value("--matches"))
            options.matches = std::atoi(matches);
        else if (const char* seed = args.value("--seed"))
            options.seed = std::strtoull(seed, nullptr, 10);
        else if (const char* map = args.value("--map"))
            options.maps.emplace_back(map);
        else if (const char* limit = args.value("--limit"))
            options.limit = std::atof(limit);
        else if (args.is("--verbose"))
            options.verbose = true;
        else if (const char* trace = args.value("--trace"))
            options.trace = std::atof(trace);
        else {
            arena::Contender c;
            if (!arena::contenderFromName(args.word(), c)) return false;
            options.contenders.push_back(c);
        }
    }
    return options.contenders.size() >= 2 && options.contenders.size() <= 4 && options.matches > 0;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char* const kKindNames[] = {"ball", "mine", "aimed ball", "beamer", "shield"};

struct Tally {
    std::vector<int> wins;     // by the contender's place in the command line
    std::vector<int> dealt;    // points taken from others by the contender's items
    std::vector<int> own;      // points lost to the contender's own items
    std::vector<int> unknown;  // points lost to items whose user is not known
    std::vector<std::vector<int>> ownByKind;
    int draws = 0;
    int unfinished = 0;
    std::vector<double> seconds;
};

void runMap(const Options& options, const std::string& map, const std::vector<std::string>& rovers) {
    const int n = static_cast<int>(options.contenders.size());
    Tally tally;
    tally.wins.assign(static_cast<size_t>(n), 0);
    tally.dealt.assign(static_cast<size_t>(n), 0);
    tally.own.assign(static_cast<size_t>(n), 0);
    tally.unknown.assign(static_cast<size_t>(n), 0);
    tally.ownByKind.assign(static_cast<size_t>(n), std::vector<int>(5, 0));
    for (int k = 0; k < options.matches; ++k) {
        arena::MatchSetup setup;
        setup.map = map;
        setup.seed = options.seed + static_cast<uint64_t>(k);
        setup.limitSeconds = options.limit;
        setup.traceSeconds = options.trace;
        // Player i is the contender (i + seed - 1) mod n of the command line, and the rover
        // type is the (seed - 1)th: a match is the same whether run in a series or alone.
        std::vector<int> who(static_cast<size_t>(n));
        const int turn = static_cast<int>((setup.seed - 1) % static_cast<uint64_t>(n));
        const size_t rover = static_cast<size_t>((setup.seed - 1) % rovers.size());
        for (int i = 0; i < n; ++i) {
            who[static_cast<size_t>(i)] = (i + turn) % n;
            setup.contenders.push_back(options.contenders[static_cast<size_t>((i + turn) % n)]);
            setup.rovers.push_back(rovers[rover]);
        }
        const arena::MatchResult result = arena::playMatch(setup);
        std::string outcome;
        if (!result.over) {
            ++tally.unfinished;
            outcome = "not over";
        } else if (result.winner >= 0) {
            const int c = who[static_cast<size_t>(result.winner)];
            ++tally.wins[static_cast<size_t>(c)];
            outcome = "won by player " + std::to_string(result.winner) + " (" +
                      arena::contenderName(options.contenders[static_cast<size_t>(c)]) + ")";
        } else {
            ++tally.draws;
            outcome = "draw";
        }
        if (result.over) tally.seconds.push_back(result.seconds);
        for (const arena::MatchResult::Hit& hit : result.hits) {
            const size_t victim = static_cast<size_t>(who[static_cast<size_t>(hit.victim)]);
            if (hit.user < 0) {
                tally.unknown[victim] += hit.damage;
                continue;
            }
            const size_t user = static_cast<size_t>(who[static_cast<size_t>(hit.user)]);
            if (hit.user == hit.victim) {
                tally.own[user] += hit.damage;
                if (hit.kind >= 0) tally.ownByKind[user][static_cast<size_t>(hit.kind)] += hit.damage;
            } else {
                tally.dealt[user] += hit.damage;
            }
        }
        if (options.trace > 0) std::fprintf(stderr, "%s", result.console.c_str());
        if (options.verbose) {
            std::string line = "  seed " + std::to_string(setup.seed) + " " + setup.rovers[0] + ":";
            for (int i = 0; i < n; ++i)
                line += " " + arena::contenderName(setup.contenders[static_cast<size_t>(i)]) + "=" +
                        std::to_string(result.points[static_cast<size_t>(i)]);
            std::printf("%s  %s after %.1f s, %d put back\n", line.c_str(), outcome.c_str(), result.seconds,
                        result.putBacks);
            for (const arena::MatchResult::Hit& hit : result.hits)
                std::printf("    %.1f s: player %d lost %d to %s of %s\n", hit.seconds, hit.victim, hit.damage,
                            hit.kind >= 0 ? kKindNames[hit.kind] : "?",
                            hit.user < 0             ? "?"
                            : hit.user == hit.victim ? "itself"
                                                     : ("player " + std::to_string(hit.user)).c_str());
            std::fflush(stdout);
        }
    }
    std::printf("%s:", map.c_str());
    for (int c = 0; c < n; ++c)
        std::printf(" %s(%d) %d wins,", arena::contenderName(options.contenders[static_cast<size_t>(c)]).c_str(), c + 1,
                    tally.wins[static_cast<size_t>(c)]);
    const double longest = tally.seconds.empty() ? 0 : *std::max_element(tally.seconds.begin(), tally.seconds.end());
    std::printf(" %d draws, %d not over; to the result: median %.1f s, longest %.1f s\n", tally.draws, tally.unfinished,
                median(tally.seconds), longest);
    for (int c = 0; c < n; ++c) {
        const size_t i = static_cast<size_t>(c);
        std::printf("  %s(%d): points taken from others %d, lost to its own items %d (",
                    arena::contenderName(options.contenders[i]).c_str(), c + 1, tally.dealt[i], tally.own[i]);
        for (int k = 0; k < 5; ++k)
            std::printf("%s%s %d", k ? ", " : "", kKindNames[k], tally.ownByKind[i][static_cast<size_t>(k)]);
        std::printf("), to items of nobody known %d\n", tally.unknown[i]);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    devsupport::CommandLine args(argc, argv, kUsage);
    if (!parse(args, options)) return args.usage();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    enterDataHome();
    const std::vector<std::string> maps = options.maps.empty() ? listed("data/maps.opt") : options.maps;
    const std::vector<std::string> rovers = listed("data/rovers.opt");
    if (maps.empty() || rovers.empty()) {
        std::fprintf(stderr, "no maps or no rovers listed\n");
        return 1;
    }
    for (const std::string& map : maps) runMap(options, map, rovers);
    return 0;
}
