// The puzzles the game ships, read from the built container as the game reads them: each is the one
// of its source file, the solver clears each in its par and no fewer, and each stored solution
// replays to a clear board in exactly par clicks. Every puzzle node of the quest maps has its puzzle.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/StreamTokenizer.h"
#include "corelib/lang/ResourceFile.h"
#include "game/board/ParlorPuzzles.h"
#include "game/board/QuestPuzzle.h"
#include "tools/puzzlesolver/PuzzleSource.h"

namespace fs = std::filesystem;
using namespace puzzlesolver;

namespace {

const fs::path kPuzzleFolder = fs::path(QUENWICK_CONTENT_DIR) / "puzzles";
constexpr int kAreas = 10;
constexpr int kPuzzleNode = 3;

// The quest puzzle files by area and node number.
std::map<std::pair<int, int>, fs::path> questSources() {
    std::map<std::pair<int, int>, fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(kPuzzleFolder)) {
        int area = 0, node = 0;
        if (PuzzleSource::questNode(entry.path(), area, node)) files[{area, node}] = entry.path();
    }
    return files;
}

// The par the solver finds, and the stored solution replayed.
void expectSolvedInPar(const StoredPuzzle& puzzle, const std::string& which) {
    const SolverResult best = solvePuzzle(puzzle.cells);
    ASSERT_TRUE(best.solved) << which << " cannot be solved: " << best.reason;
    EXPECT_EQ(static_cast<int>(best.clicks.size()), puzzle.par) << which << ": the solver's par differs";
    EXPECT_EQ(static_cast<int>(puzzle.solution.size()), puzzle.par)
        << which << ": the solution is not par long";
    const ReplayResult replay = replaySolution(puzzle.cells, puzzle.solution);
    EXPECT_TRUE(replay.solves) << which << ": " << replay.fault;
}

class ShippedPuzzles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lang::Ref<lang::ResourceFile> container =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(QUENWICK_CONTAINER));
        chainResourceFile(container.get());
    }
    static void TearDownTestSuite() { closeResourceFiles(); }
};

TEST_F(ShippedPuzzles, theParlorHoldsItsSourcePuzzlesEachSolvedInItsPar) {
    const ParlorPuzzles shipped = ParlorPuzzles::load();
    ASSERT_TRUE(shipped.loaded()) << shipped.error.c_str();
    const PuzzleSource source = PuzzleSource::read(kPuzzleFolder / "gameparlorpuzzlelevels.txt");
    ASSERT_EQ(shipped.count(), static_cast<int>(source.puzzles.size()));
    EXPECT_GE(shipped.count(), 30);
    EXPECT_LE(shipped.count(), 40);
    std::set<std::string> names;
    for (int p = 1; p <= shipped.count(); ++p) {
        const ParlorPuzzles::Puzzle& puzzle = shipped.puzzles[static_cast<size_t>(p - 1)];
        const StoredPuzzle& stored = source.puzzles[static_cast<size_t>(p - 1)];
        const std::string which = "parlor puzzle " + std::to_string(p) + " \"" + stored.name + "\"";
        EXPECT_EQ(puzzle.number, p) << which;
        EXPECT_EQ(puzzle.cells, stored.cells) << which;
        EXPECT_FALSE(stored.name.empty()) << which;
        EXPECT_TRUE(names.insert(stored.name).second) << which << ": the name is given twice";
        expectSolvedInPar(stored, which);
    }
}

TEST_F(ShippedPuzzles, everyQuestPuzzleLoadsWithItsParAndSolvesInIt) {
    const auto sources = questSources();
    ASSERT_FALSE(sources.empty());
    for (const auto& [node, file] : sources) {
        const auto [area, number] = node;
        const QuestPuzzle shipped = QuestPuzzle::load(area, number - 1);
        const std::string which = file.filename().string();
        ASSERT_TRUE(shipped.loaded) << which << ": " << shipped.error.c_str();
        EXPECT_TRUE(shipped.error.isEmpty()) << which << ": " << shipped.error.c_str();
        EXPECT_GT(shipped.par, 0) << which;
        const PuzzleSource source = PuzzleSource::read(file);
        ASSERT_EQ(source.puzzles.size(), 1u);
        const StoredPuzzle& stored = source.puzzles.front();
        EXPECT_EQ(shipped.cells, stored.cells) << which;
        EXPECT_EQ(shipped.par, stored.par) << which;
        EXPECT_EQ(shipped.solution, stored.solution) << which;
        expectSolvedInPar(stored, which);
    }
}

// The numbers of the puzzle nodes of an area's map data "+mapdata_<area>": after the challenge count
// and the node slot count, one record per node of 22 numbers (the node number first, its type fourth)
// and its title.
std::set<int> puzzleNodes(int area) {
    io::ByteArrayInputStream in(lang::String("+mapdata_") + area);
    io::StreamTokenizer tokens(&in);
    tokens.commentChar(';');
    tokens.quoteChar('"');
    tokens.parseNumbers();
    std::set<int> nodes;
    if (tokens.nextToken() != io::StreamTokenizer::TT_NUMBER ||
        tokens.nextToken() != io::StreamTokenizer::TT_NUMBER)
        return nodes;
    for (;;) {
        int fields[22];
        for (int& field : fields) {
            if (tokens.nextToken() != io::StreamTokenizer::TT_NUMBER) return nodes;
            field = static_cast<int>(tokens.numberValue);
        }
        if (fields[3] == kPuzzleNode) nodes.insert(fields[0]);
        if (tokens.nextToken() == io::StreamTokenizer::TT_EOF) return nodes;
    }
}

TEST_F(ShippedPuzzles, everyPuzzleNodeOfTheQuestHasItsPuzzle) {
    if (!getResourceFile()->hasResource("mapdata_1")) GTEST_SKIP() << "the container holds no quest maps yet";
    std::set<std::pair<int, int>> nodes;
    for (int area = 1; area <= kAreas; ++area) {
        for (const int node : puzzleNodes(area)) {
            nodes.insert({area, node});
            EXPECT_TRUE(QuestPuzzle::load(area, node - 1).loaded)
                << "node " << node << " of area " << area
                << " is a puzzle node without content/puzzles/puzzle" << area << "_" << node << ".txt";
        }
    }
    EXPECT_FALSE(nodes.empty());
    for (const auto& [node, file] : questSources())
        EXPECT_TRUE(nodes.count(node))
            << file.filename().string() << " belongs to no puzzle node of the maps";
}

}  // namespace
