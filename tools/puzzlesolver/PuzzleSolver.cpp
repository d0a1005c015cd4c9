/*
 * Searches for a sequence of clicks that clears a puzzle, and replays a given sequence to check
 * it. The search is best-first: each board met becomes a node, and the queue hands out the board
 * whose clicks so far plus an estimate of those still needed are lowest. Equal boards are merged
 * through a set of node indices, so a position reached by several orders of clicks is kept once.
 * The replay needs none of this; it plays the clicks in turn and reports the first that does not
 * fit a solution.
 */
#include "tools/puzzlesolver/PuzzleSolver.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <queue>
#include <stdexcept>
#include <unordered_set>

namespace puzzlesolver {

namespace {

using Grid = PuzzlePlay::Grid;

constexpr int kNever = INT_MAX;
constexpr const char* kNoOrder = "no order of clicks clears the board";

// The fewest clicks that could still clear the board, or kNever.
int clicksAtLeast(const Grid& grid) {
    // Counts per colour, with colour bombs kept apart because a single bomb can spare a colour the
    // need for a group.
    int colours[kColourCount] = {};
    int bombs[kColourCount] = {};
    int areaBlasts = 0, hourglasses = 0, tough = 0;
    bool anyBlock = false;
    for (const int8_t code : grid) {
        if (code == BLOCK_EMPTY || code == BLOCK_UNBREAKABLE) continue;
        anyBlock = true;
        if (isColour(code)) {
            ++colours[code];
        } else if (isColourBomb(code)) {
            ++bombs[code - BLOCK_COLOUR_BOMB];
        } else if (code == BLOCK_SUPER_BOMB || code == BLOCK_ROW_BLASTER ||
                   code == BLOCK_ROW_COLUMN_BLASTER) {
            ++areaBlasts;
        } else if (code == BLOCK_HOURGLASS) {
            ++hourglasses;
        } else if (code == BLOCK_TOUGH) {
            ++tough;
        }
    }
    // An area blast may take blocks of several kinds at once, so the tallies below would promise
    // too much; one click is all that can be claimed.
    if (areaBlasts > 0) return anyBlock ? 1 : 0;
    // Without an area blast on the board, tough blocks are taken as impossible to clear.
    if (tough > 0) return kNever;
    int clicks = hourglasses;
    for (int c = 0; c < kColourCount; ++c) {
        if (colours[c] + bombs[c] == 0) continue;
        // A group needs three blocks, so one or two of a colour without its bomb can never go.
        if (bombs[c] == 0 && colours[c] < 3) return kNever;
        // A colour counts once whatever its number, since one click might take it all. Five blocks
        // of one colour, four of another and one hourglass give 1 + 1 + 1 = 3.
        ++clicks;
    }
    return clicks;
}

// Parents are indices, not pointers, because the list moves in memory as it grows. A shorter route
// may rewrite moves, parent and click, but the grid must stay fixed while the set holds the node,
// as its hash depends on it.
struct Node {
    Grid grid;
    int moves;   // clicks from the start
    int parent;  // -1 for the start
    Click click;
    bool solved;
    bool expanded;
};

// A queued copy of a node's cost. It is not updated when the node finds a shorter route, so the
// search compares its moves with the node's to spot a stale entry.
struct Entry {
    int bound;  // moves + clicksAtLeast
    int moves;
    int node;
    // The queue's top is the least bound, then the most moves, then the board met first.
    bool operator<(const Entry& o) const {
        // priority_queue puts the greatest entry on top, so bound and node compare in reverse. At
        // bound 5, an entry with 3 moves comes out before one with 2, being nearer to its end.
        if (bound != o.bound) return bound > o.bound;
        if (moves != o.moves) return moves < o.moves;
        return node > o.node;
    }
};

// Boards by their cells, held as indices into the node list.
struct GridHash {
    // Points to the vector itself, not to its elements, so it stays valid when the list
    // reallocates.
    const std::vector<Node>* nodes;
    size_t operator()(int i) const {
        uint64_t h = 14695981039346656037ull;
        for (const int8_t code : (*nodes)[static_cast<size_t>(i)].grid) {
            // An FNV-1a hash over the cells. The cast to an unsigned byte keeps a negative code
            // from spreading its sign into the upper bits.
            h ^= static_cast<uint8_t>(code);
            h *= 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};
struct GridEqual {
    const std::vector<Node>* nodes;
    bool operator()(int a, int b) const {
        return (*nodes)[static_cast<size_t>(a)].grid == (*nodes)[static_cast<size_t>(b)].grid;
    }
};

// Follows the parents back to the start, whose parent is -1 and which adds no click, then reverses
// the list into playing order.
std::vector<Click> clicksTo(const std::vector<Node>& nodes, int node) {
    std::vector<Click> clicks;
    for (int i = node; nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent)
        clicks.push_back(nodes[static_cast<size_t>(i)].click);
    std::reverse(clicks.begin(), clicks.end());
    return clicks;
}

}  // namespace

SolverResult solvePuzzle(const PuzzleReader::Cells& stored, const SolverLimits& limits) {
    SolverResult result;
    const Grid start = PuzzlePlay::startGrid(stored);
    // Refused before the search, because PuzzlePlay::click throws on such a block.
    if (std::find(start.begin(), start.end(), BLOCK_SCRAMBLE) != start.end()) {
        result.reason = "a scramble block shuffles the board by chance, so no solution would replay";
        return result;
    }
    const int startBound = clicksAtLeast(start);
    if (startBound == 0) {
        result.reason = "the board holds nothing to clear";
        return result;
    }
    if (startBound == kNever) {
        result.reason = kNoOrder;
        return result;
    }

    std::vector<Node> nodes;
    nodes.reserve(1024);
    std::unordered_set<int, GridHash, GridEqual> met(1024, GridHash{&nodes}, GridEqual{&nodes});
    std::priority_queue<Entry> open;
    nodes.push_back({start, 0, -1, {}, false, false});
    met.insert(0);
    open.push({startBound, 0, 0});

    PuzzlePlay play;
    while (!open.empty()) {
        const Entry entry = open.top();
        open.pop();
        // A shorter route queues a second entry and leaves the old one behind. The old one is
        // dropped here, by its outdated moves or because the board was already expanded.
        if (nodes[static_cast<size_t>(entry.node)].expanded ||
            entry.moves != nodes[static_cast<size_t>(entry.node)].moves)
            continue;
        // A solution found with more moves than the bound of its time waits in the queue. If the
        // bound was 4 and the solution takes 5, it is accepted only once no entry with a bound of
        // 4 is left.
        if (nodes[static_cast<size_t>(entry.node)].solved) {
            result.solved = true;
            result.clicks = clicksTo(nodes, entry.node);
            result.boards = static_cast<long>(met.size());
            return result;
        }
        nodes[static_cast<size_t>(entry.node)].expanded = true;
        ++result.expanded;
        // Copied, because the push_back below can move the nodes and would leave a reference
        // dangling.
        const Grid from = nodes[static_cast<size_t>(entry.node)].grid;
        const int moves = entry.moves + 1;

        // A group is tried once, from its first cell.
        PuzzlePlay::CellSet tried;
        for (int i = 0; i < PuzzleReader::kCells; ++i) {
            const int code = from[static_cast<size_t>(i)];
            if (tried[static_cast<size_t>(i)] || code == BLOCK_EMPTY || code == BLOCK_UNBREAKABLE ||
                code == BLOCK_TOUGH)
                continue;
            // The previous attempt changed the board, so each click starts from a fresh copy.
            play.setGrid(from);
            PuzzlePlay::CellSet removed;
            if (!play.click(i / Board::kColumns, i % Board::kColumns, &removed)) continue;
            // Only plain colours share a result across their group. A special block acts from its
            // own cell, so each one gets its own try.
            if (isColour(code)) {
                // Starting at i is enough: had the group an earlier cell, that one would have been
                // tried first and would have marked i.
                for (int j = i; j < PuzzleReader::kCells; ++j)
                    if (removed[static_cast<size_t>(j)] && from[static_cast<size_t>(j)] == code)
                        tried.set(static_cast<size_t>(j));
            }
            const PuzzlePlay::Status status = play.status();
            if (status == PuzzlePlay::LOST) continue;
            const bool solved = status == PuzzlePlay::SOLVED;
            nodes.push_back(
                {play.grid(), moves, entry.node, {i / Board::kColumns, i % Board::kColumns}, solved, false});
            const int added = static_cast<int>(nodes.size()) - 1;
            // Every board still open needs at least entry.bound clicks: none does better.
            if (solved && moves <= entry.bound) {
                result.solved = true;
                result.clicks = clicksTo(nodes, added);
                result.boards = static_cast<long>(met.size()) + 1;
                return result;
            }
            // Taken while the new node is still at the back of the list, since both branches below
            // use it.
            const int atLeast = clicksAtLeast(nodes.back().grid);
            // The set hashes through the node list, so the new board has to be in the list before
            // it can be looked up.
            const auto known = met.find(added);
            if (known != met.end()) {
                Node& seen = nodes[static_cast<size_t>(*known)];
                // If a waiting board was known at 6 moves and is now reached in 5, it takes over
                // the shorter route and is queued again. Boards already expanded are left as they
                // are.
                if (!seen.expanded && moves < seen.moves && atLeast != kNever) {
                    seen.moves = moves;
                    seen.parent = entry.node;
                    seen.click = nodes.back().click;
                    open.push({moves + atLeast, moves, *known});
                }
                nodes.pop_back();
                continue;
            }
            // Hopeless boards are stored too, so that meeting them again ends at the lookup; they
            // count as boards met but are never queued.
            met.insert(added);
            if (atLeast == kNever) continue;
            // Tested after the insertion, so the search stops on the first board beyond the limit.
            if (static_cast<long>(met.size()) > limits.maxBoards) {
                result.boards = static_cast<long>(met.size());
                result.reason = "the search gave up after " + std::to_string(limits.maxBoards) + " boards";
                return result;
            }
            open.push({moves + atLeast, moves, added});
        }
    }
    result.boards = static_cast<long>(met.size());
    // The queue ran dry: no board that could still be cleared is left to try.
    result.reason = kNoOrder;
    return result;
}

// Plays the clicks on a fresh board and stops at the first fault. The result solves the puzzle
// only if the very last click clears the board.
ReplayResult replaySolution(const PuzzleReader::Cells& stored, const std::vector<Click>& clicks) {
    ReplayResult result;
    PuzzlePlay play;
    play.setGrid(PuzzlePlay::startGrid(stored));
    for (size_t k = 0; k < clicks.size(); ++k) {
        // Clicks are numbered from 1 for the reader, while row and column are shown as stored,
        // from 0.
        const std::string which = "click " + std::to_string(k + 1) + " (row " +
                                  std::to_string(clicks[k].row) + ", column " +
                                  std::to_string(clicks[k].column) + ")";
        // PuzzlePlay::click turns row and column into pixels without a range check, so this has to
        // come first.
        if (clicks[k].row < 0 || clicks[k].row >= Board::kRows || clicks[k].column < 0 ||
            clicks[k].column >= Board::kColumns) {
            result.fault = which + " lies off the board";
            return result;
        }
        try {
            if (!play.click(clicks[k].row, clicks[k].column)) {
                result.fault = which + " removes nothing";
                return result;
            }
        } catch (const std::invalid_argument& e) {
            result.fault = which + ": " + e.what();
            return result;
        }
        const PuzzlePlay::Status status = play.status();
        const bool last = k + 1 == clicks.size();
        // Clicks left over after the board is clear make the list wrong, even though the puzzle
        // was solved on the way.
        if (status == PuzzlePlay::SOLVED && !last) {
            result.fault = which + " already solves the puzzle";
            return result;
        }
        if (status == PuzzlePlay::LOST) {
            result.fault = which + " leaves blocks that can no longer be cleared";
            return result;
        }
        if (last) result.solves = status == PuzzlePlay::SOLVED;
    }
    // Reached without an earlier fault, so either the list was empty or the last click left a
    // board that is still open.
    if (!result.solves)
        result.fault = clicks.empty() ? "there is no click" : "the board is not clear after the last click";
    return result;
}

}  // namespace puzzlesolver
