// Ways across the map for the computer driver: A* over the ground's nodes (each joined to
// its eight neighbours), where a step between two nodes is open only when the slope between
// them is one a rover drives up or down without getting stuck or turning over, and no node
// lies in the margin along the map's edge. Steeper climbs cost more than flat ground, so
// the way goes round a hill rather than over it.
//
// Everything is set up once per driver: the open steps of every node, and the search's
// own arrays. A search allocates nothing; it gives up after a fixed number of nodes and
// then, like a search whose goal cannot be reached, returns the way to the node it found
// closest to the goal.
#pragma once

#include <cstdint>
#include <vector>

class GroundMap;

class PathFinder {
public:
    static constexpr int kMaxWaypoints = 128;

    struct Point {
        float x, y;
    };
    // A place to keep away from: no node of the way within radius of it.
    struct Avoid {
        float x, y, radius;
    };
    struct Path {
        Point points[kMaxWaypoints];
        int count = 0;
        bool reachesGoal = false;
        bool exhausted = false;  // every node that can be reached was looked at
    };

    explicit PathFinder(const GroundMap& ground);

    // A way from one world point to another (the first waypoint is the node next to the
    // start, the last the goal's node or the nearest one reached), passing no node near the
    // places to avoid (armed mines); false when the map has no ground or the start has no
    // open step at all.
    bool find(float fromX, float fromY, float toX, float toY, Path& path, const Avoid* avoid = nullptr,
              int avoidCount = 0);

    // Read access for checks: may the way go from node a to its neighbour in direction d?
    bool isOpen(int column, int row, int direction) const;
    int getNodes() const { return nodes; }

private:
    struct Open {
        float f;
        int node;
    };

    int nodeAt(float x, float y) const;
    Point pointOf(int node) const;
    float heuristic(int node, int goal) const;
    bool avoided(int node, const Avoid* avoid, int avoidCount) const;
    void push(float f, int node);
    int pop();

    int nodes = 0;
    float spacing = 1;
    float halfSize = 0;
    std::vector<uint8_t> openSteps;  // per node: bit d set when the step in direction d is open
    std::vector<float> stepCost;     // per node and direction
    // The search's arrays, reused: a node's cost and parent count only when its stamp is
    // the current search's.
    std::vector<float> cost;
    std::vector<int> parent;
    std::vector<uint32_t> stamp;
    std::vector<uint32_t> closedStamp;
    uint32_t search = 0;
    std::vector<Open> heap;
    int heapSize = 0;
    std::vector<int> reversed;
};
