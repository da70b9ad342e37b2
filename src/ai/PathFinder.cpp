// A* on the ground's nodes; see PathFinder.h. Directions 0 to 7 run counter-clockwise in
// (column, row) from east.
#include "ai/PathFinder.h"

#include "ai/ComputerTuning.h"
#include "ai/GroundMap.h"

#include <algorithm>
#include <cmath>

using namespace computer;

namespace {

// Odd indices are the diagonal steps (both a column and a row change), which is what stepLength
// tests; direction 1, for example, moves one column east and one row south.
constexpr int kColumnStep[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kRowStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// The square root of two, the length of a diagonal step measured in node spacings.
constexpr float kDiagonal = 1.41421356f;

float stepLength(int direction) { return direction % 2 ? kDiagonal : 1.0f; }

}  // namespace

// Without ground, nodes stays 0 and no array is sized, so find returns false at once.
PathFinder::PathFinder(const GroundMap& ground) {
    if (!ground.hasGround()) return;
    nodes = ground.getNodes();
    spacing = ground.getSpacing();
    halfSize = ground.getHalfSize();
    const size_t count = static_cast<size_t>(nodes) * static_cast<size_t>(nodes);
    openSteps.assign(count, 0);
    stepCost.assign(count * 8, 0.0f);
    cost.assign(count, 0.0f);
    parent.assign(count, -1);
    stamp.assign(count, 0);
    closedStamp.assign(count, 0);
    // Each expanded node pushes at most 8 entries and a search expands at most kPathSearchLimit
    // nodes, so this capacity holds every push of one search plus the start; push drops an entry
    // once the heap is full.
    heap.resize(static_cast<size_t>(kPathSearchLimit) * 8 + 16);
    // A parent chain visits each node at most once, so one slot per node is enough.
    reversed.resize(count);

    // Only the neighbour's world point is tested against the edge margin, so a node inside the
    // margin may still have open steps out of it, but none lead into it.
    auto enterable = [&](int column, int row) {
        const Point p = pointOf(row * nodes + column);
        return ground.isOnMap(p.x, p.y, kEdgeMargin);
    };
    for (int row = 0; row < nodes; ++row) {
        for (int column = 0; column < nodes; ++column) {
            const int node = row * nodes + column;
            const float here = ground.sample(column, row);
            for (int d = 0; d < 8; ++d) {
                const int c = column + kColumnStep[d];
                const int r = row + kRowStep[d];
                if (c < 0 || r < 0 || c >= nodes || r >= nodes || !enterable(c, r)) continue;
                // The slope is rise over the horizontal run. For example, with spacing 2 a
                // diagonal run is about 2.83, and a height difference of 1 gives a slope of about
                // 0.35.
                const float run = stepLength(d) * spacing;
                const float slope = std::fabs(ground.sample(c, r) - here) / run;
                if (slope > kPathSlope) continue;
                openSteps[static_cast<size_t>(node)] |= static_cast<uint8_t>(1u << d);
                // A flat step costs exactly its run, and no step costs less, so the octile
                // heuristic never overestimates.
                stepCost[static_cast<size_t>(node) * 8 + static_cast<size_t>(d)] = run * (1 + kPathSlopeCost * slope);
            }
        }
    }
}

bool PathFinder::isOpen(int column, int row, int direction) const {
    if (column < 0 || row < 0 || column >= nodes || row >= nodes) return false;
    return (openSteps[static_cast<size_t>(row * nodes + column)] >> direction) & 1u;
}

int PathFinder::nodeAt(float x, float y) const {
    // Rounds to the nearest node and clamps, so a point off the map lands on an edge node. With
    // halfSize 100 and spacing 2, x = 3 gives 51.5, which rounds to column 52.
    const int column = std::clamp(static_cast<int>(std::lround((x + halfSize) / spacing)), 0, nodes - 1);
    const int row = std::clamp(static_cast<int>(std::lround((halfSize - y) / spacing)), 0, nodes - 1);
    return row * nodes + column;
}

PathFinder::Point PathFinder::pointOf(int node) const {
    return {static_cast<float>(node % nodes) * spacing - halfSize,
            halfSize - static_cast<float>(node / nodes) * spacing};
}

// A linear scan over the places to avoid, measured from the node's world point.
bool PathFinder::avoided(int node, const Avoid* avoid, int avoidCount) const {
    if (avoidCount == 0) return false;
    const Point p = pointOf(node);
    for (int i = 0; i < avoidCount; ++i)
        if (std::hypot(p.x - avoid[i].x, p.y - avoid[i].y) < avoid[i].radius) return true;
    return false;
}

// Octile distance: exact on open flat ground, never more than the true cost.
float PathFinder::heuristic(int node, int goal) const {
    const int dc = std::abs(node % nodes - goal % nodes);
    const int dr = std::abs(node / nodes - goal / nodes);
    // For example, dc = 3 and dr = 1 give spacing × (3 + 0.414), one diagonal step and two
    // straight ones.
    return spacing * (static_cast<float>(std::max(dc, dr)) + (kDiagonal - 1) * static_cast<float>(std::min(dc, dr)));
}

// Sift-up into a min-heap on f: parents larger than f move down until the slot for f is found.
void PathFinder::push(float f, int node) {
    if (heapSize >= static_cast<int>(heap.size())) return;
    int at = heapSize++;
    while (at > 0) {
        const int up = (at - 1) / 2;
        if (heap[static_cast<size_t>(up)].f <= f) break;
        heap[static_cast<size_t>(at)] = heap[static_cast<size_t>(up)];
        at = up;
    }
    heap[static_cast<size_t>(at)] = {f, node};
}

// The caller makes sure the heap is not empty. The last entry fills the hole left at the root,
// sifting down past smaller children.
int PathFinder::pop() {
    const int top = heap[0].node;
    const Open last = heap[static_cast<size_t>(--heapSize)];
    int at = 0;
    for (;;) {
        int child = 2 * at + 1;
        if (child >= heapSize) break;
        if (child + 1 < heapSize && heap[static_cast<size_t>(child + 1)].f < heap[static_cast<size_t>(child)].f)
            ++child;
        if (heap[static_cast<size_t>(child)].f >= last.f) break;
        heap[static_cast<size_t>(at)] = heap[static_cast<size_t>(child)];
        at = child;
    }
    // When the popped entry was the only one, nothing is left to place.
    if (heapSize > 0) heap[static_cast<size_t>(at)] = last;
    return top;
}

bool PathFinder::find(float fromX, float fromY, float toX, float toY, Path& path, const Avoid* avoid, int avoidCount) {
    path.count = 0;
    path.reachesGoal = false;
    path.exhausted = false;
    if (nodes == 0) return false;
    const int start = nodeAt(fromX, fromY);
    const int goal = nodeAt(toX, toY);
    if (openSteps[static_cast<size_t>(start)] == 0) return false;

    // A new stamp makes every cost, parent and closed mark from earlier searches stale without
    // clearing the arrays.
    ++search;
    heapSize = 0;
    auto s = static_cast<size_t>(start);
    cost[s] = 0;
    parent[s] = -1;
    stamp[s] = search;
    push(heuristic(start, goal), start);
    // Best is the expanded node with the smallest heuristic distance to the goal, not the one with
    // the lowest cost; it is the end of the way when the goal is never reached.
    int best = start;
    float bestLeft = heuristic(start, goal);
    int expanded = 0;
    while (heapSize > 0 && expanded < kPathSearchLimit) {
        const int node = pop();
        const auto n = static_cast<size_t>(node);
        // A node can be pushed several times as its cost improves; the later, stale entries are
        // skipped here.
        if (closedStamp[n] == search) continue;
        closedStamp[n] = search;
        ++expanded;
        const float left = heuristic(node, goal);
        if (left < bestLeft) {
            best = node;
            bestLeft = left;
        }
        if (node == goal) break;
        const uint8_t open = openSteps[n];
        for (int d = 0; d < 8; ++d) {
            if (!((open >> d) & 1u)) continue;
            // Open bits are set only for neighbours inside the field, so this index stays in
            // range.
            const int next = node + kRowStep[d] * nodes + kColumnStep[d];
            const auto m = static_cast<size_t>(next);
            // Only the start itself is exempt from the avoid test.
            if (closedStamp[m] == search || avoided(next, avoid, avoidCount)) continue;
            const float g = cost[n] + stepCost[n * 8 + static_cast<size_t>(d)];
            if (stamp[m] == search && cost[m] <= g) continue;
            stamp[m] = search;
            cost[m] = g;
            parent[m] = node;
            push(g + heuristic(next, goal), next);
        }
    }

    int length = 0;
    // Walks the parents from best back to the start, leaving the start out; when best is the
    // start, the way is empty.
    for (int node = best; node >= 0 && node != start; node = parent[static_cast<size_t>(node)])
        reversed[static_cast<size_t>(length++)] = node;
    path.reachesGoal = best == goal;
    path.exhausted = heapSize == 0 && expanded < kPathSearchLimit;
    // A longer way keeps the waypoints nearest the start: with length 200, skip is 72 and indices
    // 199 down to 72 give 128 points.
    const int skip = std::max(0, length - kMaxWaypoints);
    for (int i = length - 1; i >= skip; --i) path.points[path.count++] = pointOf(reversed[static_cast<size_t>(i)]);
    // The goal's node is replaced by the exact goal point.
    if (path.reachesGoal && path.count > 0) path.points[path.count - 1] = {toX, toY};
    return true;
}
