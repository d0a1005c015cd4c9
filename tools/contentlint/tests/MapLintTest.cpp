/*
 * Checks the map lint against small quest maps built in memory. A map is written out as the text
 * of its three files, put beside pictures and a datafile in a table of items, and handed to
 * lintMaps through a lookup by name. The problems that come back are joined into one string, which
 * must be empty for a good map or hold a given phrase for a broken one. The tests start from a map
 * that passes and change one thing at a time, so the phrase can be traced to that change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/tests/StoreFolder.h"
#include "tools/artkit/PngFile.h"
#include "tools/contentlint/MapLint.h"

using namespace contentlint;

namespace {

// The order of the fields matters, as the maps below fill them by position: {3, 350, 300} is type
// 3 at 350,300 with the two defaults.
struct Node {
    int type;
    int x, y;
    int scripted = 0;
    int colours = 3;
};

// A PNG header of the size, enough for the lint's size test.
std::vector<uint8_t> png(int w, int h) {
    // The bytes end after the height, so there are no pixels to read. A test that needs visible
    // pixels takes its pictures from frames().
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Both sizes are big-endian over four bytes: 800 is written as 0, 0, 3, 32.
    for (const int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
    return b;
}

// As the packer writes text items: CR LF line ends.
std::vector<uint8_t> text(const std::string& s) {
    std::vector<uint8_t> out;
    for (const char c : s) {
        // Expects bare LF in the input; a CR already there would be doubled. No NUL is added at
        // the end, so more lines can be appended to the result.
        if (c == '\n') out.push_back('\r');
        out.push_back(uint8_t(c));
    }
    return out;
}

// One map's three files; every pair of neighbours gets a straight path unless told otherwise.
struct Map {
    // The ending of the three item names: "1" gives mapdata_1, mapconn_1 and control_1.
    std::string name;
    // Node numbers in the files start at 1, so node n is nodes[n - 1].
    std::vector<Node> nodes;
    // Each pair is given once, by node number; into() lists it at both ends.
    std::vector<std::pair<int, int>> links;
    int total = -1;  // -1: counted
    // Pairs must be spelled as in links, because the search compares them in order: {3, 2} would
    // not take away the path of {2, 3}.
    std::vector<std::pair<int, int>> unpathed;
    std::vector<std::array<int, 3>> lent = {};  // a pair a shop or casino lends, and the lender: no link

    // Replaces items of the same names, so anything added to a map's files has to be added after
    // this call.
    void into(std::map<std::string, std::vector<uint8_t>>& items) const {
        int challenges = 0;
        // Types 0 to 7 count as challenges. Area 1 below has six of them, nodes 2, 3, 4, 6, 7 and
        // 10, so its header reads "6 10".
        for (const Node& n : nodes) challenges += n.type <= 7;
        std::string data =
            std::to_string(total < 0 ? challenges : total) + " " + std::to_string(nodes.size()) + "\n";
        for (size_t i = 0; i < nodes.size(); ++i)
            data += std::to_string(i + 1) + " " + std::to_string(nodes[i].x) + " " +
                    std::to_string(nodes[i].y) + " " + std::to_string(nodes[i].type) + " 0 20 9 " +
                    std::to_string(nodes[i].colours) + " 4 " + std::to_string(nodes[i].scripted) +
                    " 0 -1 -1 -1 -1 0 0 0 0 0 0 0 N\n";
        std::vector<std::string> lists(nodes.size());
        std::string paths;
        // One line of the flag-path file: the two ends, then the position of each node passed.
        // Nodes 2 and 3 of area 1 give "2 3 150 300 250 300".
        const auto path = [&](int a, int b, std::vector<int> through) {
            paths += std::to_string(a) + " " + std::to_string(b);
            for (const int n : through)
                paths += " " + std::to_string(nodes[size_t(n - 1)].x) + " " + std::to_string(nodes[size_t(n - 1)].y);
            paths += "\n";
        };
        for (const auto& [a, b] : links) {
            lists[size_t(a - 1)] += " " + std::to_string(b);
            lists[size_t(b - 1)] += " " + std::to_string(a);
            // Only the path is held back for an unpathed pair; both nodes still list each other as
            // neighbours.
            if (std::find(unpathed.begin(), unpathed.end(), std::pair{a, b}) == unpathed.end()) path(a, b, {a, b});
        }
        // The path of a lent pair bends through the lender, and the pair stays out of the
        // neighbour lists.
        for (const auto& [a, b, lender] : lent) path(a, b, {a, lender, b});
        std::string conn;
        // Every node gets a line, even without neighbours. Node 6 of area 1 gives "6 4 5 7 9", in
        // the order of the links.
        for (size_t i = 0; i < nodes.size(); ++i) conn += std::to_string(i + 1) + lists[i] + "\n";
        items["mapdata_" + name] = text(data);
        items["mapconn_" + name] = text(conn);
        items["control_" + name] = text(paths);
    }
};

// Area 1 as the rules want it: start 1, then 2, 3 and node 4, whose success opens 6 and with it the
// shop 5 beside 6; node 6 opens node 7 and the exit 9, and node 7 opens 10 and with it the casino 8.
Map areaOne() {
    // The tests reach into this map by index: nodes[3] is node 4, nodes[4] the shop, nodes[7] the
    // casino, nodes[8] the exit and links[5] the pair 6 and 7. Moving an entry changes what they
    // break.
    return {"1",
            {{10, 50, 300},
             {0, 150, 300},
             {0, 250, 300},
             {3, 350, 300},
             {8, 350, 150},
             {0, 450, 300},
             {0, 550, 300},
             {9, 550, 150},
             {11, 650, 300},
             {0, 650, 150}},
            {{1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, 6}, {6, 7}, {6, 9}, {7, 10}, {8, 10}},
            -1,
            {}};
}

using Items = std::map<std::string, std::vector<uint8_t>>;

// Takes the items by value, so the maps' files go into a copy and the caller's table stays as it
// was.
std::vector<std::string> lintItems(const std::vector<Map>& maps, Items items) {
    for (const Map& m : maps) m.into(items);
    return lintMaps([&](const std::string& name) {
        const auto found = items.find(name);
        // An empty vector stands for an item that is not there. The keys carry no "+", though the
        // problems print names with one.
        return found == items.end() ? std::vector<uint8_t>() : found->second;
    });
}

// For rules that need sizes but no pixels. The node sheet is 13 frames wide: 1612 x 124 by
// default, and 780 x 124 with a nodeWidth of 60.
std::vector<std::string> lint(const std::vector<Map>& maps, int nodeWidth = 124) {
    Items items;
    // All ten areas get a picture, so a test can rename area 1 to "4" or "10" and still find its
    // background.
    for (int a = 1; a <= 10; ++a) items["iBackground" + std::to_string(a)] = png(800, 600);
    items["inodetype"] = png(nodeWidth * 13, 124);
    items["datafile"] = text(
        "<images>\ninodetype +inodetype\n<sprites>\nnodetype AnimateSprite inodetype 0 0 13 1 -1\n<end>\n");
    return lintItems(maps, items);
}

// A picture of columns x rows frames of w x h, each opaque but for a clear border of one pixel.
std::vector<uint8_t> frames(int w, int h, int columns = 1, int rows = 1) {
    artkit::Raster picture(w * columns, h * rows);
    // The border is clear around each frame, not just around the sheet: a 20 x 20 frame is opaque
    // in columns and rows 1 to 18.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (x % w != 0 && x % w != w - 1 && y % h != 0 && y % h != h - 1) picture.at(x, y) = 0xFF808080u;
    // writePng writes to a file, so the picture goes through a folder on disk and is read back as
    // bytes.
    StoreFolder folder;
    const std::string file = folder.file("picture.png");
    artkit::writePng(picture, file);
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sprites an area's screen shows, with the Menu button where menu says; arrows of 20 pixels.
Items screenItems(const std::string& menu, int width = 800) {
    // Only area 6 takes the given width, which lets it be wider than the window; the other nine
    // stay at 800 x 600.
    Items items;
    for (int a = 1; a <= 10; ++a) items["iBackground" + std::to_string(a)] = png(a == 6 ? width : 800, 600);
    // The third and fourth numbers are the columns and rows of the sheet and have to agree with
    // the arguments of frames() in the same row. The Menu button has no numbers of its own, as its
    // first two, the position, come from the caller.
    const struct {
        const char* name;
        const char* className;
        std::vector<uint8_t> picture;
        const char* numbers;
    } kSprites[] = {
        {"nodetype", "AnimateSprite", frames(80, 80, 13), "0 0 13 1 -1"},
        {"nodetitle", "AnimateSprite", frames(60, 20, 14), "0 0 14 1 -1"},
        {"nextareanode", "AnimateSprite", frames(60, 40), "0 0 1 1 -1"},
        {"nodeenter", "ButtonSprite", frames(40, 40, 1, 2), "0 0 1 2 1 0 -1"},
        {"nodeplay", "ButtonSprite", frames(40, 40, 1, 2), "0 0 1 2 1 0 -1"},
        {"nodereplay", "ButtonSprite", frames(40, 40, 1, 2), "0 0 1 2 1 0 -1"},
        {"staranimbigflag", "Flag", frames(20, 30, 8), "0 0 8 1 -1 3 0 -1"},
        {"mapscrollleft", "ButtonSprite", frames(20, 20, 3), "0 0 3 1 1 0 2"},
        {"mapscrollright", "ButtonSprite", frames(20, 20, 3), "0 0 3 1 1 0 2"},
        {"mapscrollup", "ButtonSprite", frames(20, 20, 3), "0 0 3 1 1 0 2"},
        {"mapscrolldown", "ButtonSprite", frames(20, 20, 3), "0 0 3 1 1 0 2"},
        {"buttonminimenu", "ButtonSprite", frames(60, 30, 3), nullptr},
    };
    std::string images = "<images>\n", sprites = "<sprites>\n";
    // Each sprite named x gets the picture item "ix", a line in the images section and a line in
    // the sprites section. The sections are built side by side and joined at the end, images
    // first.
    for (const auto& s : kSprites) {
        const std::string item = std::string("i") + s.name;
        items[item] = s.picture;
        images += item + " +" + item + "\n";
        sprites += std::string(s.name) + " " + s.className + " " + item + " " +
                   (s.numbers ? s.numbers : menu + " 3 1 1 0 2") + "\n";
    }
    // These two pictures are plain items, without a line in the datafile.
    items["inodeplay_bottom"] = items["inodereplay_bottom"] = frames(40, 40, 1, 2);
    items["datafile"] = text(images + sprites + "<end>\n");
    return items;
}

// Every problem ends in a line feed, so the result is empty only when the list is.
std::string joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    return all;
}

}  // namespace

// Just one map is handed over in each call, so the empty answer also shows that the absent maps
// raise no problem.
TEST(MapLint, mapsThatKeepTheRulesPassAndAMissingMapIsNotLinted) {
    EXPECT_EQ(joined(lint({areaOne()})), "");
    Map world{"WorldMap", {}, {}, -1, {}};
    // Ten nodes in a row from x = 50 to 680. Index k is node k + 1, so each node from the second
    // on is linked to the one before it, giving the chain 1-2 to 9-10.
    for (int k = 0; k < 10; ++k) {
        world.nodes.push_back({6, 50 + 70 * k, 300});
        if (k) world.links.push_back({k, k + 1});
    }
    EXPECT_EQ(joined(lint({world})), "");
}

TEST(MapLint, eachRuleFailsOnItsOwnFault) {
    // fault labels a failure, breakIt changes a good area 1, and says is a part of the problem
    // expected from that.
    struct Case {
        const char* fault;
        std::function<void(std::vector<Map>&)> breakIt;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"two starts", [](std::vector<Map>& m) { m[0].nodes[2].type = 10; }, "one start node, not 2"},
        {"no shop", [](std::vector<Map>& m) { m[0].nodes[4].type = 9; }, "every area has a shop"},
        {"no exit", [](std::vector<Map>& m) { m[0].nodes[8].type = 0; }, "one exit node, not 0"},
        {"a wrong header", [](std::vector<Map>& m) { m[0].total = 3; }, "the header says 3 challenges"},
        {"a scripted neighbour of the start", [](std::vector<Map>& m) { m[0].nodes[1].scripted = 1; },
         "is scripted or blocked"},
        {"the shop beside node 4",
         [](std::vector<Map>& m) {
             // The shop now touches node 4 itself and not only node 6 behind it.
             m[0].links.push_back({4, 5});
         },
         "+mapconn_1: node 4 explains the shop: a shop must still be shut when node 4 is first won"},
        {"the shop beside a node that opens before node 4",
         [](std::vector<Map>& m) {
             // Node 2 comes before node 4 on the way from the start, so the shop is within reach
             // too early.
             m[0].links.push_back({2, 5});
         },
         "node 4 explains the shop: a shop must"},
        {"the casino lent before node 7 by the shop",
         [](std::vector<Map>& m) {
             // A shop makes its own neighbours neighbours of each other. With 5 beside both 6 and
             // 8, node 6 reaches the casino without node 7.
             m[0].links.push_back({5, 8});
         },
         "node 7 explains the casino: a casino must"},
        {"the casino beside node 7",
         [](std::vector<Map>& m) {
             // The casino should come within reach through node 10, which node 7 opens, and not
             // from node 7 directly.
             m[0].links.push_back({7, 8});
         },
         "node 7 explains the casino: a casino must"},
        {"node 7 out of reach",
         [](std::vector<Map>& m) {
             // Overwrites the pair 6 and 7 with a harmless loop on 6. Nodes 7, 10 and 8 stay
             // linked to each other but are cut off from the start.
             m[0].links[5] = {6, 6};
         },
         "node 7 explains the casino, but the start never leads to it"},
        {"node 4 scripted", [](std::vector<Map>& m) { m[0].nodes[3].scripted = 1; },
         "node 4 opens the puzzle parlor and explains the shop: a challenge"},
        {"node 7 beside the exit",
         [](std::vector<Map>& m) {
             m[0].links.push_back({7, 9});
         },
         "node 7's success waits for a pop-up"},
        {"a pair without a path",
         [](std::vector<Map>& m) {
             // The pair stays in the connection file, so only its line in the flag-path file is
             // gone.
             m[0].unpathed.push_back({2, 3});
         },
         "no path for the flag between nodes 2 and 3"},
        {"a pair the shop lends without a path",
         [](std::vector<Map>& m) {
             // The shop 5 now lies beside 2 and 6 and lends them to each other. lent stays empty,
             // so no line for 2 and 6 is written.
             m[0].links.push_back({5, 2});
         },
         "no path for the flag between nodes 2 and 6, which a shop or casino beside node 2 makes neighbours"},
        {"a colour count past the board's", [](std::vector<Map>& m) { m[0].nodes[1].colours = 9; },
         "+mapdata_1: line 3: node 2 has 9 colours"},
        {"a node off the picture", [](std::vector<Map>& m) { m[0].nodes[6].x = 900; },
         "lies off the map's picture"},
        {"a refused file", [](std::vector<Map>& m) { m[0].nodes[3].type = 14; },
         "+mapdata_1: line 5: node 4 has the type 14"},
        {"area 7 unsized", [](std::vector<Map>& m) { m[0].name = "7"; }, "+iBackground7"},
        {"area 10 with an exit", [](std::vector<Map>& m) { m[0].name = "10"; },
         "area 10 is the last: it has no exit"},
        {"the world map without its chain",
         [](std::vector<Map>& m) {
             // The links of area 1 branch: pairs such as 4 and 5 or 8 and 9 are not joined, unlike
             // in the chain of the world map.
             m[0].name = "WorldMap";
             m[0].nodes.resize(10, {6, 100, 100});
         },
         "are not neighbours both ways"},
    };
    for (const Case& c : cases) {
        // A fresh map for each case, so that faults do not add up.
        std::vector<Map> maps = {areaOne()};
        c.breakIt(maps);
        const std::string problems = joined(lint(maps));
        // One fault may raise further problems, so only the expected phrase is looked for.
        EXPECT_NE(problems.find(c.says), std::string::npos) << c.fault << ":\n" << problems;
    }
    // The width of a node's frame belongs to the pictures and not to the map, so this fault does
    // not fit the table above.
    EXPECT_NE(joined(lint({areaOne()}, 60)).find("leaves no click area"), std::string::npos);
}

TEST(MapLint, aPairTheShopLendsHasAPathThroughTheShop) {
    // The shop 5 beside node 2 lends it node 6; the flag-path file gets one more line.
    Map m = areaOne();
    m.links.push_back({5, 2});
    // Looks the items up itself, because lintItems writes the maps' files last and would replace
    // the lengthened control_1. No datafile is supplied, so the checks look for their own phrase
    // and not for an empty answer.
    const auto lintWith = [&m](const std::string& line) {
        std::map<std::string, std::vector<uint8_t>> items;
        m.into(items);
        const std::vector<uint8_t> more = text(line);
        items["control_1"].insert(items["control_1"].end(), more.begin(), more.end());
        for (int a = 1; a <= 10; ++a) items["iBackground" + std::to_string(a)] = png(800, 600);
        return joined(lintMaps([&](const std::string& name) {
            const auto found = items.find(name);
            return found == items.end() ? std::vector<uint8_t>() : found->second;
        }));
    };
    // From node 2 at 150,300 over the shop at 350,150 to node 6 at 450,300.
    std::string problems = lintWith("2 6 150 300 350 150 450 300\n");
    EXPECT_EQ(problems.find("nodes 2 and 6"), std::string::npos) << problems;
    // The middle point 300,300 lies on the straight line between the nodes and misses the shop.
    problems = lintWith("2 6 150 300 300 300 450 300\n");
    EXPECT_NE(
        problems.find("+control_1: line 11: the path between nodes 2 and 6 does not run through the shop"),
        std::string::npos)
        << problems;
}

TEST(MapLint, theScriptedSetPiecesNeedTheirNodes) {
    Map four = areaOne();
    // Area 1 has ten nodes, so under the name of area 4 there is no node 15.
    four.name = "4";
    EXPECT_NE(joined(lint({four})).find("node 15, the coal mine"), std::string::npos);
    Map five = areaOne();
    five.name = "5";
    // Makes node 3 a second neighbour of the start. Its scripted field stays 0, so the complaint
    // does not come from the node's own data.
    five.links.push_back({1, 3});
    const std::string problems = joined(lint({five}));
    EXPECT_NE(problems.find("neighbour 3 is scripted or blocked"), std::string::npos) << problems;
    // The pair 2 and 3 of area 1 is still there, which is what the rule about node 3 asks for.
    EXPECT_EQ(problems.find("node 3, behind the ice boulder"), std::string::npos) << "node 2 lists node 3";
}

TEST(MapLint, whatAnAreaShowsStaysInsideTheWindowAndOffTheMenuButtonAndTheArrows) {
    EXPECT_EQ(joined(lintItems({areaOne()}, screenItems("700 10"))), "");

    // Here a fault can lie in the map, in the place of the Menu button, or in how the two meet, so
    // each case gives both.
    struct Case {
        const char* fault;
        std::function<void(Map&)> breakIt;
        const char* menu;
        const char* says;
    };
    // The button is 60 x 30 pixels. At 630,290 it spans 630 to 689 across and 290 to 319 down,
    // which takes in the exit at 650,300.
    const std::vector<Case> cases = {
        {"the Menu button over the arrows", [](Map&) {}, "704 556", "the Menu button covers scroll arrow 1"},
        {"the Menu button over the exit's sign", [](Map&) {}, "630 290",
         "node 9's sign is covered by the Menu button"},
        {"the casino at the right edge", [](Map& m) { m.nodes[7].x = 775; }, "700 10",
         "node 8's title is cut by the window's edge"},
        {"the start's flag under the Menu button",
         [](Map& m) {
             // Still the start, type 10, moved to just below the button, which ends at y = 39 when
             // placed at 700,10.
             m.nodes[0] = {10, 720, 60};
         },
         "700 10", "node 1's flag is covered by the Menu button"},
        {"a node over the top edge", [](Map& m) { m.nodes[4].y = 30; }, "700 10",
         "node 5 is cut by the window's edge"},
    };
    for (const Case& c : cases) {
        Map m = areaOne();
        c.breakIt(m);
        const std::string problems = joined(lintItems({m}, screenItems(c.menu)));
        EXPECT_NE(problems.find(c.says), std::string::npos) << c.fault << ":\n" << problems;
    }
}

TEST(MapLint, aScrollingAreaIsCheckedWhereEachNodesActivationLeavesTheMap) {
    // Area 6 centres the map on a node it activates, held at the picture's ends.
    Map six{"6",
            {{10, 100, 300}, {0, 500, 300}, {8, 900, 300}, {0, 1300, 300}, {11, 1500, 300}},
            {{1, 2}, {2, 3}, {3, 4}, {4, 5}},
            -1,
            {},
            {{2, 4, 3}}};
    // The picture is 1600 wide and the window 800, so the map's offset runs from 0 to -800.
    // Centring on node 4 at 1300 would need -900 and is held at -800.
    EXPECT_EQ(joined(lintItems({six}, screenItems("700 10", 1600))), "");
    // At offset -800 node 5 shows at x = 700, and y = 545 brings it down to the arrows.
    six.nodes[4].y = 545;
    const std::string problems = joined(lintItems({six}, screenItems("700 10", 1600)));
    EXPECT_NE(problems.find("node 5's sign is covered by the scroll arrows in the view at -800,0"),
              std::string::npos)
        << problems;
    // Node 5 goes back first, so that node 2 is the only one placed low.
    six.nodes[4].y = 300;
    // Node 2 is reached from node 1, whose centring is held at offset 0, so it shows at x = 500.
    six.nodes[1].y = 545;
    EXPECT_EQ(joined(lintItems({six}, screenItems("700 10", 1600))), "")
        << "node 2 is used with the map at 0,0, away from the arrows";
}
