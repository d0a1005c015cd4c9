#pragma once
// The map lint: the rules the quest map code relies on, checked on every map file set the container
// holds ("+mapdata_", "+mapconn_" and "+control_" followed by "WorldMap" or "1" to "10").
//   - every file reads as the game reads it (the game's readers refuse the same faults at run time);
//   - the world map: the ten areas as a chain, no start or exit node;
//   - every area: at most 35 nodes (area 10 exactly 35), one start node whose neighbours are neither
//     scripted nor blocked, a shop, one exit in areas 1 to 9 and none in area 10, a header that
//     counts the area's challenges and nodes, every node centre on the area's picture;
//   - the nodes the rules name: area 1's nodes 4 and 7, each won while the shop (for node 4) or the
//     casino (for node 7) it explains is still shut, on any first play, area 2's
//     node 5 and hidden node 15 (nodes 1 to 9 open to play), area 3's node 3, area 4's node 15 an
//     ordinary neighbour of node 14 under the coal-mine overlay, area 5's blocked node 3 beside node
//     2, area 10's node 35 an ordinary neighbour of node 33; no node whose success a pop-up defers
//     opens an exit;
//   - in the flag-path check below, the pairs a shop or casino lends to the challenge beside it
//     count as neighbours;
//   - every node the scroll tables of areas 7 to 10 name exists, and each picture fits its views;
//   - the node picture is larger than its click area's inset;
//   - a flag path for every pair of neighbours, from one node's centre to the other's;
//   - the screen of every area: each node's picture or sign, the start's flag, each title and the
//     button over a node lie inside the window and off the Menu button (and, on the scrolling
//     areas, off the scroll arrows) in each view the node is used in, and the Menu button keeps off
//     the arrows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace contentlint {

// The bytes of an item by its name (without "+"), empty when the container lacks it.
using ItemBytes = std::function<std::vector<uint8_t>(const std::string& name)>;

// "+item: message" for each broken rule; none means every map passes.
std::vector<std::string> lintMaps(const ItemBytes& item);

}  // namespace contentlint
