#pragma once
// Readers of the three text files that describe a quest map, each a container item named by a
// prefix and the map name ("WorldMap", "1" to "10"):
//   "+mapdata_"  the header (challenge total, node slot count), then one record per node: 22 numbers
//                (node number, centre x and y, type, style, goals, flags, intro parameters, odds) and
//                a title, a word or a quoted text; records may span lines;
//   "+mapconn_"  one line per node: its number, then the numbers of its neighbours;
//   "+control_"  one line per pair of adjacent nodes: from, to, then the x y pairs of the polyline
//                the flag walks between them.
// ';' starts a comment. A missing item reads as an empty file. A word where a record or a line
// begins is skipped. Anything the map code could not rely on is refused with a message naming the
// line: too many nodes, node or neighbour numbers out of range or out of order, a header outside
// 0 to 35, a record or line cut short, a token of the wrong type, a node type outside 0 to 11, a
// node centre or flag path off any map picture, a colour count the board cannot deal, a neighbour
// list longer than 35, flag paths too long to hold.
//
// The game's maps read through these, and so does the content lint.

#include <string>
#include <vector>

#include "corelib/io/InputStream.h"
#include "corelib/lang/Object.h"
#include "game/quest/Challenge.h"

// A point of a map, in pixels from the map picture's top-left corner.
struct MapPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MapPoint& o) const { return x == o.x && y == o.y; }
};

// The first two numbers of a map data file, which the world map shows for each area.
struct MapHeader {
    int challengeTotal = 0;
    int nodeSlotCount = 0;
};

// One line of a flag-path file: 0-based node indexes and the polyline from the first to the second.
struct FlagPathLine {
    int from = 0;
    int to = 0;
    std::vector<MapPoint> points;
    int line = 0;
};

class MapFiles {
public:
    // An area map's nodes: the profile record keeps 35 per area.
    static constexpr int kMostAreaNodes = 35;
    // The world map has one node per area.
    static constexpr int kWorldMapNodes = 10;
    static constexpr int kAreas = 10;
    // A neighbour list names each node at most once or so; longer lists are refused.
    static constexpr int kMostNeighbours = kMostAreaNodes;
    // Node centres and flag-path coordinates lie on a map picture, at most this far from its corner.
    static constexpr int kMostCoordinate = 16384;
    // A challenge's colour count, when it sets one, runs from this to the board's colours.
    static constexpr int kFewestColours = 2;
    // The points a flag-path file resamples to (one a pixel along every polyline), so that no file
    // makes a flag hold more than a few megabytes.
    static constexpr long kMostSampledPoints = 1000000;

    // The points a polyline resamples to: one a pixel along each segment, then its last point.
    static long sampledLength(const std::vector<MapPoint>& points);

    static lang::String dataItem(const lang::String& mapName) { return lang::String("+mapdata_") + mapName; }
    static lang::String connectionItem(const lang::String& mapName) {
        return lang::String("+mapconn_") + mapName;
    }
    static lang::String flagPathItem(const lang::String& mapName) {
        return lang::String("+control_") + mapName;
    }
    // The most nodes the map of that name may have.
    static int mostNodes(const lang::String& mapName) {
        return mapName.equals("WorldMap") ? kWorldMapNodes : kMostAreaNodes;
    }

    // Records in file order, each a new Challenge. False with a message, and no records, when the
    // file is refused.
    static bool readMapData(io::InputStream* in, int mostNodes, std::vector<lang::Ref<Challenge>>& records,
                            MapHeader& header, std::string& error);
    // Only the header; a file without one gives 0 and 0.
    static bool readHeader(io::InputStream* in, MapHeader& header, std::string& error);
    // lists is sized to nodeCount; entry i holds node i's neighbours as 0-based indexes, from the last
    // line naming node i + 1 (empty when no line names it). False with a message when refused.
    static bool readConnections(io::InputStream* in, int nodeCount, std::vector<std::vector<int>>& lists,
                                std::string& error);
    // The lines in file order, node numbers 1 to mostNodes. False with a message when refused.
    static bool readFlagPaths(io::InputStream* in, int mostNodes, std::vector<FlagPathLine>& lines,
                              std::string& error);

    // The same over a container item; a missing item is an empty file.
    static bool readMapData(const lang::String& item, int mostNodes,
                            std::vector<lang::Ref<Challenge>>& records, MapHeader& header,
                            std::string& error);
    static bool readHeader(const lang::String& item, MapHeader& header, std::string& error);
    static bool readConnections(const lang::String& item, int nodeCount, std::vector<std::vector<int>>& lists,
                                std::string& error);
    static bool readFlagPaths(const lang::String& item, int mostNodes, std::vector<FlagPathLine>& lines,
                              std::string& error);
};
