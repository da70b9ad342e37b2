/*
 * Plays one headless match and reports how it went. playMatch turns the set-up into seats and
 * rover names, sends stdout into a temporary file, seeds the physics library's generator and then
 * drives the game frame by frame on a clock it moves by hand, until the match is over or the time
 * limit passes. After each frame it lists the armed items and charges every point a player lost to
 * the nearest item that has just gone or to a shield. The clock value is file-level state read
 * through arenaClock, so playMatch resets it before every match.
 */
#include "ArenaMatch.h"

#include "RandomHands.h"

#include "ai/ComputerDriver.h"
#include "app/ConsoleTexts.h"
#include "app/FrameClock.h"
#include "game/Game.h"
#include "game/Player.h"
#include "gfx/RenderSettings.h"
#include "items/Item.h"
#include "rover/Rover.h"

#include <ode/ode.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace arena {

namespace {

// Three frames of a 60 Hz display: 50 ms, nine physics steps.
constexpr int32_t kFrameMs[3] = {17, 17, 16};
// Every reported time subtracts this start, so a match's seconds count from zero.
constexpr int32_t kStartMs = 1000;

// Shared by arenaClock, which the FrameClock reads, and playMatch, which alone advances it;
// resetting it per match makes matches run back to back in one process start alike.
int32_t clockNow = kStartMs;
int32_t arenaClock() { return clockNow; }

// Everything printed while it lives goes into a file instead of the terminal.
class ConsoleCapture {
public:
    // Flushing first keeps earlier buffered text on the terminal; the saved descriptor lets
    // restore put the terminal back. If no temporary file can be made, stdout is left as it was
    // and text() returns an empty string.
    ConsoleCapture() {
        std::fflush(stdout);
        file = std::tmpfile();
        saved = dup(STDOUT_FILENO);
        if (file) dup2(fileno(file), STDOUT_FILENO);
    }
    ~ConsoleCapture() { restore(); }
    // Restoring first also flushes pending output into the file before it is read. The file is
    // closed afterwards, so a second call returns an empty string.
    std::string text() {
        restore();
        std::string all;
        if (!file) return all;
        std::rewind(file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, n);
        std::fclose(file);
        file = nullptr;
        return all;
    }

private:
    // The check on saved makes this idempotent, so text() followed by the destructor restores
    // stdout only once.
    void restore() {
        if (saved < 0) return;
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        saved = -1;
    }
    FILE* file = nullptr;
    int saved = -1;
};

const char* aimName(ComputerDriver::Aim aim) {
    switch (aim) {
        case ComputerDriver::Aim::Wander: return "wander";
        case ComputerDriver::Aim::Item: return "item";
        case ComputerDriver::Aim::Opponent: return "hunt";
        case ComputerDriver::Aim::Away: return "away";
        case ComputerDriver::Aim::Lying: return "lying";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

void trace(const Game& game, double seconds) {
    for (int i = 0; i < game.getPlayerCount(); ++i) {
        const Player& player = *game.getPlayer(i);
        const Rover& rover = *player.getRover();
        const Vec3 p = rover.getPosition();
        const dReal* R = dBodyGetRotation(rover.getChassisBody());
        // R[10] is the z part of the chassis's up axis in ODE's row-major 3x4 rotation: 1 upright,
        // negative upside down.
        std::fprintf(stderr, "%7.1f p%d pts %d at (%6.1f %6.1f %5.1f) up %4.1f item %s", seconds, i, player.getPoints(),
                     p.x, p.y, p.z, R[10],
                     rover.hasItem() ? std::to_string(itemKindOf(*rover.getHeldItem())).c_str() : "-");
        if (const ComputerDriver* c = game.computerOf(i)) {
            const Vec3& g = c->getGoal();
            const Vec3& w = c->getSteerPoint();
            const dReal* v = dBodyGetLinearVel(rover.getChassisBody());
            // atan2(R[4], R[0]) is the chassis heading in the ground plane; the speed ignores the
            // vertical velocity.
            std::fprintf(stderr, " %s goal (%5.1f %5.1f) via (%5.1f %5.1f) hd %5.2f v %.1f %s%s keys",
                         aimName(c->getAim()), g.x, g.y, w.x, w.y, std::atan2(R[4], R[0]), std::hypot(v[0], v[1]),
                         c->isReversing() ? "rev " : "", c->isBackingOut() ? "out " : "");
            // One letter per control in Control order, or '.' when that control is not held.
            for (int k = 0; k < ComputerDriver::ControlCount; ++k)
                std::fprintf(stderr, "%c", c->isHeld(static_cast<ComputerDriver::Control>(k)) ? "FBLRbAJ"[k] : '.');
        }
        for (int k = 0; k < game.getItemCount(); ++k) {
            const Item& item = *game.getItem(k);
            if (!item.getBody()) continue;
            const dReal* q = dBodyGetPosition(item.getBody());
            // Only items within 6 m horizontally of the rover are listed.
            if (std::hypot(q[0] - p.x, q[1] - p.y) < 6)
                std::fprintf(stderr, " [item %d%s at %.1f %.1f %.1f]", itemKindOf(item), item.isArmed() ? "*" : "",
                             q[0], q[1], q[2]);
        }
        // The AICONTACTS environment variable adds drive and steering values and, for each of the
        // rover's five bodies, its contact joints.
        if (std::getenv("AICONTACTS")) {
            std::fprintf(stderr, " ts %.1f df %.2f steer %.2f w1 %.1f w2 %.1f a1 %.2f", rover.getTargetSpeed(),
                         rover.getDriveForce(), rover.getTargetSteer(), dJointGetHinge2Angle2Rate(rover.getHinge(0)),
                         dJointGetHinge2Angle2Rate(rover.getHinge(1)), dJointGetHinge2Angle1(rover.getHinge(0)));
            for (int k = 0; k < 5; ++k) {
                dBodyID b = rover.getBody(k);
                const dReal* bp = dBodyGetPosition(b);
                std::fprintf(stderr, " b%d(%.1f %.1f %.2f:", k, bp[0], bp[1], bp[2]);
                for (int j = 0; j < dBodyGetNumJoints(b); ++j) {
                    dJointID jt = dBodyGetJoint(b, j);
                    if (dJointGetType(jt) != dJointTypeContact) continue;
                    // A contact with static geometry has one null body, which is printed as "g".
                    dBodyID o = dJointGetBody(jt, 0) == b ? dJointGetBody(jt, 1) : dJointGetBody(jt, 0);
                    if (!o) {
                        std::fprintf(stderr, "g");
                        continue;
                    }
                    const dReal* op = dBodyGetPosition(o);
                    std::fprintf(stderr, "[%.1f %.1f %.1f]", op[0], op[1], op[2]);
                }
                std::fprintf(stderr, ")");
            }
        }
        std::fprintf(stderr, "\n");
    }
}

// The fixed part of the game's put-back line after the player's number.
std::string putBackTail() {
    // Keeps only the text after the first "%d" and drops a trailing newline, so the count finds
    // the line whatever the player's number; for example, "A %d B\n" gives " B".
    std::string text = console::kPutBack;
    text = text.substr(text.find("%d") + 2);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

bool contenderFromName(const std::string& name, Contender& contender) {
    if (name == "idle") {
        contender.kind = Contender::Idle;
        return true;
    }
    if (name == "random") {
        contender.kind = Contender::RandomKeys;
        return true;
    }
    // Any name other than idle or random is read as a computer level; kind is already set when the
    // level name is unknown and false is returned.
    contender.kind = Contender::Computer;
    return computerLevelFromName(name, contender.level);
}

std::string contenderName(const Contender& contender) {
    switch (contender.kind) {
        case Contender::Idle: return "idle";
        case Contender::RandomKeys: return "random";
        case Contender::Computer: break;
    }
    return computerLevelName(contender.level);
}

MatchResult playMatch(const MatchSetup& setup) {
    MatchResult result;
    const int players = static_cast<int>(setup.contenders.size());
    std::vector<Seat> seats(static_cast<size_t>(players));
    for (int i = 0; i < players; ++i) {
        const Contender& c = setup.contenders[static_cast<size_t>(i)];
        seats[static_cast<size_t>(i)] = Seat{c.kind == Contender::Computer, c.level};
    }
    std::vector<const char*> rovers;
    // These pointers stay valid only while setup lives, which covers the whole match.
    for (const std::string& rover : setup.rovers) rovers.push_back(rover.c_str());

    ConsoleCapture console;
    RenderSettings settings;
    settings.setShaders(false);
    clockNow = kStartMs;
    FrameClock clock(&arenaClock);
    dRandSetSeed(static_cast<unsigned long>(setup.seed));
    auto game = std::make_unique<Game>();
    game->setSeats(seats, setup.seed);
    // On a failed set-up the result keeps its defaults (not over, no winner) and carries only what
    // was printed.
    if (!game->setup(players, setup.map.c_str(), rovers.data(), settings)) {
        result.console = console.text();
        return result;
    }
    game->setRealtime(true);
    game->setFrameClock(&clock);
    // Reset after setup so that the first tick measures from kStartMs.
    clock.reset();

    std::vector<std::unique_ptr<RandomHands>> hands;
    for (int i = 0; i < players; ++i) {
        if (setup.contenders[static_cast<size_t>(i)].kind == Contender::RandomKeys)
            hands.push_back(
                std::make_unique<RandomHands>(*game->getPlayer(i), setup.seed * 7919 + static_cast<uint64_t>(i)));
    }

    // For example, a limit of 600 s ends the loop once clockNow reaches 601000.
    const int32_t limit = kStartMs + static_cast<int32_t>(setup.limitSeconds * 1000);
    int32_t decidedAt = -1;
    // Each player's points after the previous frame, starting from 5; any drop is recorded as a
    // hit.
    std::vector<int> lastPoints(static_cast<size_t>(players), 5);
    // Armed items in play and who used them: a rover keeps pointing at the item it used.
    struct Armed {
        const Item* item;
        int user;
        int kind;
        Vec3 at;
    };
    std::vector<Armed> armed, armedBefore;
    // A user found in the previous frame's list is kept. Otherwise the user is the rover whose
    // held-item pointer is this item while it no longer counts as having an item, or -1 when there
    // is none.
    auto listArmed = [&]() {
        armed.clear();
        for (int k = 0; k < game->getItemCount(); ++k) {
            const Item* item = game->getItem(k);
            if (!item->isArmed() || !item->getBody()) continue;
            int user = -1;
            for (const Armed& a : armedBefore)
                if (a.item == item) user = a.user;
            for (int j = 0; j < players && user < 0; ++j) {
                const Rover& r = *game->getPlayer(j)->getRover();
                if (r.getHeldItem() == item && !r.hasItem()) user = j;
            }
            const dReal* q = dBodyGetPosition(item->getBody());
            armed.push_back({item, user, itemKindOf(*item), {float(q[0]), float(q[1]), float(q[2])}});
        }
    };
    // Order per frame: the random hands press keys, the clock advances by 17, 17 or 16 ms, and the
    // game updates once. Three frames make 50 ms.
    for (int frame = 0; !game->isOver() && clockNow < limit; ++frame) {
        for (auto& hand : hands) hand->step();
        clockNow += kFrameMs[frame % 3];
        clock.tick();
        game->update();
        // Swapping before listing leaves armedBefore holding the previous frame's items.
        armedBefore.swap(armed);
        listArmed();
        for (int i = 0; i < players; ++i) {
            const int pts = game->getPlayer(i)->getPoints();
            const int lost = lastPoints[static_cast<size_t>(i)] - pts;
            if (lost <= 0) continue;
            // The hit came from an armed item that has just gone, or from a shield (which
            // stays for its animation): the nearest such one.
            const Vec3 v = game->getPlayer(i)->getRover()->getPosition();
            const Armed* source = nullptr;
            float best = 1e9f;
            // Only items of the previous frame that are gone now, or shields, may be the source;
            // the nearest by horizontal distance wins. With none, user and kind are -1.
            for (const Armed& a : armedBefore) {
                bool gone = true;
                for (const Armed& b : armed)
                    if (b.item == a.item) gone = false;
                if (!gone && a.kind != ShieldKind) continue;
                const float d = std::hypot(a.at.x - v.x, a.at.y - v.y);
                if (d < best) {
                    best = d;
                    source = &a;
                }
            }
            result.hits.push_back(
                {i, source ? source->user : -1, source ? source->kind : -1, lost, (clockNow - kStartMs) / 1000.0});
        }
        for (int i = 0; i < players && setup.traceSeconds > 0; ++i) {
            const int pts = game->getPlayer(i)->getPoints();
            if (pts == lastPoints[static_cast<size_t>(i)]) continue;
            const Vec3 p = game->getPlayer(i)->getRover()->getPosition();
            std::fprintf(stderr, "HIT %.1f p%d %d -> %d at %.1f %.1f;", (clockNow - kStartMs) / 1000.0, i,
                         lastPoints[static_cast<size_t>(i)], pts, p.x, p.y);
            for (int k = 0; k < game->getItemCount(); ++k) {
                const Item& item = *game->getItem(k);
                if (!item.isArmed() || !item.getBody()) continue;
                const dReal* q = dBodyGetPosition(item.getBody());
                // A tighter 4 m radius than the periodic trace uses.
                if (std::hypot(q[0] - p.x, q[1] - p.y) < 4)
                    std::fprintf(stderr, " armed %d at %.1f %.1f", itemKindOf(item), q[0], q[1]);
            }
            for (int j = 0; j < players; ++j) {
                const Rover& r = *game->getPlayer(j)->getRover();
                std::fprintf(stderr, " | p%d holds %s", j,
                             r.getHeldItem() ? std::to_string(itemKindOf(*r.getHeldItem())).c_str() : "-");
            }
            std::fprintf(stderr, "\n");
        }
        // Updated only after both passes, since each compares against the previous frame's points.
        for (int i = 0; i < players; ++i) lastPoints[static_cast<size_t>(i)] = game->getPlayer(i)->getPoints();
        // For example, traceSeconds 0.5 prints every 30 frames, starting with frame 0.
        if (setup.traceSeconds > 0 && frame % static_cast<int>(setup.traceSeconds * 60) == 0)
            trace(*game, (clockNow - kStartMs) / 1000.0);
        // The first frame with a winner or a draw fixes the reported time, even if isOver comes
        // later.
        if (decidedAt < 0 && (game->getWinner() >= 0 || game->isDraw())) decidedAt = clockNow;
    }
    result.over = game->isOver();
    result.winner = game->getWinner();
    result.draw = game->isDraw();
    result.seconds = (decidedAt >= 0 ? decidedAt - kStartMs : clockNow - kStartMs) / 1000.0;
    for (int i = 0; i < players; ++i) result.points.push_back(game->getPlayer(i)->getPoints());
    // The game is destroyed before the capture is read, so whatever it prints while being torn
    // down is included.
    game.reset();
    result.console = console.text();
    const std::string putBack = putBackTail();
    // Searching again from at + 1 counts every occurrence of the line.
    for (size_t at = result.console.find(putBack); at != std::string::npos; at = result.console.find(putBack, at + 1))
        ++result.putBacks;
    return result;
}

}  // namespace arena
