/*
 * Holds the board's cell geometry, the marking of what a press removes, and the queries over the
 * grids. A canvas pixel becomes a cell, the code there or a held power-up picks a marking rule,
 * and that rule writes the shared marks grid while blocks stays unchanged. HighlightBlocks then
 * copies the marks to the sprites and clears them, so whatever reads marks, such as
 * CountRemovableBlocks or look, has to run before it. The geometry is a placeholder with 1-pixel
 * blocks until configure has run.
 */
#include "game/board/Board.h"

#include "corelib/lang/Exception.h"

namespace {

// Floor division: a pixel left of or below the board lands on a negative cell, never on cell 0.
int floorDiv(int a, int b) {
    // C++ division rounds towards zero, so -5 / 25 gives 0 with remainder -5; the differing signs
    // then take one off and give -1. An exact -25 / 25 has no remainder and stays -1.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

Board::Board(BoardView& view, BoardHost& host, SoundSink& sounds, BoardClock& clock,
             SystemRandom& systemRandom)
    : view_(view), host_(host), sounds_(sounds), clock_(clock), systemRandom_(systemRandom) {
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            blocks[c][r] = BLOCK_EMPTY;
            marks[c][r] = 0;
            kinds[c][r] = 2;
        }
    }
}

void Board::configure(int blockSize, int xOffset, int yOffset, int rows, int columns, int frameX,
                      int frameY) {
    // The check comes before any assignment, so a refused call leaves the old geometry in place.
    // It also keeps blockSize_ above 0, which the divisions in HighlightBlocksAt rely on.
    if (rows != kRows || columns != kColumns || blockSize < 1) {
        throw new lang::Exception(
            lang::String(
                "The board must have 12 columns and 16 rows of at least 1 pixel; the data file gives ") +
            columns + " x " + rows + " of " + blockSize);
    }
    blockSize_ = blockSize;
    xOffset_ = xOffset;
    yOffset_ = yOffset;
    left_ = frameX + xOffset;
    // The margin counts on both sides: with frameX 187, xOffset 5 and 25-pixel blocks the cells
    // span 192 to 492, and the right edge is 497.
    right_ = frameX + 2 * xOffset + kColumns * blockSize;
    bottom_ = frameY + kRows * blockSize + yOffset;
}

int Board::cellX(int column, int row) const {
    const int x = column * blockSize_ + xOffset_;
    return (gameMode == MODE_SLIDER && row > 0 && row < kRows) ? x + rowOffset[row] : x;
}

int Board::cellY(int row) const {
    // Rows count upwards and pixels downwards, so row 15 stands at yOffset_ and row 0 lowest.
    return (kRows - 1 - row) * blockSize_ + yOffset_;
}

int Board::baseRow() const {
    return (isPuzzleMode() || bonusLevel) ? 0 : 1;
}

int Board::topPlayableRow() const {
    return gameMode == MODE_RELAPSE ? kRows - 2 : kRows - 1;
}

int Board::kindOf(int column, int row) const {
    // Outside relapse the kinds grid is not consulted; the constant 1 makes a marking result
    // nonzero as soon as an occupied cell is marked.
    return gameMode == MODE_RELAPSE ? kinds[column][row] : 1;
}

// Takes row before column, unlike cellX and most of the marking methods; both are int, so the
// compiler accepts swapped arguments.
void Board::positionBlock(BoardSprite& sprite, int row, int column, bool animate, int steps) {
    const int x = cellX(column, row);
    const int y = cellY(row);
    if (animate) {
        sprite.setDestination(x, y, steps);
    } else {
        sprite.setPosition(x, y);
    }
}

int Board::HighlightBlocksAt(int x, int y, int code, Cell* pressed) {
    if (pressed) *pressed = Cell{};
    // Turns the downward pixel into an upward row. With 25-pixel blocks, y from bottom_ - 26 to
    // bottom_ - 2 is row 0, and anything lower gives a negative row and is refused.
    const int row = floorDiv(bottom_ - y - 2, blockSize_);
    if (row < 0 || row >= kRows) return -1;
    int column;
    if (gameMode == MODE_SLIDER) {
        // The wrap zone of a shifted row belongs to the column that wraps there (one wrap only).
        column = floorDiv(x - (left_ + rowOffset[row]), blockSize_);
        // With an offset of 10 and 25-pixel blocks, a pixel 5 right of left_ is at -5 within the
        // shifted row, which is column -1 and so the block of column 11.
        if (column == -1) {
            column = kColumns - 1;
        } else if (column == kColumns) {
            column = 0;
        }
    } else {
        column = floorDiv(x - left_, blockSize_);
    }
    if (column < 0 || column >= kColumns) return -1;
    if (pressed) *pressed = Cell{column, row};
    if (row < baseRow()) return code == -1 ? blocks[column][row] : code;
    // A held power-up replaces the cell's own code, so it acts on an empty cell too; without one,
    // an empty cell ends here.
    const int k = code == -1 ? blocks[column][row] : code;
    if (k == BLOCK_EMPTY) return -1;
    // In every mode a colour bomb takes its colour and unbreakable and tough blocks take no press.
    if (isColourBomb(k)) {
        ColorBombToRemove(k - BLOCK_COLOUR_BOMB, row, column);
        return k;
    }
    if (k == BLOCK_UNBREAKABLE || k == BLOCK_TOUGH) return -1;
    if (gameMode == MODE_SLIDER) return sliderDispatch(column, row, k);

    switch (k) {
        case BLOCK_SCRAMBLE:
        case BLOCK_HOURGLASS:
            markCell(column, row);
            return k;
        case BLOCK_SUPER_BOMB:
            SuperBombToRemove(column, row);
            return k;
        case BLOCK_ROW_BLASTER:
            markRow(row);
            return k;
        case BLOCK_ROW_COLUMN_BLASTER:
            markRow(row);
            markColumn(column, baseRow(), topPlayableRow());
            return k;
        default:
            MarkToRemove(column, row, k);
            return k;
    }
}

// Expects colour bombs, unbreakable and tough blocks to have been dealt with by HighlightBlocksAt;
// whatever has no case here is marked as a slider group.
int Board::sliderDispatch(int column, int row, int k) {
    switch (k) {
        case BLOCK_ROW_BLASTER:
            markRow(row);
            return k;
        case BLOCK_SCRAMBLE:
            markCell(column, row);
            return k;
        case BLOCK_SUPER_BOMB:
            SuperBombToRemove(column, row);
            return k;
        case BLOCK_ROW_COLUMN_BLASTER:
            // Its group, and what it blasts as in every other mode.
            SliderBricksMarkToRemove(column, row, k);
            markRow(row);
            markColumn(column, baseRow(), topPlayableRow());
            return k;
        default:
            SliderBricksMarkToRemove(column, row, k);
            return k;
    }
}

void Board::markRow(int row) {
    for (int c = 0; c < kColumns; ++c) {
        const int code = blocks[c][row];
        // Special blocks in the line are only marked, not set off, so a blaster starts no chain.
        if (code != BLOCK_EMPTY && code != BLOCK_UNBREAKABLE) markCell(c, row);
    }
}

void Board::markColumn(int column, int fromRow, int toRow) {
    for (int r = fromRow; r <= toRow; ++r) {
        const int code = blocks[column][r];
        if (code != BLOCK_EMPTY && code != BLOCK_UNBREAKABLE) markCell(column, r);
    }
}

bool Board::matchesGroup(int column, int row, int colour) const {
    const int code = blocks[column][row];
    // A colour bomb counts as a member of its colour's group, though pressing it directly runs
    // ColorBombToRemove instead.
    return code == colour || code == colour + BLOCK_COLOUR_BOMB;
}

// Recursive flood fill. The cell is marked before its neighbours are tried, which stops the fill
// from running back over its own path. Kinds are joined by OR, so a relapse group touching both
// stacks gives 2 | 1 = 3. An empty cell adds 0 and never leads to an occupied cell beside it, only
// upwards or along the base row.
int Board::MarkToRemove(int column, int row, int colour) {
    markCell(column, row);
    const bool occupied = blocks[column][row] != BLOCK_EMPTY;
    int result = occupied ? kindOf(column, row) : 0;
    const int base = baseRow();
    if (occupied) {
        if (row > base && !marks[column][row - 1] && matchesGroup(column, row - 1, colour)) {
            result |= MarkToRemove(column, row - 1, colour);
        }
        if (column > 0 && !marks[column - 1][row] && matchesGroup(column - 1, row, colour)) {
            result |= MarkToRemove(column - 1, row, colour);
        }
        if (column < kColumns - 1 && !marks[column + 1][row] && matchesGroup(column + 1, row, colour)) {
            result |= MarkToRemove(column + 1, row, colour);
        }
    }
    if (row == base) {
        // The fill runs along the empty cells of the base row.
        if (column < kColumns - 1 && blocks[column + 1][row] == BLOCK_EMPTY && !marks[column + 1][row]) {
            result |= MarkToRemove(column + 1, row, colour);
        }
        if (column > 0 && blocks[column - 1][row] == BLOCK_EMPTY && !marks[column - 1][row]) {
            result |= MarkToRemove(column - 1, row, colour);
        }
    }
    const int above = row + 1;
    if (gameMode == MODE_RELAPSE) {
        if (above <= kRows - 2 && !marks[column][above] && matchesGroup(column, above, colour)) {
            result |= MarkToRemove(column, above, colour);
        }
    } else if (above <= kRows - 1 && !marks[column][above] &&
               (matchesGroup(column, above, colour) || blocks[column][above] == BLOCK_EMPTY)) {
        // Climbing through empty cells joins blocks still falling above a gap.
        result |= MarkToRemove(column, above, colour);
    }
    // Marks on empty cells serve only to guide the fill. Left in place, they would be counted by
    // CountRemovableBlocks as blocks to remove.
    if (!occupied) marks[column][row] = 0;
    return result;
}

// Outside the puzzle modes the blast keeps to columnFirst up to but not including columnEnd and
// takes unbreakable blocks too; in the puzzle modes it covers all columns and spares them.
int Board::SuperBombToRemove(int column, int row) {
    int result = 0;
    const bool puzzle = isPuzzleMode();
    const int fromRow = puzzle ? 0 : baseRow();
    const int toRow = puzzle ? kRows - 1 : topPlayableRow();
    const int fromColumn = puzzle ? 0 : columnFirst;
    const int toColumn = puzzle ? kColumns : columnEnd;
    for (int r = fromRow; r <= toRow; ++r) {
        for (int c = fromColumn; c < toColumn; ++c) {
            const int code = blocks[c][r];
            if (code == BLOCK_EMPTY || (puzzle && code == BLOCK_UNBREAKABLE)) continue;
            const int dc = column - c;
            const int dr = row - r;
            // A round blast: 4 columns and 1 row away gives 17 and is hit, as is 3 and 3 with 18,
            // but 4 and 2 gives 20 and is not.
            if (dc * dc + dr * dr < 20) {
                markCell(c, r);
                result |= kindOf(c, r);
            }
        }
    }
    return result;
}

// Takes row before column, the reverse of the other marking methods. The bomb's own cell is marked
// before the scan; otherwise two bombs of one colour would call each other without end. Super
// bombs are marked whatever the colour, but do not explode.
int Board::ColorBombToRemove(int colour, int row, int column) {
    int result = 0;
    if (row >= 0 && column >= 0) {
        markCell(column, row);
        if (blocks[column][row] != BLOCK_EMPTY) result |= kindOf(column, row);
        if (!effectsSuppressed && effectsOn) view_.radialBurst(column, row, colour);
    }
    const int bomb = colour + BLOCK_COLOUR_BOMB;
    for (int r = baseRow(); r <= topPlayableRow(); ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int code = blocks[c][r];
            if (code != colour && code != bomb && code != BLOCK_SUPER_BOMB) continue;
            // Each bomb of the colour bursts once, with its own cell.
            if (code == bomb && !marks[c][r]) result |= ColorBombToRemove(colour, r, c);
            markCell(c, r);
            result |= kindOf(c, r);
        }
    }
    return result;
}

void Board::HighlightBlocks() {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const bool on = marks[c][r] != 0;
            view_.block(c, r).highlight(on);
            // A shifted row has one block that wraps round the board's side, in the last column
            // for a positive offset and the first for a negative one. The row's edge sprite must
            // light up with that block.
            if (gameMode == MODE_SLIDER &&
                ((c == kColumns - 1 && rowOffset[r] > 0) || (c == 0 && rowOffset[r] < 0))) {
                view_.edge(r).highlight(on);
            }
            marks[c][r] = 0;
        }
    }
}

// Any connected group of three has a cell with two neighbours in it, so finding one such cell is
// enough. Bombs and blasters count as a move by themselves, which is why colour bombs need not be
// matched as neighbours.
bool Board::isValidMove() {
    const int base = baseRow();
    const int top = topPlayableRow();
    for (int r = base; r <= top; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int code = blocks[c][r];
            if ((code >= BLOCK_COLOUR_BOMB && code <= BLOCK_SUPER_BOMB) || code == BLOCK_ROW_BLASTER ||
                code == BLOCK_ROW_COLUMN_BLASTER) {
                return true;
            }
            if (!isColour(code)) continue;
            int same = 0;
            if (c + 1 < kColumns && blocks[c + 1][r] == code) ++same;
            if (c > 0 && blocks[c - 1][r] == code) ++same;
            if (r + 1 <= top && blocks[c][r + 1] == code) ++same;
            if (r - 1 >= base && blocks[c][r - 1] == code) ++same;
            if (same >= 2) return true;
        }
    }
    return false;
}

int Board::countBlock(int code) {
    int count = 0;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (blocks[c][r] == code) ++count;
        }
    }
    return count;
}

int Board::CountRemovableBlocks() {
    int count = 0;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (marks[c][r]) ++count;
        }
    }
    return count;
}

int Board::AllBlocksGone() {
    const auto holdsBlock = [this](int c, int r) {
        return blocks[c][r] != BLOCK_EMPTY && blocks[c][r] != BLOCK_UNBREAKABLE;
    };
    if (gameMode == MODE_RELAPSE && !bonusLevel) {
        // Starts with both stacks taken as empty and drops a stack's bit at its first block. If
        // only kind 2 blocks remain, bit 2 goes and the result is 1. The search stops once both
        // bits are gone.
        int mask = 3;
        for (int r = 1; r <= kRows - 2 && mask != 0; ++r) {
            for (int c = 0; c < kColumns && mask != 0; ++c) {
                if (!holdsBlock(c, r)) continue;
                if (kinds[c][r] == 2) mask &= ~2;
                if (kinds[c][r] == 1) mask &= ~1;
            }
        }
        return mask;
    }
    const int fromRow = (isPuzzleMode() || bonusLevel) ? 0 : 1;
    for (int r = fromRow; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (holdsBlock(c, r)) return 0;
        }
    }
    return 1;
}

// Changes only what is seen: the cells keep BLOCK_UNBREAKABLE in the grid. The sound plays once
// however many burst, and not at all with effects off.
void Board::ExplodeUnbreakables() {
    bool popped = false;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (blocks[c][r] != BLOCK_UNBREAKABLE) continue;
            if (effectsOn) {
                view_.burst(c, r, 5, 100, 0, 10);
                popped = true;
            }
            view_.block(c, r).show(false);
        }
    }
    if (popped) sounds_.play(SOUND_EXPLOSION);
}

bool Board::look(int direction) {
    // Row steps of +1 go up the screen, so direction 2 is the cell above and direction 6 the one
    // below.
    static const int kSteps[8][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};
    if (direction < 0 || direction > 7) return false;
    const int c = outlineColumn + kSteps[direction][0];
    const int r = outlineRow + kSteps[direction][1];
    if (!inBoard(c, r)) return false;
    return marks[c][r] != 0;
}

void Board::ConvertPuzzleColorValue(int& code) {
    switch (code) {
        case 24:
            code = BLOCK_UNBREAKABLE;
            break;
        case 25:
            code = BLOCK_TOUGH;
            break;
        case 46:
            code = BLOCK_ROW_BLASTER;
            break;
        case 47:
            code = BLOCK_ROW_COLUMN_BLASTER;
            break;
        default:
            break;
    }
}
