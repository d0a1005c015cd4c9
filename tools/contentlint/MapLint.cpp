/*
 * Reads each quest map out of a container through one callback, item name in and bytes out, and
 * collects rule breaches as text. A single linter object holds the callback, the measured sprite
 * pictures and the growing problem list. The sprites are measured once, before any map, because
 * the layout checks compare every area against them. Each map is then parsed into a MapSet and
 * passed to the graph, flag path and screen checks. Node numbers in messages and MapSet's
 * accessors start at 1, while the neighbour lists and flag path ends start at 0, so conversions
 * appear throughout.
 */
#include "tools/contentlint/MapLint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/platform/ImageDecoders.h"
#include "game/quest/Flag.h"
#include "game/quest/MapFiles.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/MapScrollViews.h"
#include "game/quest/PathFinder.h"
#include "tools/contentlint/DataFile.h"

namespace contentlint {

namespace {

// The size in a PNG's header; false for anything else.
bool pngSize(const std::vector<uint8_t>& b, int& w, int& h) {
    // The signature takes 8 bytes, then the first chunk's length and type take 8 more, so width
    // starts at byte 16 and height at 20. Both end by byte 24, hence the minimum size. On failure
    // w and h keep the caller's values, which read() relies on.
    static const uint8_t kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24 || !std::equal(kMagic, kMagic + 8, b.begin())) return false;
    // PNG numbers have the high byte first: 00 00 03 20 gives 3 * 256 + 32 = 800.
    auto be = [&](size_t at) { return int(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
    w = be(16);
    h = be(20);
    return true;
}

// The stream is built on the vector's own memory, so the vector must outlive its use. A temporary
// passed in a reader call lasts until that full expression ends, which covers the whole read.
lang::Ref<io::ByteArrayInputStream> streamOver(const std::vector<uint8_t>& bytes) {
    return lang::Ref<io::ByteArrayInputStream>::adopt(
        new io::ByteArrayInputStream(bytes.data(), static_cast<int>(bytes.size())));
}

// This holds as long as the challenge types stay contiguous in the enum: a type placed between
// NODE_CLASSIC and NODE_MIXED counts as a challenge, one placed outside does not.
bool isChallenge(int type) {
    return type >= NODE_CLASSIC && type <= NODE_MIXED;
}

// A rectangle of the map or of the screen.
struct Box {
    // The right and bottom edges are exclusive: x = 10 with w = 5 covers columns 10 to 14.
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    Box at(int dx, int dy) const { return {x + dx, y + dy, w, h}; }
    // Boxes that merely touch do not meet: with x = 0, w = 10 against x = 10 the test 10 < 0 + 10
    // fails. The empty tests come first so that a clear frame covers nothing, even when its
    // position falls inside the other box.
    bool meets(const Box& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    // The window is 800 x 600, and a box ending exactly at 800 or 600 still fits because its far
    // edge is exclusive.
    bool insideWindow() const { return x >= 0 && y >= 0 && x + w <= 800 && y + h <= 600; }
};

// One frame of a picture: its size and the box of the pixels a player sees in it.
struct Frame {
    // This is the full cell size, clear margins included. Centring uses it rather than the ink, so
    // a picture with uneven margins has its ink off centre.
    int w = 0, h = 0;
    Box ink;  // relative to the frame's top left; empty when the frame is clear

    // The ink of the frame when its top left stands at (x, y).
    Box inkAt(int x, int y) const { return ink.at(x, y); }
    // The ink of the frame centred on (cx, cy), as the map centres its sprites.
    Box inkCentredOn(int cx, int cy) const { return inkAt(cx - w / 2, cy - h / 2); }
};

// What the player must see and press on an area map, and the head-up buttons that stand over it, read
// from the data file and the pictures it names.
struct MapSprites {
    // Set last by readMapSprites, once every picture below has been measured. While it is false
    // the other members may be partly filled, so the checks that use them return at once.
    bool known = false;
    Box menu;                             // the Menu button, on the screen
    Box arrows[MapScrollViews::kArrows];  // on the screen
    std::vector<Frame> node, title;       // by frame
    Frame sign, enter, play, playBelow, replay, replayBelow, flag;
};

// What the checks of one map read.
struct MapSet {
    // The name is the suffix shared by the map's items: "3" stands for mapdata_3, mapconn_3,
    // control_3 and iBackground3.
    std::string name;
    int area = 0;  // 0 for the world map
    std::vector<lang::Ref<Challenge>> nodes;
    MapHeader header;
    // The outer index is a node's number less 1, and so are the values: node 4 listing node 7
    // appears as lists[3] containing 6. A link is one-way unless the other node lists it too.
    std::vector<std::vector<int>> lists;  // 0-based
    std::vector<FlagPathLine> paths;
    int width = 0, height = 0;  // the picture's, 0 when unknown

    // Neither this nor the accessors like it check the range, so a number that is not taken from a
    // loop over the nodes must pass has() first.
    int type(int number) const { return nodes[size_t(number - 1)]->fields[Challenge::TYPE]; }
    bool scripted(int number) const { return nodes[size_t(number - 1)]->fields[Challenge::SCRIPTED] != 0; }
    bool has(int number) const { return number >= 1 && number <= int(nodes.size()); }
    // Whether node a lists node b (1-based numbers).
    bool lists_(int a, int b) const {
        // Node a must exist, because its list is indexed directly. Node b may be any number, since
        // one the map lacks is simply not found.
        const std::vector<int>& l = lists[size_t(a - 1)];
        return std::find(l.begin(), l.end(), b - 1) != l.end();
    }
    int centreX(int number) const { return nodes[size_t(number - 1)]->fields[Challenge::CENTRE_X]; }
    int centreY(int number) const { return nodes[size_t(number - 1)]->fields[Challenge::CENTRE_Y]; }
};

// Checks append to problems_ and carry on, so one run reports as much as it can. Nothing is thrown
// away or sorted, which makes the order of the calls the order of the report.
class MapLinter {
public:
    explicit MapLinter(const ItemBytes& item) : item_(item) {}

    // readMapSprites must come before checkHeadUp and before the maps, as both read sprites_. The
    // fixed list of names keeps the report's order stable, with the world map first. A map that
    // read() turns down gets no further checks, since its lists or paths may be incomplete.
    std::vector<std::string> run() {
        checkNodePicture();
        readMapSprites();
        checkHeadUp();
        for (const char* name : {"WorldMap", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) {
            MapSet map;
            if (read(name, map)) check(map);
        }
        return problems_;
    }

private:
    void fail(const std::string& item, const std::string& message) {
        problems_.push_back("+" + item + ": " + message);
    }

    // Returns false in two different cases: silently when the container has no data for this map,
    // and with a problem when one of its three text items does not parse.
    bool read(const std::string& name, MapSet& map) {
        const std::vector<uint8_t> data = item_("mapdata_" + name);
        if (data.empty()) return false;
        map.name = name;
        map.area = name == "WorldMap" ? 0 : std::stoi(name);
        std::string error;
        // The node limit differs between the world map and an area, so the area number has to be
        // known before parsing.
        const int most = map.area ? MapFiles::kMostAreaNodes : MapFiles::kWorldMapNodes;
        if (!MapFiles::readMapData(streamOver(data).get(), most, map.nodes, map.header, error)) {
            fail("mapdata_" + name, error);
            return false;
        }
        // The connections and flag paths are parsed against the node count, so the map data has to
        // be read first.
        if (!MapFiles::readConnections(streamOver(item_("mapconn_" + name)).get(), int(map.nodes.size()),
                                       map.lists, error)) {
            fail("mapconn_" + name, error);
            return false;
        }
        if (!MapFiles::readFlagPaths(streamOver(item_("control_" + name)).get(), int(map.nodes.size()),
                                     map.paths, error)) {
            fail("control_" + name, error);
            return false;
        }
        // The result is ignored on purpose: width and height stay 0 when the picture cannot be
        // measured, and the checks that need them test width for 0.
        pngSize(item_(map.area ? "iBackground" + name : "iWorldMap"), map.width, map.height);
        return true;
    }

    void check(const MapSet& m) {
        const std::string data = "mapdata_" + m.name;
        const int count = int(m.nodes.size());
        // With no nodes, the rules below would only repeat this one fact in several forms, so the
        // map is left here.
        if (count == 0) {
            fail(data, "the map has no nodes");
            return;
        }
        if (m.area == 0) {
            checkWorldMap(m);
        } else {
            checkArea(m);
        }
        for (int n = 1; n <= count; ++n) {
            const int x = m.centreX(n), y = m.centreY(n);
            // Valid positions run from 0 to width - 1 and height - 1: on an 800 pixel wide picture
            // x = 799 is on it and x = 800 is off.
            if (m.width && (x < 0 || y < 0 || x >= m.width || y >= m.height))
                fail(data, "node " + std::to_string(n) + " at " + std::to_string(x) + "," +
                               std::to_string(y) + " lies off the map's picture");
        }
        checkFlagPaths(m);
        // The world map is left out because the sprites measured here, and the views they are
        // tested in, belong to the area maps.
        if (m.area) checkScreenLayout(m);
    }

    void checkWorldMap(const MapSet& m) {
        const std::string data = "mapdata_WorldMap";
        if (m.nodes.size() != size_t(MapFiles::kWorldMapNodes))
            fail(data, "the world map needs one node per area");
        // Each step tests the link between n and n + 1 in both directions, so the last node has no
        // pair of its own and the bound check keeps n + 1 within the lists.
        for (int n = 1; n <= int(m.nodes.size()); ++n) {
            if (m.type(n) == NODE_START || m.type(n) == NODE_EXIT)
                fail(data, "area " + std::to_string(n) +
                               " is a start or exit node; the world map's areas are neither");
            if (n < int(m.nodes.size()) && (!m.lists_(n, n + 1) || !m.lists_(n + 1, n)))
                fail("mapconn_WorldMap", "areas " + std::to_string(n) + " and " + std::to_string(n + 1) +
                                             " are not neighbours both ways; the areas make a chain");
        }
    }

    void checkArea(const MapSet& m) {
        const std::string data = "mapdata_" + m.name, conn = "mapconn_" + m.name;
        const int count = int(m.nodes.size());
        // The first four are counts. The last two are node numbers, where 0 means none was found,
        // and with several starts or exits the last one stays.
        int starts = 0, exits = 0, shops = 0, challenges = 0, start = 0, exit = 0;
        for (int n = 1; n <= count; ++n) {
            const int t = m.type(n);
            starts += t == NODE_START;
            exits += t == NODE_EXIT;
            shops += t == NODE_SHOP;
            challenges += isChallenge(t);
            if (t == NODE_START) start = n;
            if (t == NODE_EXIT) exit = n;
        }
        if (starts != 1) fail(data, "an area has one start node, not " + std::to_string(starts));
        if (shops < 1) fail(data, "every area has a shop");
        // Area 10 swaps the exit rule for a fixed size: it must have no exit, while any other area
        // must have exactly one.
        if (m.area == 10) {
            if (count != MapFiles::kMostAreaNodes)
                fail(data, "area 10 has 35 nodes, the last of them the final level");
            if (exits != 0) fail(data, "area 10 is the last: it has no exit");
        } else if (exits != 1) {
            fail(data, "an area has one exit node, not " + std::to_string(exits));
        }
        // The header repeats what the nodes already say, so both totals are recounted from the
        // nodes. Adding or removing a node means changing the header too.
        if (m.header.challengeTotal != challenges || m.header.nodeSlotCount != count)
            fail(data, "the header says " + std::to_string(m.header.challengeTotal) + " challenges in " +
                           std::to_string(m.header.nodeSlotCount) + " nodes; the map has " +
                           std::to_string(challenges) + " in " + std::to_string(count));
        // The one node a fresh profile holds shut.
        const int blocked = m.area == 5 ? 3 : 0;
        // Without a start node there is no list to look at, and its absence has been reported
        // above.
        if (start) {
            // The list values start at 0, hence i + 1 for both the lookup and the comparison with
            // blocked. In area 5 a start that lists node 3 is reported even when node 3 is not
            // scripted.
            for (const int i : m.lists[size_t(start - 1)]) {
                if (m.scripted(i + 1) || i + 1 == blocked)
                    fail(conn, "the start's neighbour " + std::to_string(i + 1) +
                                   " is scripted or blocked: the first animation cannot open it");
            }
        }
        const auto need = [&](bool ok, const std::string& message) {
            if (!ok) fail(data, message);
        };
        // has() comes first so that a map with too few nodes gives a problem message and not a
        // read past the end of its nodes.
        const auto ordinaryChallenge = [&](int n) {
            return m.has(n) && isChallenge(m.type(n)) && !m.scripted(n);
        };
        // These rules tie fixed node numbers to events of each area, so renumbering a map's nodes
        // can break them even if the graph keeps its shape.
        switch (m.area) {
            case 1:
                need(ordinaryChallenge(4),
                     "node 4 opens the puzzle parlor and explains the shop: a challenge");
                need(ordinaryChallenge(7), "node 7 explains the casino: a challenge");
                checkExplanations(m);
                break;
            case 2: {
                need(ordinaryChallenge(5), "node 5 opens the strategy parlor: a challenge");
                need(m.has(15) && m.scripted(15), "node 15 is the hidden node: it must be scripted");
                // A link from node 15 to itself does not count, since it gives no way in from the
                // rest of the map.
                bool reached = false;
                for (int n = 1; n <= count; ++n)
                    reached = reached || (n != 15 && m.has(15) && m.lists_(n, 15));
                need(reached,
                     "the hidden node 15 must be some node's neighbour, or the flag cannot reach it");
                // The start node may be among the nine, but shops, casinos, exits and scripted
                // nodes may not. The bound on count keeps the type lookup in range on a short map.
                for (int n = 1; n <= 9 && n <= count; ++n)
                    need((isChallenge(m.type(n)) || m.type(n) == NODE_START) && !m.scripted(n),
                         "node " + std::to_string(n) +
                             " must be an open challenge: nodes 1 to 9 reveal node 15");
                break;
            }
            case 3:
                need(ordinaryChallenge(3), "node 3 opens the relapse parlor: a challenge");
                break;
            case 4: {
                need(ordinaryChallenge(15) && m.has(14) && m.lists_(14, 15),
                     "node 15, the coal mine, is an ordinary neighbour of node 14");
                // The position is tested only if the overlay is a readable PNG, because its size
                // sets the limits. An overlay of 100 x 80 would accept x from 609 to 708 and y
                // from 99 to 178.
                int w = 0, h = 0;
                if (m.has(15) && pngSize(item_("iCoalMineOverlay"), w, h)) {
                    const int x = m.centreX(15), y = m.centreY(15);
                    need(x >= 609 && x < 609 + w && y >= 99 && y < 99 + h,
                         "node 15 lies under the coal-mine overlay at 609,99");
                }
                break;
            }
            case 5:
                // This is the same node 3 that counts as blocked above, so in area 5 it has to
                // hang on node 2 and must not be a neighbour of the start.
                need(m.has(3) && m.has(2) && m.lists_(2, 3),
                     "node 3, behind the ice boulder, is a neighbour of node 2");
                break;
            case 10:
                need(ordinaryChallenge(35) && m.has(33) && m.lists_(33, 35),
                     "node 35, the final level, is an ordinary neighbour of node 33");
                break;
            default:
                break;
        }
        // A success that a pop-up defers does not report an exit opening.
        static const std::pair<int, int> kDeferring[] = {{1, 4}, {1, 7}, {2, 5}, {3, 3}};
        // The pairs are area and node. Without an exit there is nothing to open, and area 10 has
        // no pair here.
        for (const auto& [area, n] : kDeferring) {
            if (area != m.area || !m.has(n) || !exit) continue;
            // The exit can open in two ways: the node lists it directly, or the node lists a shop
            // or casino that does. If node 4 lists shop 6 and shop 6 lists the exit, winning node
            // 4 would open it, so that is refused as well.
            bool opens = m.lists_(n, exit);
            for (const int i : m.lists[size_t(n - 1)])
                if (m.type(i + 1) == NODE_SHOP || m.type(i + 1) == NODE_CASINO)
                    opens = opens || m.lists_(i + 1, exit);
            need(!opens,
                 "node " + std::to_string(n) + "'s success waits for a pop-up: it must not open the exit");
        }
        // The scroll views pick nodes by number, so a map that is too short for its area's views
        // is reported here.
        for (const int n : MapScrollViews::nodesNamed(m.area))
            need(m.has(n), "the scroll views name node " + std::to_string(n) + ", which the map lacks");
        checkPictureSize(m);
    }

    // Area 1 explains the shop when node 4 is won and the casino when node 7 is, each while it is
    // still shut: on the first play, whatever order the player takes, none may open before.
    void checkExplanations(const MapSet& m) {
        static const struct {
            int node;
            int kind;
            const char* name;
        } kExplained[] = {{4, NODE_SHOP, "shop"}, {7, NODE_CASINO, "casino"}};
        // Both explanations are tested separately, each with its own search, because the node
        // being won changes which links the search may follow.
        for (const auto& e : kExplained) {
            if (!m.has(e.node)) continue;
            const std::vector<bool> open = openBeforeFirstWin(m, e.node);
            // One node of the kind that is still closed is enough. If the map has none of that
            // kind at all, shut stays false and the second message is given.
            bool shut = false;
            for (int n = 1; n <= int(m.nodes.size()); ++n)
                shut = shut || (m.type(n) == e.kind && !open[size_t(n - 1)]);
            const std::string node = std::to_string(e.node);
            // An unreachable node is reported on its own, because the question of what is open
            // before its win has no meaning then.
            if (!open[size_t(e.node - 1)])
                fail("mapconn_" + m.name,
                     "node " + node + " explains the " + e.name + ", but the start never leads to it");
            else if (!shut)
                fail("mapconn_" + m.name,
                     "node " + node + " explains the " + e.name + ": a " + e.name +
                         " must still be shut when node " + node +
                         " is first won, so none may lie beside it or beside a node that "
                         "can open before");
        }
    }

    // The nodes that may be open when node `won` is first won: from the start on, every node beside
    // an open one (a shop lends its neighbours, a node opening opens the shops beside it), except that
    // of node `won` itself only the shops and casinos beside it, which open with it. Blocked and
    // scripted nodes count as open, so the answer errs on the side of open.
    static std::vector<bool> openBeforeFirstWin(const MapSet& m, int won) {
        // A breadth-first search with 0-based indices. For example, with links 1-4, 4-5 and 5-6,
        // where 1 is the start and 6 a shop, a search for node 4 opens 1 and 4 but not 5, so shop
        // 6 stays shut. Were shop 6 beside node 4 itself, it would count as open.
        std::vector<bool> open(m.nodes.size(), false);
        std::vector<int> queue;
        for (int n = 1; n <= int(m.nodes.size()); ++n) {
            if (m.type(n) != NODE_START) continue;
            open[size_t(n - 1)] = true;
            queue.push_back(n - 1);
        }
        // The queue grows while it is walked, so it is read by index: push_back may move its
        // storage and would invalidate an iterator.
        for (size_t head = 0; head < queue.size(); ++head) {
            const int at = queue[head];
            for (const int b : m.lists[size_t(at)]) {
                const int kind = m.type(b + 1);
                // A node already open is not queued again, which ends the search on maps with
                // loops. A neighbour skipped here because it lies behind the won node can still be
                // opened from another node.
                if (open[size_t(b)] || (at + 1 == won && kind != NODE_SHOP && kind != NODE_CASINO)) continue;
                open[size_t(b)] = true;
                queue.push_back(b);
            }
        }
        return open;
    }

    // Each node's list as the flag may walk it: on an area map a won challenge keeps what the shop
    // or casino beside it lends, and a later success may borrow again from a lent one.
    static std::vector<std::vector<int>> walkableLists(const MapSet& m) {
        // Lending is a rule of the area maps, so the world map's lists are used as they stand.
        if (m.area == 0) return m.lists;
        // The lists are copied into a graph because lending changes them, and m must keep the
        // drawn links: later checks tell a listed neighbour from a lent one by asking m.
        std::vector<PathFinder::Node> graph(m.nodes.size());
        for (size_t i = 0; i < graph.size(); ++i) {
            graph[i].shopOrCasino = m.type(int(i) + 1) == NODE_SHOP || m.type(int(i) + 1) == NODE_CASINO;
            graph[i].neighbours = m.lists[i];
        }
        for (int n = 0; n < int(graph.size()); ++n) {
            if (!isChallenge(m.type(n + 1))) continue;
            // Lending repeats until a pass leaves the list's length unchanged, since a lent
            // neighbour may itself be a shop or casino with more to lend. Starting at 0 skips a
            // node with no neighbours, which has nobody to borrow from.
            for (size_t before = 0; before != graph[size_t(n)].neighbours.size();) {
                before = graph[size_t(n)].neighbours.size();
                PathFinder::LendShopNeighbours(graph, n);
            }
        }
        std::vector<std::vector<int>> lists;
        for (const PathFinder::Node& node : graph) lists.push_back(node.neighbours);
        return lists;
    }

    // The path for a pair that a shop or casino lends is drawn through it: the flag walks to a lent
    // neighbour by way of the shop or casino, along the trails the picture shows.
    void checkLentPathsRunThroughTheLender(const MapSet& m) {
        const int count = int(m.nodes.size());
        for (const FlagPathLine& line : m.paths) {
            // Path ends start at 0, while MapSet's accessors and the messages start at 1.
            const int a = line.from + 1, b = line.to + 1;
            // Pairs that are direct neighbours in either direction need no lender and may be drawn
            // along any route. Lines naming a node the map lacks are reported by checkFlagPaths,
            // so they are only passed over here.
            if (a > count || b > count || line.points.empty() || m.lists_(a, b) || m.lists_(b, a)) continue;
            bool lent = false, through = false;
            for (int s = 1; s <= count; ++s) {
                if (m.type(s) != NODE_SHOP && m.type(s) != NODE_CASINO) continue;
                // One node must list the shop and the shop must list the other node. Either
                // direction will do, since a path is drawn once for both ways.
                if (!(m.lists_(a, s) && m.lists_(s, b)) && !(m.lists_(b, s) && m.lists_(s, a))) continue;
                lent = true;
                // A point of the path itself has to lie within 12 pixels of the lender's centre.
                // An offset of 7 and 9 is about 11.4 and counts, 8 and 9 is about 12.04 and does
                // not. When several lenders join the pair, passing any one of them is enough.
                for (const MapPoint& p : line.points)
                    through = through || std::hypot(p.x - m.centreX(s), p.y - m.centreY(s)) <= 12;
            }
            if (lent && !through)
                fail("control_" + m.name, "line " + std::to_string(line.line) + ": the path between nodes " +
                                              std::to_string(a) + " and " + std::to_string(b) +
                                              " does not run through the shop or casino that lends them");
        }
    }

    void checkPictureSize(const MapSet& m) {
        if (!m.width) return;
        const int w = m.width, h = m.height;
        // The cases are tried in order, so "m.area <= 8" means areas 7 and 8 by the time it is
        // reached. They follow the scrolling: none up to area 5, sideways in 6, vertical in 7 and
        // 8, both ways in 9, and both with at least two window heights in 10.
        const bool fits = m.area <= 5   ? w == 800 && h == 600
                          : m.area == 6 ? w > 800 && h == 600
                          : m.area <= 8 ? w == 800 && h > 600
                          : m.area == 9 ? w > 800 && h > 600
                                        : w > 800 && h >= 1200;
        if (!fits)
            fail("iBackground" + m.name, "a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                                             " does not fit area " + m.name + "'s scrolling");
    }

    void checkFlagPaths(const MapSet& m) {
        const std::string control = "control_" + m.name;
        // Pairs are kept smaller index first, so a path from node 5 to node 2 also serves the walk
        // from 2 to 5.
        std::set<std::pair<int, int>> drawn;
        for (const FlagPathLine& line : m.paths) {
            if (line.from >= int(m.nodes.size()) || line.to >= int(m.nodes.size())) {
                fail(control, "line " + std::to_string(line.line) + " names a node the map lacks");
                continue;
            }
            // A line without points is not an error in itself, but it does not count as drawn, so
            // the pair is still reported below if the flag can walk it.
            if (line.points.empty()) continue;
            // The pair is recorded before its ends are checked: a misplaced path then gives one
            // message about its ends, without a second one saying that the path is missing.
            drawn.insert({std::min(line.from, line.to), std::max(line.from, line.to)});
            const auto near = [&](const MapPoint& p, int node) {
                return std::hypot(p.x - m.centreX(node + 1), p.y - m.centreY(node + 1)) <= 12;
            };
            // Direction matters here, as the first point belongs to the from node and the last to
            // the to node. Each may be up to 12 pixels off the centre.
            if (!near(line.points.front(), line.from) || !near(line.points.back(), line.to))
                fail(control, "line " + std::to_string(line.line) + " does not run from node " +
                                  std::to_string(line.from + 1) + "'s centre to node " +
                                  std::to_string(line.to + 1) + "'s");
        }
        std::set<std::pair<int, int>> reported;
        const std::vector<std::vector<int>> walkable = walkableLists(m);
        checkLentPathsRunThroughTheLender(m);
        // Walks every link the flag may take, including lent ones, and asks for a path for each.
        // Two nodes that list each other produce the same ordered pair twice, and reported lets it
        // through once.
        for (int a = 0; a < int(walkable.size()); ++a) {
            for (const int b : walkable[size_t(a)]) {
                const std::pair<int, int> pair{std::min(a, b), std::max(a, b)};
                if (b == a || drawn.count(pair) || !reported.insert(pair).second) continue;
                // The ending tells the map maker where the link comes from: if node a does not
                // list b itself, the pair exists only through lending, which is hard to see in the
                // connection file.
                fail(control, "no path for the flag between nodes " + std::to_string(pair.first + 1) +
                                  " and " + std::to_string(pair.second + 1) +
                                  (m.lists_(a + 1, b + 1) ? ""
                                                          : ", which a shop or casino beside node " +
                                                                std::to_string(a + 1) + " makes neighbours"));
            }
        }
    }

    // ---- The layout of an area's screen: every node, sign, title and node button lies inside the
    // window and clear of the Menu button and the scroll arrows in each view the player uses it in.

    // The frames of a picture item cut into columns x rows; empty when it cannot be read.
    std::vector<Frame> framesOf(const std::string& item, int columns, int rows) {
        const std::vector<uint8_t> bytes = item_(item);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        unsigned char alpha = 0;
        if (bytes.size() < 8 || columns < 1 || rows < 1 ||
            !ReadPNG(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), pixels, w, h, alpha))
            return {};
        // From here the decoded pixels are released on every way out, including an exception while
        // the frames are being collected.
        const std::unique_ptr<unsigned char[]> owned(pixels);
        // Whole division drops any leftover pixels at the right and bottom, so a 101 pixel wide
        // picture in 4 columns gives frames of 25.
        const int fw = w / columns, fh = h / rows;
        std::vector<Frame> frames;
        for (int f = 0; f < columns * rows; ++f) {
            // Frames run left to right, then down: with 4 columns, frame 5 is column 1 of row 1.
            const int left = f % columns * fw, top = f / columns * fh;
            // The limits start inside out so that the first visible pixel sets all four. If none
            // is found x1 stays -1, which marks the frame as clear.
            int x0 = fw, y0 = fh, x1 = -1, y1 = -1;
            for (int y = 0; y < fh; ++y)
                for (int x = 0; x < fw; ++x) {
                    // Soft shadows and glows fade out below a quarter of full cover.
                    if (pixels[(size_t(top + y) * size_t(w) + size_t(left + x)) * 4 + 3] < 64) continue;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            // Both limits are inclusive, hence the + 1: ink in columns 3 to 10 is 10 - 3 + 1 = 8
            // wide.
            frames.push_back({fw, fh, x1 < 0 ? Box{} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1}});
        }
        return frames;
    }

    // Any missing record or unreadable picture makes this return early with known still false,
    // which turns off the head-up and layout checks without adding a problem.
    void readMapSprites() {
        const std::vector<uint8_t> text = item_("datafile");
        if (text.empty()) return;
        const DataFile file = readDataFile(text.data(), text.size());
        // Four numbers are required because they are read by index later: 0 and 1 as the Menu
        // button's position, 2 and 3 as the columns and rows of the picture. The pointer returned
        // points into file, so it must not outlive this method.
        const auto record = [&](const std::string& name) -> const SpriteRecord* {
            for (const SpriteRecord& r : file.records)
                if (r.name == name && !r.images.empty() && r.numbers.size() >= 4) return &r;
            return nullptr;
        };
        // Turns the image name in a record into an item name by dropping the "+" of its file
        // entry. A name without such an entry is taken as the item name itself.
        const auto itemOf = [&](const std::string& image) {
            for (const ImageEntry& entry : file.images)
                if (entry.name == image && entry.file.size() > 1 && entry.file[0] == '+')
                    return entry.file.substr(1);
            return image;
        };
        // The frames of a record's picture, or of another picture cut as the record cuts its own.
        const auto frames = [&](const std::string& name, const std::string& picture = "") {
            const SpriteRecord* r = record(name);
            if (!r) return std::vector<Frame>();
            return framesOf(picture.empty() ? itemOf(r->images[0]) : picture, r->numbers[2], r->numbers[3]);
        };
        const std::vector<Frame> menu = frames("buttonminimenu");
        const SpriteRecord* menuRecord = record("buttonminimenu");
        sprites_.node = frames("nodetype");
        sprites_.title = frames("nodetitle");
        const std::vector<Frame> sign = frames("nextareanode"), enter = frames("nodeenter"),
                                 play = frames("nodeplay"),
                                 playBelow = frames("nodeplay", "inodeplay_bottom"),
                                 replay = frames("nodereplay"),
                                 replayBelow = frames("nodereplay", "inodereplay_bottom"),
                                 flag = frames("staranimbigflag");
        // Every list must have at least one frame, because the code below takes front and back
        // elements without further tests.
        for (const std::vector<Frame>* f : std::initializer_list<const std::vector<Frame>*>{
                 &menu, &sprites_.node, &sprites_.title, &sign, &enter, &play, &playBelow, &replay,
                 &replayBelow, &flag})
            if (f->empty()) return;
        // The layout check picks shop frames by these two constants, so a picture cut into too few
        // frames must not get that far.
        if (sprites_.node.size() <= size_t(MapNodeSprite::kShopOpenFrame) ||
            sprites_.title.size() <= size_t(MapNodeSprite::kShopOpenTitleFrame))
            return;
        // menuRecord cannot be null here: the menu frames came from the same record and have been
        // found not empty.
        sprites_.menu = menu[0].inkAt(menuRecord->numbers[0], menuRecord->numbers[1]);
        // The names must stay in the order in which MapScrollViews numbers its arrows, because the
        // same index picks the screen position.
        for (int a = 0; a < MapScrollViews::kArrows; ++a) {
            static const char* const kArrows[MapScrollViews::kArrows] = {"mapscrollleft", "mapscrollright",
                                                                         "mapscrollup", "mapscrolldown"};
            const std::vector<Frame> arrow = frames(kArrows[a]);
            if (arrow.empty()) return;
            sprites_.arrows[a] =
                arrow[0].inkAt(MapScrollViews::kArrowScreenX[a], MapScrollViews::kArrowScreenY[a]);
        }
        sprites_.sign = sign[0];
        sprites_.enter = enter[0];
        sprites_.play = play[0];
        sprites_.playBelow = playBelow[0];
        sprites_.replay = replay[0];
        sprites_.replayBelow = replayBelow[0];
        sprites_.flag = flag.back();  // a flag rests on its last frame
        sprites_.known = true;
    }

    // The map positions at which node n is used: where its activation puts the map in area 6; in
    // areas 7 to 10 the view its activation scrolls to from each view that shows its picture whole,
    // or that view itself when the activation does not scroll; the one view of the smaller areas.
    std::vector<std::pair<int, int>> viewsOf(const MapSet& m, int n, const Box& picture) {
        // Each pair is an offset added to a map position to get a screen position, so a map
        // scrolled 300 pixels to the right has x = -300.
        if (m.area < 6) return {{0, 0}};
        // Puts the node in the middle of the window as far as the picture's edges allow. With a
        // width of 1200, a node at 700 gives -300, one at 100 is held at 0, and one at 1150 is
        // held at 800 - 1200 = -400.
        if (m.area == 6) return {{std::max(800 - m.width, std::min(0, 400 - m.centreX(n))), 0}};
        std::vector<std::pair<int, int>> views;
        for (int v = 0; v < MapScrollViews::kViews; ++v) {
            int x = 0, y = 0;
            // A view that cuts the node's picture is left out as a place to press it from. If that
            // leaves no view at all, the caller reports the node.
            if (!MapScrollViews::view(m.area, v, m.width, m.height, x, y) || !picture.at(x, y).insideWindow())
                continue;
            // A negative answer means that the map stays put, and x and y then keep the current
            // view. Otherwise they are replaced by the view scrolled to, which is where the title
            // and buttons will show.
            const int to = MapScrollViews::activationView(m.area, x, y, m.width, m.height, n);
            if (to >= 0) MapScrollViews::view(m.area, to, m.width, m.height, x, y);
            // Several views can scroll to the same one, which needs to be tested once.
            if (std::find(views.begin(), views.end(), std::pair{x, y}) == views.end())
                views.push_back({x, y});
        }
        return views;
    }

    // The head-up buttons stand where they are on every view of every area.
    void checkHeadUp() {
        if (!sprites_.known) return;
        if (!sprites_.menu.insideWindow()) fail("datafile", "the Menu button is cut by the window's edge");
        for (int a = 0; a < MapScrollViews::kArrows; ++a) {
            if (!sprites_.arrows[a].insideWindow())
                fail("datafile", "scroll arrow " + std::to_string(a + 1) + " is cut by the window's edge");
            // The arrows are numbered from 1 in the order they were read, so arrow 1 is
            // mapscrollleft and arrow 4 is mapscrolldown.
            if (sprites_.arrows[a].meets(sprites_.menu))
                fail("datafile", "the Menu button covers scroll arrow " + std::to_string(a + 1));
        }
    }

    void checkScreenLayout(const MapSet& m) {
        // Without the picture's size the views of the scrolling areas cannot be worked out.
        if (!sprites_.known || !m.width) return;
        const std::string data = "mapdata_" + m.name;
        const bool scrolls = m.area >= 6;
        for (int n = 1; n <= int(m.nodes.size()); ++n) {
            const int cx = m.centreX(n), cy = m.centreY(n), t = m.type(n);
            const std::string node = "node " + std::to_string(n);
            // What shows of the node, and what the player meets on and about it.
            std::vector<std::pair<std::string, Box>> pieces;
            // The exit is drawn with its own sign, a shop with its open frame, and the rest with
            // the frame whose index is the node type.
            const Box picture =
                t == NODE_EXIT
                    ? sprites_.sign.inkCentredOn(cx, cy)
                    : sprites_.node[size_t(t == NODE_SHOP ? MapNodeSprite::kShopOpenFrame : t)].inkCentredOn(
                          cx, cy);
            pieces.push_back({t == NODE_EXIT ? "'s sign" : "", picture});
            // Special nodes are tested for their picture alone and get no title or play buttons
            // below, unless they are a shop or casino, whose enter button is still tested.
            const bool special = m.nodes[size_t(n - 1)]->fields[Challenge::SPECIAL] != 0;
            if (t == NODE_START)
                pieces.push_back({"'s flag", sprites_.flag.inkCentredOn(cx, cy - Flag::kAreaLift)});
            const std::vector<std::pair<int, int>> views = viewsOf(m, n, picture);
            if (views.empty()) fail(data, node + " is never wholly on the screen in any of the area's views");
            // Holds piece and fault without the view, so a fault that shows in several views is
            // reported for the first one.
            std::set<std::string> told;
            for (const auto& [vx, vy] : views) {
                // Starts from a fresh copy for each view, because the title's height and the
                // choice of button depend on the view's vertical offset.
                std::vector<std::pair<std::string, Box>> shown = pieces;
                if (t != NODE_EXIT && t != NODE_START && !special) {
                    const Frame& title =
                        sprites_.title[size_t(t == NODE_SHOP ? MapNodeSprite::kShopOpenTitleFrame : t)];
                    // Frame 0 stands for all node frames here, since frames cut from one picture
                    // share one height.
                    const int top = MapNodeSprite::titleTop(cy - sprites_.node[0].h / 2, title.h, vy);
                    shown.push_back({"'s title", title.inkAt(cx - title.w / 2, top)});
                }
                if (t == NODE_SHOP || t == NODE_CASINO) {
                    shown.push_back({"'s enter button", sprites_.enter.inkCentredOn(cx, cy)});
                } else if (t != NODE_EXIT && t != NODE_START && !special) {
                    // The button above the node turns below it where the one above would leave the window.
                    const bool below = cy - sprites_.play.h / 2 + vy < 0;
                    // The choice rests on the play picture's height and holds for the replay
                    // button as well. With a height of 200, cy = 80 and vy = 0, the top would be
                    // at 80 - 100 = -20, so the lower pictures are tested.
                    shown.push_back({"'s play button",
                                     (below ? sprites_.playBelow : sprites_.play).inkCentredOn(cx, cy)});
                    shown.push_back({"'s replay button",
                                     (below ? sprites_.replayBelow : sprites_.replay).inkCentredOn(cx, cy)});
                }
                const std::string where =
                    scrolls ? " in the view at " + std::to_string(vx) + "," + std::to_string(vy) : "";
                for (const auto& [what, box] : shown) {
                    // Up to here the boxes are in map positions, while the window, the Menu button
                    // and the arrows are in screen positions.
                    const Box onScreen = box.at(vx, vy);
                    std::vector<std::string> faults;
                    if (!onScreen.insideWindow()) faults.push_back("is cut by the window's edge");
                    if (onScreen.meets(sprites_.menu)) faults.push_back("is covered by the Menu button");
                    // The arrows draw over a title, and hovering one hides it.
                    for (int a = 0; a < MapScrollViews::kArrows && scrolls && what != "'s title"; ++a)
                        if (onScreen.meets(sprites_.arrows[a])) {
                            // One arrow is enough: the message does not say which, so further ones
                            // would add nothing.
                            faults.push_back("is covered by the scroll arrows");
                            break;
                        }
                    for (const std::string& fault : faults)
                        if (told.insert(what + fault).second) fail(data, node + what + " " + fault + where);
                }
            }
        }
    }

    // The node picture must be larger than the inset of the click area it makes (66 x 60).
    void checkNodePicture() {
        const std::vector<uint8_t> text = item_("datafile");
        if (text.empty()) return;
        const DataFile file = readDataFile(text.data(), text.size());
        for (const SpriteRecord& record : file.records) {
            if (record.name != "nodetype" || record.images.empty() || record.numbers.size() < 4) continue;
            // The record's image name is taken as an item unless the image list gives it a file,
            // and if the name is listed more than once the last entry counts.
            std::string source = "+" + record.images[0];
            for (const ImageEntry& image : file.images)
                if (image.name == record.images[0]) source = image.file;
            int w = 0, h = 0;
            // A loose file or a picture that is not a PNG cannot be measured here, so the size
            // rule is skipped for it.
            if (source.empty() || source[0] != '+' || !pngSize(item_(source.substr(1)), w, h)) return;
            // The minimum of 1 keeps a zero or negative count in the record from breaking the
            // divisions below.
            const int columns = std::max(1, record.numbers[2]), rows = std::max(1, record.numbers[3]);
            // Each frame must be at least 67 x 61. A picture 264 pixels wide in 4 columns gives 66
            // and fails, while 268 gives 67 and passes.
            if (w / columns <= 66 || h / rows <= 60)
                fail("datafile", "the node picture of " + std::to_string(w / columns) + " x " +
                                     std::to_string(h / rows) +
                                     " leaves no click area inside its 66 x 60 inset");
        }
    }

    // Held by reference, so the callback must outlive the linter, as it does in lintMaps, where
    // the linter is gone by the time the call returns.
    const ItemBytes& item_;
    MapSprites sprites_;
    std::vector<std::string> problems_;
};

}  // namespace

// Every call builds a new linter, so no problems or sprite sizes carry over from one container to
// the next.
std::vector<std::string> lintMaps(const ItemBytes& item) {
    return MapLinter(item).run();
}

}  // namespace contentlint
