#include "game/quest/PathFinder.h"

#include <algorithm>
#include <cstddef>

// Breadth first, each node's neighbours in list order, a node's way fixed when it is first reached:
// nodes leave the queue in the order of their ways, so the first node whose list holds the target
// ends the first shortest way in list order.
bool PathFinder::FindPath(const std::vector<Node>& nodes, int from, int to, std::vector<int>& best) {
    best.clear();
    const int count = static_cast<int>(nodes.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
    const Node& target = nodes[static_cast<size_t>(to)];
    if (target.locked) return false;

    std::vector<int> previous(static_cast<size_t>(count), -1);
    std::vector<bool> reached(static_cast<size_t>(count), false);
    std::vector<int> queue{from};
    reached[static_cast<size_t>(from)] = true;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int at = queue[head];
        for (const int m : nodes[static_cast<size_t>(at)].neighbours) {
            if (m < 0 || m >= count) continue;
            if (m == to) {
                for (int n = at; n >= 0; n = previous[static_cast<size_t>(n)]) best.insert(best.begin(), n);
                best.push_back(to);
                return true;
            }
            const Node& node = nodes[static_cast<size_t>(m)];
            const bool passable = node.completed || (target.shopOrCasino && !node.locked);
            if (!passable || reached[static_cast<size_t>(m)]) continue;
            reached[static_cast<size_t>(m)] = true;
            previous[static_cast<size_t>(m)] = at;
            queue.push_back(m);
        }
    }
    return false;
}

void PathFinder::LendShopNeighbours(std::vector<Node>& nodes, int node) {
    const int count = static_cast<int>(nodes.size());
    if (node < 0 || node >= count) return;
    std::vector<int>& list = nodes[static_cast<size_t>(node)].neighbours;
    int lender = -1;
    for (const int m : list)
        if (m >= 0 && m < count && nodes[static_cast<size_t>(m)].shopOrCasino) lender = m;
    if (lender < 0) return;
    const std::vector<int> lent = nodes[static_cast<size_t>(lender)].neighbours;
    for (const int m : lent)
        if (m != node && std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
}
