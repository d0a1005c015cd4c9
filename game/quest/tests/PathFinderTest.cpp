/*
 * Tests PathFinder::FindPath on small hand-made graphs and then against a slow reference search on
 * random ones. A node is an index into a vector, with a list of neighbours and flags for locked,
 * completed and shopOrCasino. A way may pass through completed nodes, or through any unlocked node
 * when the target is a shop or casino, and the target itself must be unlocked. Among the shortest
 * ways the order of the neighbour lists decides, so the tests compare whole paths and not just
 * their lengths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/quest/PathFinder.h"

namespace {

using Nodes = std::vector<PathFinder::Node>;

// The exhaustive search the breadth-first one replaces: depth first in list order, the first of the
// shortest ways kept, a node's remaining neighbours skipped once the target is among them.
bool exhaustive(const Nodes& nodes, int from, int to, std::vector<int>& path, std::vector<int>& best,
                bool found) {
    // Each call leaves its own node on the path and the caller takes it off after the call
    // returns. The outermost call has no such caller, so its start node stays behind and path has
    // to be fresh for each search.
    path.push_back(from);
    for (const int m : nodes[static_cast<size_t>(from)].neighbours) {
        // The target is tested before the passable rule, because it needs to be unlocked but not
        // completed.
        if (m == to && !nodes[static_cast<size_t>(to)].locked) {
            path.push_back(to);
            // Strictly shorter, so an equally short way found later does not replace the first
            // one.
            if (best.empty() || path.size() < best.size()) best = path;
            path.pop_back();
            // Leaving early loses nothing: a way through another neighbour would be at least one
            // node longer.
            return true;
        }
        const PathFinder::Node& n = nodes[static_cast<size_t>(m)];
        const bool passable = n.completed || (nodes[static_cast<size_t>(to)].shopOrCasino && !n.locked);
        if (!passable) continue;
        // Skipping nodes already on the path stops cycles and nodes that list themselves from
        // recursing without end.
        if (std::find(path.begin(), path.end(), m) != path.end()) continue;
        if (exhaustive(nodes, m, to, path, best, found)) found = true;
        path.pop_back();
    }
    return found;
}

// A chain 0 - 1 - 2 - 3 of completed nodes, 3 open.
Nodes chain() {
    Nodes nodes(4);
    for (int i = 0; i < 4; ++i) {
        nodes[size_t(i)].locked = false;
        nodes[size_t(i)].completed = i < 3;
        if (i > 0) nodes[size_t(i)].neighbours.push_back(i - 1);
        if (i < 3) nodes[size_t(i)].neighbours.push_back(i + 1);
    }
    return nodes;
}

}  // namespace

TEST(PathFinder, waysOverCompletedNodesToAnOpenTarget) {
    Nodes nodes = chain();
    std::vector<int> best;
    ASSERT_TRUE(PathFinder::FindPath(nodes, 0, 3, best));
    EXPECT_EQ(best, std::vector<int>({0, 1, 2, 3}));

    nodes[2].completed = false;
    EXPECT_FALSE(PathFinder::FindPath(nodes, 0, 3, best)) << "an open but unfinished node blocks the way";
    EXPECT_TRUE(best.empty());
    nodes[3].shopOrCasino = true;
    EXPECT_TRUE(PathFinder::FindPath(nodes, 0, 3, best)) << "open nodes lead to a shop";

    nodes[3].locked = true;
    EXPECT_FALSE(PathFinder::FindPath(nodes, 0, 3, best)) << "a locked target is never reached";

    // The chain has indices 0 to 3, so -1 and 4 are out of range at either end. A start equal to
    // the target also counts as no way.
    for (const auto& [from, to] : {std::pair{1, 1}, {-1, 2}, {0, 4}, {4, 0}}) {
        EXPECT_FALSE(PathFinder::FindPath(nodes, from, to, best)) << from << " to " << to;
        EXPECT_TRUE(best.empty());
    }
}

TEST(PathFinder, ofEquallyShortWaysTheFirstInListOrder) {
    // 0 reaches 3 through 1 or 2; node 0 lists 2 first.
    Nodes nodes(4);
    for (auto& n : nodes) {
        n.locked = false;
        n.completed = true;
    }
    nodes[0].neighbours = {2, 1};
    nodes[1].neighbours = {3};
    nodes[2].neighbours = {3};
    std::vector<int> best;
    ASSERT_TRUE(PathFinder::FindPath(nodes, 0, 3, best));
    EXPECT_EQ(best, std::vector<int>({0, 2, 3}));
    nodes[0].neighbours = {1, 2};
    ASSERT_TRUE(PathFinder::FindPath(nodes, 0, 3, best));
    EXPECT_EQ(best, std::vector<int>({0, 1, 3}));
}

TEST(PathFinder, agreesWithTheExhaustiveSearchOnRandomMaps) {
    std::mt19937 rng(20261219);
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        // Between 2 and 12 nodes: enough for detours, yet few enough for the exhaustive search to
        // stay quick.
        const int count = 2 + static_cast<int>(rng() % 11);
        Nodes nodes(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            PathFinder::Node& n = nodes[size_t(i)];
            n.locked = rng() % 5 == 0;
            n.completed = rng() % 3 != 0;
            n.shopOrCasino = rng() % 6 == 0;
            const int degree = static_cast<int>(rng() % 5);
            // Neighbours are drawn freely, so lists can hold duplicates, the node itself and links
            // that lead one way.
            for (int k = 0; k < degree; ++k) n.neighbours.push_back(static_cast<int>(rng() % count));
        }
        const int from = static_cast<int>(rng() % count);
        int to = static_cast<int>(rng() % count);
        // The reference search could walk a circle back to its start, where FindPath reports no
        // way, so equal ends are moved apart. With 5 nodes, 4 and 4 become 4 and 0.
        if (to == from) to = (to + 1) % count;
        std::vector<int> path, expected, best;
        const bool oracle = exhaustive(nodes, from, to, path, expected, false);
        const bool fast = PathFinder::FindPath(nodes, from, to, best);
        ASSERT_EQ(fast, oracle) << "round " << round;
        ASSERT_EQ(best, expected) << "round " << round;
        found += fast;
    }
    // Without this, maps that hardly ever have a way would let the comparison pass while testing
    // next to nothing.
    EXPECT_GT(found, 500) << "the random maps should often have a way";
}
