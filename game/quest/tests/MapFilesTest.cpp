/*
 * Feeds short texts to the readers of map records, neighbour lists and flag paths, and checks the
 * parsed values or the refusal. The helpers turn a text into packed form and wrap it in a memory
 * stream, which a reader then consumes. The refusal tests share one contract: the reader returns
 * false, the error starts with the line and names the fault, and the output holds no partial data.
 * Node numbers count from 1 in the files, while neighbour lists and flag paths hold them counted
 * from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelib/io/ByteArrayInputStream.h"
#include "game/quest/MapFiles.h"

namespace {

using lang::Ref;

// The text as the packer writes it: CR LF line ends.
std::string crlf(const std::string& text) {
    // Each line feed gains a carriage return, so "7 9\n" becomes five bytes. Test texts therefore
    // use bare line feeds; one that already had CR LF would end up with two carriage returns.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Keeps the bytes next to the stream built on them, so the pointer given to the stream stays valid
// while a reader uses it. The reader gets a borrowed pointer from in(), and the Text must outlive
// the call. Each read takes a new Text, because a stream is used up by reading.
struct Text {
    explicit Text(const std::string& text) : bytes(crlf(text)) {
        stream = Ref<io::ByteArrayInputStream>::adopt(new io::ByteArrayInputStream(
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())));
    }
    io::InputStream* in() { return stream.get(); }
    std::string bytes;
    Ref<io::ByteArrayInputStream> stream;
};

// Writes the 22 numbers of a record in field order, then the title exactly as given, so a title
// with blanks must bring its own quotes. Type is the fourth number, colours the eighth and the
// colour bomb odds, 40, the sixteenth.
std::string record(int node, int type, const char* title, int x = 100, int y = 200, int colours = 3) {
    return std::to_string(node) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(type) + " 0 25 10 " + std::to_string(colours) +
           " 5 0 0 -1 -1 -1 -1 40 0 0 0 0 0 0 " + title + "\n";
}

// The node limit defaults to that of an area; the world map case passes its smaller one.
bool readData(const std::string& text, std::vector<Ref<Challenge>>& records, MapHeader& header,
              std::string& error, int most = MapFiles::kMostAreaNodes) {
    Text t(text);
    return MapFiles::readMapData(t.in(), most, records, header, error);
}

}  // namespace

TEST(MapFiles, mapDataRecordsHeaderTitlesAndLabels) {
    std::vector<Ref<Challenge>> records;
    MapHeader header;
    std::string error;
    // Mixes what the reader has to tolerate: a comment before the header, a label word before a
    // record, and a second record broken across two lines with an unquoted title. Records are thus
    // read word by word, not line by line.
    const std::string text = "; area 3\n12 20\nstart " + record(1, 10, "\"The Start\"") +
                             "  2 300 310 0 2 30\n" + "8 4 6 1 0 -1 -1 -1 -1 7 0 0 0 0 0 5 Gully\n";
    ASSERT_TRUE(readData(text, records, header, error)) << error;
    EXPECT_EQ(header.challengeTotal, 12);
    EXPECT_EQ(header.nodeSlotCount, 20);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0]->title.c_str(), "The Start") << "a quoted title keeps its blanks";
    EXPECT_EQ(records[0]->fields[Challenge::TYPE], NODE_START);
    EXPECT_EQ(records[0]->fields[Challenge::ODDS_COLOUR_BOMB], 40);
    EXPECT_STREQ(records[1]->title.c_str(), "Gully");
    const int second[] = {2, 300, 310, 0, 2, 30, 8, 4, 6, 1, 0, -1, -1, -1, -1, 7, 0, 0, 0, 0, 0, 5};
    for (int f = 0; f < Challenge::kFields; ++f) EXPECT_EQ(records[1]->fields[f], second[f]) << f;
}

TEST(MapFiles, emptyCommentOnlyAndHeaderOnlyFilesHaveNoNodes) {
    // A file with no header at all is accepted, whereas one that stops after the first header
    // number is refused in the next test. The last text also lacks a line end after its comment.
    for (const char* text : {"", "; nothing but a comment\n", "7 9\n", "7 9 ; trailing"}) {
        std::vector<Ref<Challenge>> records;
        MapHeader header;
        std::string error;
        EXPECT_TRUE(readData(text, records, header, error)) << text << ": " << error;
        EXPECT_TRUE(records.empty()) << text;
    }
    MapHeader header;
    std::string error;
    Text only("7 9\n");
    ASSERT_TRUE(MapFiles::readHeader(only.in(), header, error));
    EXPECT_EQ(header.challengeTotal, 7);
    EXPECT_EQ(header.nodeSlotCount, 9);
}

TEST(MapFiles, brokenMapDataFilesAreRefusedWithTheirLine) {
    // Eleven and thirty-six records are each one more than the limit they are tested against, 10
    // for the world map and 35 for an area.
    std::string eleven;
    for (int n = 1; n <= 11; ++n) eleven += record(n, 6, "Area");
    std::string thirtySix;
    for (int n = 1; n <= 36; ++n) thirtySix += record(n, 0, "Node");
    // Records must be numbered 1, 2, 3 in file order, so a first record numbered 2 and a second
    // one numbered 1 both fail. Fields in messages count from 0: in "1 120 340 0 0 25 ten" the bad
    // word is field 6. A bare 77 is a number and cannot serve as a title, and 9999999999 does not
    // fit a 32-bit int. A centre at 16385 is one past the furthest accepted coordinate.
    const struct {
        std::string text;
        int most;
        const char* says;
    } cases[] = {
        {"12\n", MapFiles::kMostAreaNodes, "node slot count is missing"},
        {"12 36\n", MapFiles::kMostAreaNodes, "between 0 and 35"},
        {"-1 3\n", MapFiles::kMostAreaNodes, "between 0 and 35"},
        {"title 3\n", MapFiles::kMostAreaNodes, "challenge total is not a number"},
        {"1 1\n" + thirtySix, MapFiles::kMostAreaNodes, "more than 35 nodes"},
        {"1 1\n" + eleven, MapFiles::kWorldMapNodes, "more than 10 nodes"},
        {"1 1\n" + record(2, 0, "Second"), MapFiles::kMostAreaNodes, "numbered 2"},
        {"1 1\n" + record(1, 0, "A") + record(1, 0, "B"), MapFiles::kMostAreaNodes, "numbered 1"},
        {"1 1\n1 120 340 0 0 25 10\n", MapFiles::kMostAreaNodes, "the file ends"},
        {"1 1\n1 120 340 0 0 25 ten 3 5 0 0 -1 -1 -1 -1 40 0 0 0 0 0 0 X\n", MapFiles::kMostAreaNodes,
         "field 6 of node 1 is not a number"},
        {"1 1\n" + record(1, 12, "Odd"), MapFiles::kMostAreaNodes, "the type 12"},
        {"1 1\n1 120 340 0 0 25 10 3 5 0 0 -1 -1 -1 -1 40 0 0 0 0 0 0\n", MapFiles::kMostAreaNodes,
         "no title"},
        {"1 1\n1 120 340 0 0 25 10 3 5 0 0 -1 -1 -1 -1 40 0 0 0 0 0 0 77\n", MapFiles::kMostAreaNodes,
         "no title"},
        {"1 1\n1 120 340 0 0 9999999999 10 3 5 0 0 -1 -1 -1 -1 40 0 0 0 0 0 0 X\n", MapFiles::kMostAreaNodes,
         "too large"},
        {"1 1\n" + record(1, 0, "Far", 16385, 0), MapFiles::kMostAreaNodes, "centre at 16385, off any map"},
        {"1 1\n" + record(1, 0, "Far", 0, -2147483647), MapFiles::kMostAreaNodes, "off any map"},
        {"1 1\n" + record(1, 0, "Bombs", 100, 200, 9), MapFiles::kMostAreaNodes, "has 9 colours"},
        {"1 1\n" + record(1, 0, "Bombs", 100, 200, 7), MapFiles::kMostAreaNodes, "has 7 colours"},
        {"1 1\n" + record(1, 0, "One", 100, 200, 1), MapFiles::kMostAreaNodes, "has 1 colours"},
        {"1 1\n" + record(1, 0, "None", 100, 200, 0), MapFiles::kMostAreaNodes, "has 0 colours"},
        {"1 1\n" + record(1, 0, "Less", 100, 200, -2), MapFiles::kMostAreaNodes, "has -2 colours"},
    };
    for (const auto& c : cases) {
        std::vector<Ref<Challenge>> records;
        MapHeader header;
        std::string error;
        EXPECT_FALSE(readData(c.text, records, header, error, c.most)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        // With a start position of 0, rfind can match only at the beginning, so this checks that
        // the message starts with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        // Holds even when good records came before the fault, as with the 35 that precede the
        // surplus one.
        EXPECT_TRUE(records.empty());
    }
}

TEST(MapFiles, theBoardsColourCountsAndTheEdgesOfTheLargestMapAreAccepted) {
    std::string text = "1 1\n";
    // Pairs each count with the type at the same index. The first three are accepted on nodes that
    // launch a game: -1, and the ends of the range 2 to 6. The count 1 goes with the start node,
    // where the range is not applied.
    const int colours[] = {-1, 2, 6, 1};
    const int types[] = {NODE_CLASSIC, NODE_MIXED, NODE_SLIDER, NODE_START};
    // Node 1 sits at the left limit and the others at the right one, so both signs of the x limit
    // are covered.
    for (int n = 1; n <= 4; ++n)
        text += record(n, types[n - 1], "Edge", n == 1 ? -16384 : 16384, 16384, colours[n - 1]);
    std::vector<Ref<Challenge>> records;
    MapHeader header;
    std::string error;
    ASSERT_TRUE(readData(text, records, header, error)) << error;
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2]->fields[Challenge::COLOURS], 6);
    EXPECT_EQ(records[3]->fields[Challenge::COLOURS], 1) << "a node that launches no game keeps its number";
}

TEST(MapFiles, connectionsByLineWithLastLineWinning) {
    // Here lines matter, unlike in the map data: the first number names the node and the rest are
    // its neighbours. Node 4 has two lines, and "4 1" replaces "4 3 5 9" instead of adding to it,
    // leaving just index 0. A lone 9 gives an empty list, and the line of words is skipped.
    Text t("; neighbours\n4 3 5 9\n\nlabel words only\n1 2\n2 1 2\n4 1\n9\n");
    std::vector<std::vector<int>> lists;
    std::string error;
    ASSERT_TRUE(MapFiles::readConnections(t.in(), 9, lists, error)) << error;
    ASSERT_EQ(lists.size(), 9u);
    EXPECT_EQ(lists[3], std::vector<int>({0})) << "node 4 keeps its later line";
    EXPECT_EQ(lists[1], std::vector<int>({0, 1})) << "a list may name the node itself";
    EXPECT_EQ(lists[0], std::vector<int>({1}));
    EXPECT_TRUE(lists[8].empty());
    EXPECT_TRUE(lists[5].empty()) << "a node without a line has no neighbours";

    Text noEnd("3 1 2");
    ASSERT_TRUE(MapFiles::readConnections(noEnd.in(), 3, lists, error));
    EXPECT_EQ(lists[2], std::vector<int>({0, 1})) << "the last line needs no line end";
}

TEST(MapFiles, brokenConnectionFilesAreRefused) {
    // Repeats one valid neighbour 36 times, so the fault is the number of entries and not an
    // unknown node; duplicates count towards the limit.
    std::string many = "1";
    for (int i = 0; i < 36; ++i) many += " 2";
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"6 1\n", "names node 6"},
        {"0 1\n", "names node 0"},
        {"1 6\n", "not a node of the map"},
        {"1 2 three\n", "not a number"},
        {many + "\n", "more than 35 neighbours"},
    };
    for (const auto& c : cases) {
        Text t(c.text);
        std::vector<std::vector<int>> lists;
        std::string error;
        EXPECT_FALSE(MapFiles::readConnections(t.in(), 5, lists, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        // After a refusal there is still one list per node, so a caller can index by node and
        // finds no neighbours.
        ASSERT_EQ(lists.size(), 5u);
        for (const auto& list : lists) EXPECT_TRUE(list.empty()) << "a refused file opens nothing";
    }
}

TEST(MapFiles, flagPathsAndTheirFaults) {
    // The first line joins nodes 2 and 5, stored as 1 and 4, through two points. The last has no
    // coordinates, which is valid and gives an empty path.
    Text t("; paths\n2 5 100 200 130 200\n\n1 2\n");
    std::vector<FlagPathLine> lines;
    std::string error;
    ASSERT_TRUE(MapFiles::readFlagPaths(t.in(), 35, lines, error)) << error;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, 1);
    EXPECT_EQ(lines[0].to, 4);
    EXPECT_EQ(lines[0].points, std::vector<MapPoint>({{100, 200}, {130, 200}}));
    EXPECT_TRUE(lines[1].points.empty());
    // Both ends count: x runs from 100 to 130, which is 30 steps and 31 points.
    EXPECT_EQ(MapFiles::sampledLength(lines[0].points), 31);

    // Fifty diagonals across the largest map sample to more points than a flag may hold.
    std::string longPaths;
    // 16000 stays within the coordinate limit of 16384, so the length is what gets refused and not
    // a point off the map.
    for (int i = 0; i < 50; ++i) longPaths += "1 2 0 0 16000 16000\n";
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"3\n", "second node number is missing"},
        {"99999999999 2 0 0\n", "line 1: the first node number is too large"},
        {"1 36 0 0\n", "node 36"},
        {"0 2 0 0\n", "node 0"},
        {"1 2 10 20 30\n", "x coordinate has no y"},
        {"1 2 10 y\n", "not a number"},
        {"1 2 0 0 20000 0\n", "off any map"},
        {longPaths, "too long"},
    };
    // The vector still holds the two lines read above when the first case runs, so the check for
    // emptiness also shows that a refused read discards old content.
    for (const auto& c : cases) {
        Text broken(c.text);
        EXPECT_FALSE(MapFiles::readFlagPaths(broken.in(), 35, lines, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        EXPECT_TRUE(lines.empty());
    }
}
