/*
 * Turns the map's text files into challenge records, neighbour lists and flag paths, and checks
 * their numbers on the way. The readers pull tokens through one shared tokenizer wrapper and stop
 * at the first fault, returning false with an error text that names the line. A refused file
 * leaves no partial result in the caller's list. A file without tokens is accepted as empty. Node
 * numbers are 1-based in the files; neighbour lists and flag paths hold them as 0-based indices.
 * The overloads that take an item name open it as a stream and hand it to the stream form.
 */
#include "game/quest/MapFiles.h"

#include <cmath>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/StreamTokenizer.h"
#include "game/board/BoardCodes.h"

namespace {

using io::StreamTokenizer;

// The tokenizer every map file is read with, and the checks the readers share.
class MapTokens {
public:
    // Line ends are reported as tokens only on request. The header and the records may be broken
    // across lines freely, while in connections and flag paths the line end closes an entry.
    MapTokens(io::InputStream* in, bool eolSignificant) : tokens_(in) {
        tokens_.commentChar(';');
        tokens_.quoteChar('"');
        tokens_.parseNumbers();
        tokens_.eolIsSignificant(eolSignificant);
    }

    int next() { return tokens_.nextToken(); }
    int line() const { return tokens_.lineNumber; }
    const lang::String& text() const { return tokens_.stringValue; }

    // The current number token, truncated toward zero; false when it does not fit an int.
    bool value(int& out) const {
        const double v = std::trunc(tokens_.numberValue);
        // The range is tested before the cast, because converting a double that does not fit an
        // int is undefined. Written as a negation, the test also refuses NaN. On failure, out
        // keeps its old value.
        if (!(v >= -2147483648.0 && v <= 2147483647.0)) return false;
        out = static_cast<int>(v);
        return true;
    }

    // Reads a token that must be a number that fits an int; false, with the message, otherwise.
    bool number(int& out, const char* what, std::string& error) {
        const int t = next();
        if (t == StreamTokenizer::TT_NUMBER && value(out)) return true;
        error = at() + what +
                (t == StreamTokenizer::TT_EOF      ? " is missing: the file ends"
                 : t == StreamTokenizer::TT_EOL    ? " is missing: the line ends"
                 : t == StreamTokenizer::TT_NUMBER ? " is too large"
                                                   : " is not a number");
        return false;
    }

    std::string at() const { return "line " + std::to_string(line()) + ": "; }

private:
    StreamTokenizer tokens_;
};

// Reads the challenge total, then the node slot count. A stream without tokens is no fault: it
// returns true with empty set and the header at its defaults. The header is filled only once both
// numbers have passed, so a refusal does not leave half of it.
bool readHeaderTokens(MapTokens& in, MapHeader& header, bool& empty, std::string& error) {
    header = MapHeader();
    empty = false;
    const int first = in.next();
    if (first == StreamTokenizer::TT_EOF) {
        empty = true;
        return true;
    }
    int total = 0;
    int slots = 0;
    if (first != StreamTokenizer::TT_NUMBER || !in.value(total)) {
        error = in.at() + "the header's challenge total is not a number";
        return false;
    }
    if (!in.number(slots, "the header's node slot count", error)) return false;
    for (const int n : {total, slots}) {
        if (n < 0 || n > MapFiles::kMostAreaNodes) {
            error = in.at() + "the header's numbers must lie between 0 and " +
                    std::to_string(MapFiles::kMostAreaNodes) + ", not " + std::to_string(n);
            return false;
        }
    }
    header.challengeTotal = total;
    header.nodeSlotCount = slots;
    return true;
}

// What the map code could not rely on in a record's numbers, or nothing.
std::string recordFault(const Challenge& record) {
    const int type = record.fields[Challenge::TYPE];
    if (type < NODE_CLASSIC || type > NODE_EXIT)
        return "has the type " + std::to_string(type) + "; types run from 0 to 11";
    for (const int c : {record.fields[Challenge::CENTRE_X], record.fields[Challenge::CENTRE_Y]}) {
        if (c < -MapFiles::kMostCoordinate || c > MapFiles::kMostCoordinate)
            return "has its centre at " + std::to_string(c) + ", off any map";
    }
    // A game dealing codes past the board's colours would deal its bombs, and past those no block at
    // all; nodes that launch no game keep whatever they hold.
    const int colours = record.fields[Challenge::COLOURS];
    // Types below NODE_CLASSIC were refused above, so one comparison is enough. It relies on the
    // types that launch a game being numbered up to NODE_MIXED, and a new one placed after it
    // would escape the colour check.
    const bool launches = type <= NODE_MIXED;
    if (launches && colours != -1 && (colours < MapFiles::kFewestColours || colours > kColourCount))
        return "has " + std::to_string(colours) + " colours; a challenge has -1 (the default) or " +
               std::to_string(MapFiles::kFewestColours) + " to " + std::to_string(kColourCount);
    return {};
}

// Runs a reader over a container item; a missing item is an empty stream.
template <class Read>
bool overItem(const lang::String& item, Read read) {
    lang::Ref<io::ByteArrayInputStream> in =
        lang::Ref<io::ByteArrayInputStream>::adopt(new io::ByteArrayInputStream(item));
    return read(in.get());
}

}  // namespace

// Counts one for the first point and then the length of each stretch, cut to whole pixels. The
// points (0,0), (3,4), (3,4) give 1 + 5 + 0 = 6, so a repeated point adds nothing.
long MapFiles::sampledLength(const std::vector<MapPoint>& points) {
    if (points.empty()) return 0;
    long n = 1;
    for (size_t i = 1; i < points.size(); ++i) {
        // Working in double keeps the subtraction and the squares from overflowing an int.
        const double dx = double(points[i].x) - points[i - 1].x;
        const double dy = double(points[i].y) - points[i - 1].y;
        n += static_cast<long>(std::sqrt(dx * dx + dy * dy));
    }
    return n;
}

// Stops after the two header numbers, so faults further down the file go unnoticed here. An empty
// stream also returns true, and the caller cannot tell it from a header of 0 and 0.
bool MapFiles::readHeader(io::InputStream* in, MapHeader& header, std::string& error) {
    MapTokens tokens(in, false);
    bool empty = false;
    return readHeaderTokens(tokens, header, empty, error);
}

// Reads the header, then records until the file ends. A fault in a record empties records, but the
// header keeps the values already read.
bool MapFiles::readMapData(io::InputStream* in, int mostNodes, std::vector<lang::Ref<Challenge>>& records,
                           MapHeader& header, std::string& error) {
    records.clear();
    MapTokens tokens(in, false);
    bool empty = false;
    if (!readHeaderTokens(tokens, header, empty, error)) return false;
    if (empty) return true;
    for (;;) {
        const int t = tokens.next();
        // The end of the file is accepted only here, between two records. Inside a record it makes
        // a field or the title missing, and the file is refused.
        if (t == StreamTokenizer::TT_EOF) return true;
        // A label where a record begins is skipped.
        if (t != StreamTokenizer::TT_NUMBER) continue;
        // The number due follows from the records already stored. After three records only 4 is
        // accepted, so duplicates, gaps and swapped nodes are all refused, and a record's index is
        // its node number less one.
        const int expected = static_cast<int>(records.size()) + 1;
        lang::Ref<Challenge> record = lang::Ref<Challenge>::adopt(new Challenge);
        int& nodeNumber = record->fields[Challenge::NODE_NUMBER];
        if (!tokens.value(nodeNumber) || nodeNumber != expected) {
            error = tokens.at() + "node " + std::to_string(expected) + " is numbered " +
                    std::to_string(tokens.value(nodeNumber) ? nodeNumber : -1) +
                    "; nodes are numbered 1, 2, 3 ... in file order";
            records.clear();
            return false;
        }
        if (expected > mostNodes) {
            error = tokens.at() + "more than " + std::to_string(mostNodes) + " nodes";
            records.clear();
            return false;
        }
        // The node number is already stored, so the fields start at 1. Unlike between records, a
        // word here is a fault.
        for (int f = 1; f < Challenge::kFields; ++f) {
            const std::string what = "field " + std::to_string(f) + " of node " + std::to_string(expected);
            if (!tokens.number(record->fields[f], what.c_str(), error)) {
                records.clear();
                return false;
            }
        }
        const std::string fault = recordFault(*record);
        if (!fault.empty()) {
            error = tokens.at() + "node " + std::to_string(expected) + " " + fault;
            records.clear();
            return false;
        }
        // A bare number is read as a number token and so refused as a title.
        if (tokens.next() != StreamTokenizer::TT_WORD) {
            error =
                tokens.at() + "node " + std::to_string(expected) + " has no title (a word or a quoted text)";
            records.clear();
            return false;
        }
        record->title = tokens.text();
        records.push_back(record);
    }
}

// Fills one list per node, in node order. The line "3 1 5" sets lists[2] to {0, 4}. A node without
// a line keeps an empty list, and a second line for the same node replaces the first.
bool MapFiles::readConnections(io::InputStream* in, int nodeCount, std::vector<std::vector<int>>& lists,
                               std::string& error) {
    // A negative count is taken as zero, since its conversion to size_t would ask for an enormous
    // vector.
    lists.assign(static_cast<size_t>(nodeCount < 0 ? 0 : nodeCount), {});
    MapTokens tokens(in, true);
    const auto inRange = [&](int n) { return n >= 1 && n <= nodeCount; };
    // Words are skipped one at a time, not by the line, so "to 3 1" is still read as node 3 with
    // the neighbour 1.
    for (int t = tokens.next();; t = tokens.next()) {
        if (t == StreamTokenizer::TT_EOF) return true;
        // Blank lines, and words where a line's node number belongs.
        if (t != StreamTokenizer::TT_NUMBER) continue;
        int node = 0;
        if (!tokens.value(node) || !inRange(node)) {
            error = tokens.at() + "the line names node " + std::to_string(tokens.value(node) ? node : -1) +
                    (nodeCount > 0 ? ", but the map has nodes 1 to " + std::to_string(nodeCount)
                                   : ", but the map has no nodes");
            // Keeps one empty list per node, so the caller can still index by node after a
            // refusal.
            lists.assign(lists.size(), {});
            return false;
        }
        std::vector<int>& list = lists[static_cast<size_t>(node - 1)];
        list.clear();
        for (t = tokens.next(); t != StreamTokenizer::TT_EOL && t != StreamTokenizer::TT_EOF;
             t = tokens.next()) {
            int neighbour = 0;
            if (t != StreamTokenizer::TT_NUMBER || !tokens.value(neighbour) || !inRange(neighbour)) {
                error = tokens.at() + "a neighbour of node " + std::to_string(node) +
                        (t == StreamTokenizer::TT_NUMBER ? " is not a node of the map" : " is not a number");
                lists.assign(lists.size(), {});
                return false;
            }
            // Tested before the push, so a list may hold exactly kMostNeighbours entries.
            if (list.size() >= MapFiles::kMostNeighbours) {
                error = tokens.at() + "node " + std::to_string(node) + " has more than " +
                        std::to_string(MapFiles::kMostNeighbours) + " neighbours";
                lists.assign(lists.size(), {});
                return false;
            }
            list.push_back(neighbour - 1);
        }
        if (t == StreamTokenizer::TT_EOF) return true;
    }
}

// Each line gives two node numbers and then x and y pairs: "1 2 10 20 30 40" becomes from 0, to 1
// and the points (10,20) and (30,40). A line without coordinates is kept with no points. Several
// lines for the same two nodes are all kept, in file order.
bool MapFiles::readFlagPaths(io::InputStream* in, int mostNodes, std::vector<FlagPathLine>& lines,
                             std::string& error) {
    lines.clear();
    MapTokens tokens(in, true);
    // May be called with error itself, when number() has already written the text; assigning a
    // string to itself leaves it unchanged.
    const auto refuse = [&](const std::string& message) {
        error = message;
        lines.clear();
        return false;
    };
    long sampled = 0;
    for (int t = tokens.next();; t = tokens.next()) {
        if (t == StreamTokenizer::TT_EOF) return true;
        if (t != StreamTokenizer::TT_NUMBER) continue;
        FlagPathLine path;
        // Noted at the line's first token, because the later checks run after the line end has
        // been read, when the tokenizer may already count the next line.
        path.line = tokens.line();
        int to = 0;
        if (!tokens.value(path.from)) return refuse(tokens.at() + "the first node number is too large");
        if (!tokens.number(to, "the second node number", error)) return refuse(error);
        for (const int n : {path.from, to}) {
            if (n < 1 || n > mostNodes) {
                return refuse(tokens.at() + "node " + std::to_string(n) + " is not a node of the map (1 to " +
                              std::to_string(mostNodes) + ")");
            }
        }
        std::vector<int> coordinates;
        for (t = tokens.next(); t != StreamTokenizer::TT_EOL && t != StreamTokenizer::TT_EOF;
             t = tokens.next()) {
            int c = 0;
            if (t != StreamTokenizer::TT_NUMBER || !tokens.value(c))
                return refuse(tokens.at() + "a coordinate is not a number");
            if (c < -kMostCoordinate || c > kMostCoordinate)
                return refuse(tokens.at() + "the coordinate " + std::to_string(c) + " lies off any map");
            coordinates.push_back(c);
        }
        if (coordinates.size() % 2 != 0)
            return refuse("line " + std::to_string(path.line) + ": an x coordinate has no y");
        // Converted to indices only now, since the range check and its message above use the
        // numbers as the file has them.
        path.from -= 1;
        path.to = to - 1;
        for (size_t i = 0; i < coordinates.size(); i += 2)
            path.points.push_back({coordinates[i], coordinates[i + 1]});
        // The sum runs over all lines of the file, so many moderate paths can exceed the limit
        // together. It is checked before the path is stored.
        sampled += sampledLength(path.points);
        if (sampled > kMostSampledPoints)
            return refuse("line " + std::to_string(path.line) + ": the flag paths are too long to hold");
        lines.push_back(std::move(path));
        if (t == StreamTokenizer::TT_EOF) return true;
    }
}

// A missing item reads as an empty stream, so it returns true with no records and a default
// header, not an error.
bool MapFiles::readMapData(const lang::String& item, int mostNodes,
                           std::vector<lang::Ref<Challenge>>& records, MapHeader& header,
                           std::string& error) {
    return overItem(item,
                    [&](io::InputStream* in) { return readMapData(in, mostNodes, records, header, error); });
}

bool MapFiles::readHeader(const lang::String& item, MapHeader& header, std::string& error) {
    return overItem(item, [&](io::InputStream* in) { return readHeader(in, header, error); });
}

// For a missing item the result is true, with an empty list for each of the nodeCount nodes.
bool MapFiles::readConnections(const lang::String& item, int nodeCount, std::vector<std::vector<int>>& lists,
                               std::string& error) {
    return overItem(item, [&](io::InputStream* in) { return readConnections(in, nodeCount, lists, error); });
}

bool MapFiles::readFlagPaths(const lang::String& item, int mostNodes, std::vector<FlagPathLine>& lines,
                             std::string& error) {
    return overItem(item, [&](io::InputStream* in) { return readFlagPaths(in, mostNodes, lines, error); });
}
