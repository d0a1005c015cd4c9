#pragma once
// The way the flag may take across a quest map: from a node to an open target over completed nodes
// (over open ones too when the target is a shop or a casino), along each node's own neighbour list.
// Of the shortest ways it is the first in neighbour-list order, so that a map always picks the same
// way between two nodes.

#include <vector>

class PathFinder {
public:
    // What the search needs to know of a node.
    struct Node {
        bool locked = true;
        bool completed = false;
        bool shopOrCasino = false;
        std::vector<int> neighbours;  // node indexes, in the order of the connection file
    };

    // The way from `from` to `to`, both ends included, in best; false, best empty, when there is none.
    // The target must be open; every node between must be completed, or open when the target is a
    // shop or a casino. Refused when from is to or either lies outside the list.
    static bool FindPath(const std::vector<Node>& nodes, int from, int to, std::vector<int>& best);

    // What a node's success adds to its own list: the last shop or casino in the list lends it each
    // of its own neighbours the list lacks, the node itself left out, in the lender's order. The node
    // keeps them, so later searches and walks may use them.
    static void LendShopNeighbours(std::vector<Node>& nodes, int node);
};
