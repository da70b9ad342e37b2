// The soak run's steps; see SoakRun.h for what a pass means.
//
// Keys reach the game through xdotool (XTest) on the focused window. A tick of the key
// plan, the console reading and the memory samples all happen in pause(), so every wait
// keeps watching the game.

#include "SoakRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

constexpr int kMatchStartTimeoutMs = 60000;
// The match shows its result this long before a key release returns to the menu, plus a
// margin for slow frames under the sanitizers.
constexpr int kResultShownMs = 5000 + 2000;
constexpr size_t kReportsKept = 40;
constexpr double kTitleSeconds = 90;
// Root-mean-square difference (0 to 1) between the window and the title picture: below
// the first the title shows, above the second it has gone. Under Xvfb the title differs
// by about 0.013; the black window before it and the map screen by about 0.3.
constexpr double kShowsTitle = 0.06;
constexpr double kTitleGone = 0.1;

// The values of the entries "key:[x:value]" of an option file, in file order.
std::vector<std::string> optionValues(const std::string& file, const std::string& key) {
    std::vector<std::string> values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size() + 2, key + ":[") != 0) continue;
        const size_t open = line.find(':', key.size() + 2);
        const size_t close = line.rfind(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
            values.push_back(line.substr(open + 1, close - open - 1));
    }
    return values;
}

// The X key name of a controls entry: "i:101" is a GLUT special key, "c:w" a character.
std::string xKeyName(const std::string& entry) {
    static const std::map<int, std::string> special = {{100, "Left"}, {101, "Up"},    {102, "Right"},
                                                       {103, "Down"}, {104, "Prior"}, {105, "Next"},
                                                       {106, "Home"}, {107, "End"},   {108, "Insert"}};
    if (entry.compare(0, 2, "c:") == 0 && entry.size() == 3) return entry[2] == ' ' ? "space" : entry.substr(2);
    if (entry.compare(0, 2, "i:") == 0) {
        const auto found = special.find(std::atoi(entry.c_str() + 2));
        if (found != special.end()) return found->second;
    }
    return {};
}

std::string controlsEntry(const std::string& file, const std::string& name) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, name.size() + 2, name + ":[") == 0)
            return line.substr(name.size() + 2, line.rfind(']') - name.size() - 2);
    }
    return {};
}

PlayerKeys readControls(const std::string& file) {
    auto key = [&](const char* name) { return xKeyName(controlsEntry(file, name)); };
    return {key("forward"), key("backward"), key("left"), key("right"), key("brake"), key("action"), key("jump")};
}

bool complete(const PlayerKeys& k) {
    for (const std::string* key : {&k.forward, &k.backward, &k.left, &k.right, &k.brake, &k.action, &k.jump})
        if (key->empty()) return false;
    return true;
}

std::string shellOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

SoakRun::SoakRun(SoakSettings s) : settings(std::move(s)) {
    mapFiles = optionValues("data/maps.opt", "map");
    roverFiles = optionValues("data/rovers.opt", "rover");
    for (const std::string& file : roverFiles) {
        const std::vector<std::string> model = optionValues(file, "rovermodel");
        roverModels.push_back(model.empty() ? std::string() : model.front());
    }
    players = {readControls("data/controls0.opt"), readControls("data/controls1.opt")};
    plan = std::make_unique<KeyPlan>(settings.seed, players);
    itemTaken.assign(players.size(), false);
}

double SoakRun::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// ---------------------------------------------------------------- watching

void SoakRun::take(const std::string& line) {
    const ConsoleLine seen = scanLine(line);
    switch (seen.kind) {
        case LineKind::SanitizerReport:
        case LineKind::GlError:
            if (reports.size() < kReportsKept) reports.push_back(line);
            ++reportCount;
            break;
        case LineKind::ItemTaken:
            if (seen.player >= 0 && seen.player < static_cast<int>(itemTaken.size())) itemTaken[seen.player] = true;
            break;
        case LineKind::Winner: winnerSeen = seen.player; break;
        case LineKind::Draw: drawSeen = true; break;
        case LineKind::PutBack: ++putBacksSeen; break;
        case LineKind::RoverModel: modelsSeen.push_back(seen.model); break;
        case LineKind::Other: break;
    }
}

// Console lines and, once a second while a match is played, the resident memory.
void SoakRun::poll() {
    for (const std::string& line : game->newLines()) take(line);
    const double now = elapsed();
    if (!playing || now - lastSample < 1.0 || lives.empty() || !game->running()) return;
    const long kilobytes = residentKilobytes(fileText("/proc/" + std::to_string(game->id()) + "/status"));
    if (kilobytes > 0) lives.back().rss.push_back({now - lives.back().startedAt, kilobytes});
    lastSample = now;
}

void SoakRun::pause(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50)));
    }
    poll();
}

// ---------------------------------------------------------------- keys

// One xdotool call for all changes of a tick.
void SoakRun::keys(const std::vector<KeyChange>& changes) {
    if (changes.empty()) return;
    std::string command = "xdotool";
    for (const KeyChange& c : changes) command += (c.press ? " keydown " : " keyup ") + c.key;
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) problems.push_back("xdotool failed: " + command);
}

void SoakRun::tap(const std::string& key, int times) {
    for (int i = 0; i < times; ++i) {
        keys({{key, true}});
        pause(150);
        keys({{key, false}});
        pause(400);
    }
}

// ---------------------------------------------------------------- steps

bool SoakRun::startGame() {
    std::vector<std::string> env = {"ROVER_RUMBLE_NO_DIALOGS=1", "ALSOFT_DRIVERS=null"};
    // Libraries to preload into the game only (not into xdotool or the X server).
    if (const char* preload = std::getenv("ROVER_SOAK_PRELOAD")) env.push_back(std::string("LD_PRELOAD=") + preload);
    const std::string console = settings.consoleFile + (lives.empty() ? "" : "." + std::to_string(lives.size()));
    game.reset();
    game = std::make_unique<GameProcess>(std::vector<std::string>{settings.game}, env, console);
    Life life;
    life.startedAt = elapsed();
    lives.push_back(life);
    if (!game->started()) return false;
    // The window's title is the program path as started; focus makes the keys its own.
    const std::string title = baseName(settings.game);
    for (int tries = 0; tries < 600 && game->running(); ++tries) {
        const std::string id = shellOutput("xdotool search --onlyvisible --name '" + title + "$' 2>/dev/null");
        if (!id.empty()) {
            window = id.substr(0, id.find('\n'));
            shellOutput("xdotool windowfocus --sync " + window + " 2>/dev/null");
            return true;
        }
        pause(100);
    }
    problems.push_back("the game window did not appear");
    return false;
}

// The window against the title picture, both shrunk; -1 when ImageMagick gave no figure.
double SoakRun::titleDifference() {
    const std::string reference = settings.consoleFile + ".title.png";
    const std::string shot = settings.consoleFile + ".shot.png";
    if (!titleReferenceMade) {
        // TGA rows are stored bottom first.
        shellOutput("convert data/title.tga -flip -resize '256x192!' '" + reference + "' 2>&1");
        titleReferenceMade = true;
    }
    const std::string out = shellOutput("import -window " + window + " -resize '256x192!' '" + shot +
                                        "' 2>&1 && compare -metric RMSE '" + shot + "' '" + reference + "' null: 2>&1");
    const size_t open = out.find('(');
    return open == std::string::npos ? -1 : std::atof(out.c_str() + open + 1);
}

// The title takes no key for its first 200 frames, which is seconds under the sanitizers
// and more on a busy machine: x is tapped until the title has gone. x is no menu key, so
// a tap that arrives on the map screen does nothing.
void SoakRun::leaveTitle() {
    const double end = elapsed() + kTitleSeconds;
    double difference = titleDifference();
    while (elapsed() < end && game->running() && (difference < 0 || difference > kShowsTitle)) {
        pause(250);
        difference = titleDifference();
    }
    while (elapsed() < end && game->running() && difference >= 0 && difference < kTitleGone) {
        tap("x");
        difference = titleDifference();
    }
    if (difference < 0) problems.push_back("no screenshot of the title (ImageMagick's import and compare)");
    pause(300);
}

// Title, map screen (player 0 browses right, then confirms), rover screen (each player
// browses right to his rover and confirms). The match has begun when both chosen rover
// models are loaded.
bool SoakRun::walkMenu(Match& match) {
    const PlayerKeys& p0 = players[0];
    const PlayerKeys& p1 = players[1];
    leaveTitle();
    tap(p0.right, match.map);
    tap(p0.action);
    pause(500);
    tap(p0.right, match.rover0);
    tap(p1.right, match.rover1);
    modelsSeen.clear();
    tap(p0.action);
    tap(p1.action);
    const std::string& want0 = roverModels[match.rover0];
    const std::string& want1 = roverModels[match.rover1];
    const auto end = elapsed() + kMatchStartTimeoutMs / 1000.0;
    while (elapsed() < end && game->running()) {
        const bool has0 = std::count(modelsSeen.begin(), modelsSeen.end(), want0) > 0;
        const bool has1 = std::count(modelsSeen.begin(), modelsSeen.end(), want1) > 0;
        if (has0 && has1) return true;
        pause(100);
    }
    return false;
}

// Random keys until a winner or a draw, a crash or the match limit; true when it ended.
bool SoakRun::playMatch(Match& match) {
    match.startedAt = elapsed();
    winnerSeen = -1;
    drawSeen = false;
    putBacksSeen = 0;
    std::fill(itemTaken.begin(), itemTaken.end(), false);
    playing = true;
    while (elapsed() - match.startedAt < kMatchLimitSeconds && game->running() && winnerSeen < 0 && !drawSeen) {
        std::vector<bool> taken = itemTaken;
        std::fill(itemTaken.begin(), itemTaken.end(), false);
        keys(plan->tick(taken));
        pause(KeyPlan::kTickMs);
    }
    playing = false;
    lives.back().playedUntil = elapsed();
    keys(plan->releaseAll());
    match.seconds = elapsed() - match.startedAt;
    match.winner = winnerSeen;
    match.draw = drawSeen;
    match.putBacks = putBacksSeen;
    return match.ended();
}

// The result is shown, then the first key release opens the menu.
void SoakRun::afterMatch() {
    pause(kResultShownMs);
    tap("x");
}

bool SoakRun::quitGame() {
    int& exitStatus = lives.back().exitStatus;
    keys(plan->releaseAll());
    pause(300);
    if (!game->running()) {
        game->waitForExit(1000, &exitStatus);
        for (const std::string& line : game->newLines()) take(line);
        problems.push_back("the game ended by itself, status " + std::to_string(exitStatus));
        return false;
    }
    tap("Escape");
    // The leak check at exit may take its time.
    if (!game->waitForExit(180000, &exitStatus)) {
        problems.push_back("Escape did not end the game");
        return false;
    }
    for (const std::string& line : game->newLines()) take(line);
    if (exitStatus != 0) problems.push_back("exit status " + std::to_string(exitStatus));
    return exitStatus == 0;
}

// One game: matches until its time is up, each played to its end and followed by the menu
// (where the next one starts), then Escape in the menu. False when the run cannot go on.
bool SoakRun::live(int& k) {
    if (!startGame()) return false;
    const double share = settings.seconds / static_cast<double>(mapFiles.size());
    lives.back().endsAt = std::min(settings.seconds, elapsed() + std::max(share, kMinLifeSeconds));
    const double until = lives.back().endsAt;
    const int rovers = static_cast<int>(roverFiles.size());
    while (elapsed() < until && game->running()) {
        Match match;
        match.map = k % static_cast<int>(mapFiles.size());
        match.rover0 = k % rovers;
        match.rover1 = (k + 1 + k / rovers) % rovers;  // every pairing over the rounds
        ++k;
        if (!walkMenu(match)) {
            if (game->running()) problems.push_back("match " + std::to_string(k) + " did not start from the menu");
            break;
        }
        const bool ended = playMatch(match);
        matches.push_back(match);
        if (!ended) {
            if (game->running())
                problems.push_back("match " + std::to_string(k) + " did not end within " +
                                   std::to_string(static_cast<int>(kMatchLimitSeconds)) + " s");
            break;
        }
        afterMatch();
    }
    const bool ended = quitGame();
    lives.back().endsAt = elapsed();
    return ended && problems.empty();
}

bool SoakRun::run() {
    if (mapFiles.empty() || roverFiles.size() < 1 || !complete(players[0]) || !complete(players[1])) {
        std::printf("soak: data/maps.opt, data/rovers.opt or the controls files are not readable here\n");
        return false;
    }
    begin = std::chrono::steady_clock::now();
    int k = 0;
    // A last share too short for a match is left out.
    while ((lives.empty() || settings.seconds - elapsed() > 30) && live(k)) {}
    return summary();
}

// ---------------------------------------------------------------- verdict

bool SoakRun::summary() {
    const double seconds = elapsed();
    std::map<int, int> winners;
    std::set<int> maps, rovers;
    std::vector<double> lengths;
    int draws = 0, putBacks = 0;
    for (const Match& m : matches) {
        maps.insert(m.map);
        rovers.insert(m.rover0);
        rovers.insert(m.rover1);
        putBacks += m.putBacks;
        if (m.winner >= 0) ++winners[m.winner];
        if (m.draw) ++draws;
        if (m.ended()) lengths.push_back(m.seconds);
    }
    std::printf("soak: %.0f s with seed %u, game %s, console in %s%s\n", seconds, settings.seed, settings.game.c_str(),
                settings.consoleFile.c_str(), lives.size() > 1 ? " (later games: .1, .2, ...)" : "");
    std::printf("matches: %zu started, %zu ended: %zu won, %d drawn; %d rovers put back\n", matches.size(),
                lengths.size(), lengths.size() - static_cast<size_t>(draws), draws, putBacks);
    for (const Match& m : matches) {
        const std::string result = m.winner >= 0 ? "player " + std::to_string(m.winner) + " won"
                                   : m.draw      ? std::string("draw")
                                                 : std::string("did not end");
        std::printf("  %-24s %-24s %-24s %6.1f s  %-14s %d put back\n", baseName(mapFiles[m.map]).c_str(),
                    baseName(roverFiles[m.rover0]).c_str(), baseName(roverFiles[m.rover1]).c_str(), m.seconds,
                    result.c_str(), m.putBacks);
    }
    std::printf("covered: %zu of %zu maps, %zu of %zu rovers\n", maps.size(), mapFiles.size(), rovers.size(),
                roverFiles.size());
    for (const auto& w : winners) std::printf("winner player %d: %d\n", w.first, w.second);
    if (!lengths.empty()) {
        std::sort(lengths.begin(), lengths.end());
        std::printf("time to the end of a match: min %.1f s, median %.1f s, max %.1f s\n", lengths.front(),
                    lengths[lengths.size() / 2], lengths.back());
    }
    const bool memoryFlat = judgeMemory();
    std::printf("report lines: %d\n", reportCount);
    for (const std::string& line : reports) std::printf("  %s\n", line.c_str());
    for (const std::string& p : problems) std::printf("problem: %s\n", p.c_str());

    const bool everyMatchEnded = lengths.size() == matches.size();
    const bool pass = problems.empty() && reportCount == 0 && memoryFlat && !matches.empty() && everyMatchEnded;
    std::printf("soak %s\n", pass ? "PASSED" : "FAILED");
    return pass;
}

// Each game's memory over the second half of its own life; at least one must have lived
// long enough to be judged, and every judged one must be flat.
bool SoakRun::judgeMemory() {
    int judged = 0;
    bool flat = true;
    for (size_t i = 0; i < lives.size(); ++i) {
        const Life& life = lives[i];
        const RssVerdict memory = judgeRss(life.rss, life.playedUntil - life.startedAt);
        std::printf(
            "game %zu: %.0f s to %.0f s, exit status %d; resident memory: %zu samples, first %ld kB, "
            "third-quarter peak %ld kB, last-quarter peak %ld kB",
            i + 1, life.startedAt, life.endsAt, life.exitStatus, life.rss.size(), memory.first, memory.mid,
            memory.last);
        if (memory.judged)
            std::printf(", growth %+.1f %% (limit 5 %%)\n", memory.growthPercent);
        else
            std::printf(", too few samples to judge\n");
        judged += memory.judged ? 1 : 0;
        flat = flat && (!memory.judged || memory.flat);
    }
    if (judged == 0) std::printf("no game lived long enough for a memory verdict\n");
    writeRssSamples();
    return judged > 0 && flat;
}

// Every sample as "game seconds kB", next to the console, for a closer look.
void SoakRun::writeRssSamples() const {
    std::ofstream out(settings.consoleFile + ".rss");
    for (size_t i = 0; i < lives.size(); ++i)
        for (const RssSample& sample : lives[i].rss)
            out << i + 1 << ' ' << sample.seconds << ' ' << sample.kilobytes << '\n';
}
