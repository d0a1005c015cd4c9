/*
 * Chooses the cell to press by flood-filling the board into groups of one colour. A single pass
 * over the cells finds both the largest group and the first special block, which serves when no
 * group reaches three. Cells below firstRow are neither starting points nor neighbours, so they
 * cannot enlarge a group.
 */
#include "game/testing/BoardPlayer.h"

#include <vector>

namespace {

// Colours 0 to 5 and the last line's block (28) make groups; a colour bomb (6 to 11) belongs to its
// colour's group.
int groupColour(int code) {
    if (code >= 0 && code <= 5) return code;
    // Code 8 becomes colour 2 and so joins blocks of code 2.
    if (code >= 6 && code <= 11) return code - 6;
    if (code == 28) return 28;
    return -1;
}

// Colour bombs, super bombs and blasters clear blocks when pressed alone.
bool clearsAlone(int code) {
    return (code >= 6 && code <= 12) || code == 14 || code == 15;
}

}  // namespace

std::optional<BoardPlayer::Press> BoardPlayer::choose(const BoardReader::Board& board, int firstRow) {
    std::optional<Press> best, special;
    std::vector<bool> seen(board.cells.size(), false);
    const auto index = [&](int c, int r) { return size_t(c) * board.rows + r; };
    for (int column = 0; column < board.columns; ++column) {
        for (int row = firstRow; row < board.rows; ++row) {
            const int code = board.at(column, row);
            // Keeps the first one met, going through the columns from the left and each from the
            // bottom up.
            if (clearsAlone(code) && !special) special = Press{column, row, 1};
            const int colour = groupColour(code);
            if (colour < 0 || seen[index(column, row)]) continue;
            int size = 0;
            std::vector<std::pair<int, int>> todo{{column, row}};
            // Cells are marked when queued, not when taken out; otherwise one reached from two
            // sides would be counted twice.
            seen[index(column, row)] = true;
            while (!todo.empty()) {
                const auto [c, r] = todo.back();
                todo.pop_back();
                ++size;
                for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nc = c + dc, nr = r + dr;
                    if (nc < 0 || nc >= board.columns || nr < firstRow || nr >= board.rows) continue;
                    if (seen[index(nc, nr)] || groupColour(board.at(nc, nr)) != colour) continue;
                    seen[index(nc, nr)] = true;
                    todo.push_back({nc, nr});
                }
            }
            // The strict comparison leaves a tie with the group found first. The press lands on
            // the cell where the fill began.
            if (size >= 3 && (!best || size > best->size)) best = Press{column, row, size};
        }
    }
    return best ? best : special;
}
