// Incoming blocks, pushes, gravity, column closing and the board-wide operations on the sprites.
#include <algorithm>

#include "game/board/Board.h"
#include "game/board/IntWrap.h"

namespace {

int wrapColumn(int column) {
    if (column < 0) return Board::kColumns - 1;
    if (column >= Board::kColumns) return 0;
    return column;
}

}  // namespace

void Board::showCell(int column, int row) {
    BoardSprite& sprite = view_.block(column, row);
    const int code = blocks[column][row];
    sprite.setFrame(code);
    sprite.show(code != BLOCK_EMPTY);
    positionBlock(sprite, row, column, false, 0);
}

void Board::clearCell(int column, int row) {
    blocks[column][row] = BLOCK_EMPTY;
    view_.block(column, row).show(false);
}

void Board::copyMotion(BoardSprite& from, BoardSprite& to, int dx, int dy) {
    // Read everything first: from and to may be the same sprite.
    const int x = from.getX(), y = from.getY();
    const int destinationX = from.getDestinationX(), destinationY = from.getDestinationY();
    const int steps = from.getSteps();
    const bool moving = from.isMoving();
    // The position goes first: stopAllBlocks relies on setPosition to end a movement, so the other
    // order would lose the destination.
    to.setPosition(x + dx, y + dy);
    if (moving) to.setDestination(destinationX + dx, destinationY + dy, steps);
}

// ---- Incoming blocks ----

int Board::strategyCopy(int colour) {
    const auto rowOneColour = [this](int column, int fallback) {
        const int code = blocks[column][1];
        return (code >= 0 && code < colours) ? code : fallback;
    };
    if (previewCursor <= 0) return rowOneColour(0, colour);
    if (previewCursor >= kColumns) return colour;
    const int left = blocks[previewCursor - 1][0];
    // A code below the colours in play, the empty code included, is copied as it is.
    if (left < colours) return left;
    return rowOneColour(previewCursor, colour);
}

int Board::getNextBlockType() {
    // Difficulty 2 draws with a bound one higher, up to 5: with 3 colours the bound is 3 and not
    // 2.
    int colour = difficulty == 2 ? random_.getInt(std::min(colours, 5)) : random_.getInt(colours - 1);
    // A low speed value makes copies rarer. The copy can be the empty code, which challengeBlock
    // and freePlayBlock must not turn into a bomb.
    if (gameMode == MODE_STRATEGY && random_.getInt(100) < speed) colour = strategyCopy(colour);
    return questFlag ? challengeBlock(colour) : freePlayBlock(colour);
}

int Board::challengeBlock(int colour) {
    // The super bomb odds act as a floor for four others: with superBomb 200, a colourBomb of 50
    // becomes 200. A 0 stays 0 and is not drawn; superBomb odds outside 1 to 999 set the floor to
    // 1000.
    const int m = (odds.superBomb >= 1 && odds.superBomb <= 999) ? odds.superBomb : 1000;
    const auto atLeastM = [m](int n) { return (n != 0 && n < m) ? m : n; };
    const int colourBomb = atLeastM(odds.colourBomb);
    const int rowBlaster = atLeastM(odds.rowBlaster);
    const int rowColumnBlaster = atLeastM(odds.rowColumnBlaster);
    const int hourglass = atLeastM(odds.hourglass);
    // Up to m plain blocks, a draw succeeds on 0 alone; after that the limit rises by one per 12
    // blocks. With m = 100 and plainCount = 136, k is 36 / 12 + 1 = 4 and draws of 0 to 4 succeed.
    const int k = plainCount > m ? (plainCount - m) / 12 + 1 : 0;

    if (odds.tough > 0 && random_.getInt(odds.tough) == 0) return BLOCK_TOUGH;
    // At least 12 plain blocks come between two specials. Tough blocks are drawn before this gate
    // and leave plainCount alone.
    if (plainCount <= 11) {
        ++plainCount;
        return colour;
    }
    const auto drawn = [this, k](int n) { return n > 0 && k >= random_.getInt(n); };
    int special = BLOCK_EMPTY;
    bool counted = true;
    if (drawn(odds.superBomb)) {
        special = BLOCK_SUPER_BOMB;
    } else if (drawn(colourBomb)) {
        // A copied empty cell has no colour for a bomb: it stays empty.
        special = colour == BLOCK_EMPTY ? BLOCK_EMPTY : colour + BLOCK_COLOUR_BOMB;
    } else if (drawn(hourglass)) {
        special = BLOCK_HOURGLASS;
        counted = false;
    } else if (drawn(rowColumnBlaster)) {
        special = BLOCK_ROW_COLUMN_BLASTER;
    } else if (drawn(rowBlaster)) {
        special = BLOCK_ROW_BLASTER;
    } else if (drawn(odds.scramble)) {
        special = gameMode == MODE_RELAPSE ? BLOCK_GRAVITY_BOMB : BLOCK_SCRAMBLE;
        counted = false;
    } else {
        ++plainCount;
        return colour;
    }
    plainCount = 0;
    if (counted) ++specialCount;
    return special;
}

int Board::freePlayBlock(int colour) {
    enum Choice { NONE, COLOUR_BOMB, SUPER_BOMB, SCRAMBLE, ROW_BLASTER, ROW_COLUMN_BLASTER };
    bool chanceA = false;
    if (plainCount > 11) {
        // The bound grows with speed: 280 at speed 12, 120 at speed 4. Past 100 plain blocks a
        // special is due whatever the draw.
        const int draw = random_.getInt(wrapMul(speed + 2, 20));
        chanceA = draw == 0 || plainCount > 100;
    }
    Choice choice = NONE;
    if (!chanceA) {
        // Tough blocks start at level 11 with a bound of 99, which shrinks by one a level. The
        // middle test keeps the bound above 0 and so ends them at level 110.
        if (level > 10 && 110 - level > 0 && random_.getInt(110 - level) == 0) return BLOCK_TOUGH;
    } else {
        // Also closes the blaster test below, which needs plainCount above 11, so one call cannot
        // pass both.
        plainCount = 0;
        if (gameMode != MODE_SLIDER && level >= 2 && random_.getInt(6) == 0) {
            choice = SCRAMBLE;
        } else if (level > 2) {
            choice = random_.getInt(4) != 0 ? COLOUR_BOMB : SUPER_BOMB;
        } else {
            choice = SUPER_BOMB;
        }
    }
    if (level >= 7 && plainCount > 11 && random_.getInt(wrapMul(speed + 2, 20)) == 0 &&
        random_.getInt(2) == 0) {
        // A blaster is refused while two of its kind are on the board. If both kinds are refused,
        // the choice stays NONE and a plain block comes.
        if (countBlock(BLOCK_ROW_COLUMN_BLASTER) < 2 && level >= 9) {
            choice = ROW_COLUMN_BLASTER;
        } else if (countBlock(BLOCK_ROW_BLASTER) < 2) {
            choice = ROW_BLASTER;
            plainCount = 0;
        }
    }
    switch (choice) {
        case COLOUR_BOMB:
            ++specialCount;
            // A copied empty cell has no colour for a bomb: it stays empty.
            return colour == BLOCK_EMPTY ? BLOCK_EMPTY : colour + BLOCK_COLOUR_BOMB;
        case SUPER_BOMB:
            ++specialCount;
            return BLOCK_SUPER_BOMB;
        case SCRAMBLE:
            return gameMode == MODE_RELAPSE ? BLOCK_GRAVITY_BOMB : BLOCK_SCRAMBLE;
        case ROW_BLASTER:
            ++specialCount;
            return BLOCK_ROW_BLASTER;
        case ROW_COLUMN_BLASTER:
            ++specialCount;
            return BLOCK_ROW_COLUMN_BLASTER;
        case NONE:
            break;
    }
    ++plainCount;
    return colour;
}

int Board::continuousBlock(int colour) {
    if (plainCount < 12 || level < 2) {
        ++plainCount;
        return colour;
    }
    // The draw aims at roughly one special per d blocks. At speed 9, d is 137; after 300 blocks
    // with no special, q = 300 / 137 + 1 = 3 and the limit is 137 + 15 = 152 out of 137 * 137. A
    // surplus of specials makes q negative and the chance smaller.
    const int d = speed * 3 + 110;
    const int q = addedCount / d + 1 - specialCount;
    if (random_.getInt(wrapMul(d, d)) < d + 5 * q) {
        plainCount = 0;
        ++specialCount;
        return random_.getInt(4) != 0 ? colour + BLOCK_COLOUR_BOMB : BLOCK_SUPER_BOMB;
    }
    struct Candidate {
        bool due;
        int code;
        int allowed;  // the board may already hold this many
    };
    const Candidate candidates[] = {
        {colours > 3, BLOCK_SCRAMBLE, 1},  {level > 8, BLOCK_TOUGH, 2},
        {level > 9, BLOCK_ROW_BLASTER, 1}, {level > 11, BLOCK_ROW_COLUMN_BLASTER, 1},
        {level >= 11, BLOCK_HOURGLASS, 1},
    };
    for (const Candidate& candidate : candidates) {
        // The candidates are tried in order and the first hit decides. If the board already holds
        // more than the allowance, the search stops and a plain block comes; with an allowance of
        // 1, one on the board still lets a second in.
        if (!candidate.due || random_.getInt(300) != 1) continue;
        if (countBlock(candidate.code) > candidate.allowed) break;
        if (candidate.code != BLOCK_TOUGH) plainCount = 0;
        return candidate.code;
    }
    ++plainCount;
    return colour;
}

int Board::countdownBlock(int colour) {
    if (plainCount > 11) {
        // The same quota as in continuousBlock, with a fixed 85 and a stronger pull: 85 * 85 =
        // 7225, and each special behind adds 15 to the limit.
        const int q = addedCount / 85 + 1 - specialCount;
        if (random_.getInt(7225) < 15 * q + 85) {
            plainCount = 0;
            ++specialCount;
            return (linesLeft > 5 && random_.getInt(4) != 0) ? colour + BLOCK_COLOUR_BOMB : BLOCK_SUPER_BOMB;
        }
    }
    ++plainCount;
    return colour;
}

// Moves the cursor past columns whose row 1 is unbreakable, so they get no incoming block.
void Board::skipUnbreakableColumns() {
    const int step = (gameMode == MODE_CONTINUOUS || gameMode == MODE_COUNTDOWN) ? 1 : previewStep();
    while (previewCursor < kColumns && blocks[previewCursor][1] == BLOCK_UNBREAKABLE) previewCursor += step;
}

bool Board::addBlock() {
    int code;
    if (gameMode == MODE_CONTINUOUS || gameMode == MODE_COUNTDOWN) {
        // These modes draw the block's colour before they look for its column.
        if (isPreviewComplete()) return false;
        const int colour = random_.getInt(colours - 1);
        skipUnbreakableColumns();
        // The skip can run past the last column, and without this second test the write to blocks
        // would land outside the board.
        if (isPreviewComplete()) return false;
        code = gameMode == MODE_CONTINUOUS ? continuousBlock(colour) : countdownBlock(colour);
    } else {
        skipUnbreakableColumns();
        if (isPreviewComplete()) return false;
        code = linesLeft == 1 ? BLOCK_LAST_LINE : getNextBlockType();
    }
    blocks[previewCursor][0] = code;
    BoardSprite& sprite = view_.block(previewCursor, 0);
    sprite.setFrame(code);
    sprite.show(true);
    previewCursor += (gameMode == MODE_CONTINUOUS || gameMode == MODE_COUNTDOWN) ? 1 : previewStep();
    skipUnbreakableColumns();
    ++addedCount;
    return true;
}

// Brings the next push forward by setting incomingTimer to 1. States and modes without pushes
// return at once; a board without room also drops pushRequest.
void Board::advanceLine(int side) {
    if (gameState != STATE_PLAYING && gameState != STATE_LEVEL_CLEAR_BONUS &&
        gameState != STATE_LEVEL_END_DELAY && gameState != STATE_BONUS_INTRO &&
        gameState != STATE_LEVEL_START) {
        return;
    }
    if (bonusLevel) return;
    if (linesLeft < 1 && gameMode != MODE_CONTINUOUS && gameMode != MODE_COUNTDOWN) return;
    if (isPuzzleMode()) return;

    if (gameMode == MODE_STRATEGY) {
        // Pushes queue up in strategy, and each needs a free row at the top: with one pending, the
        // top two rows must be empty in all columns.
        const int p = pendingPushes;
        bool room = p < kRows - 2;
        for (int c = 0; c < kColumns && room; ++c) {
            for (int r = kRows - 1; r >= kRows - 1 - p && room; --r) room = blocks[c][r] == BLOCK_EMPTY;
        }
        if (!room) {
            pushRequest = 0;
            return;
        }
        ++pendingPushes;
    } else if (gameMode == MODE_RELAPSE) {
        // The columns are tested before anything is placed, so a refusal leaves the incoming rows
        // as they were.
        for (int c = 0; c < kColumns; ++c) {
            bool hasRoom = false;
            for (int r = 1; r <= kRows - 2 && !hasRoom; ++r) hasRoom = blocks[c][r] == BLOCK_EMPTY;
            if (!hasRoom) {
                pushRequest = 0;
                return;
            }
        }
        const int row = side == 0 ? 0 : kRows - 1;
        for (int c = 0; c < kColumns; ++c) {
            if (blocks[c][row] != BLOCK_EMPTY) continue;
            blocks[c][row] = getNextBlockType();
            kinds[c][row] = side == 0 ? 2 : 1;
            BoardSprite& sprite = view_.block(c, row);
            sprite.setFrame(blocks[c][row]);
            sprite.show(true);
            ++previewCursor;
            ++(side == 0 ? bottomCount : topCount);
        }
        if (side == 0) bottomLinePushed = true;
    } else {
        if (topRowOccupied()) {
            pushRequest = 0;
            return;
        }
        while (!isPreviewComplete()) addBlock();
    }
    incomingTimer = 1;
}

bool Board::topRowOccupied() const {
    for (int c = 0; c < kColumns; ++c) {
        if (blocks[c][kRows - 1] != BLOCK_EMPTY) return true;
    }
    return false;
}

// ---- Settling ----

bool Board::AllBlocksHaveReachedDestination() {
    for (int r = baseRow(); r <= kRows - 2; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (blocks[c][r] != BLOCK_EMPTY && view_.block(c, r).isMoving()) return false;
        }
    }
    return true;
}

// Runs one settling step when the sprites have arrived: gravity first, then column closing, until
// neither moves anything. Returns false while there is nothing to settle or a sprite is still
// under way.
bool Board::updateMovement() {
    if (!gravityMoving && !columnsShifting) return false;
    if (!AllBlocksHaveReachedDestination()) return false;
    // A slider shift gets a new gravity pass, which calls ShiftOneColumn itself when nothing
    // falls.
    if (gravityMoving || gameMode == MODE_SLIDER) {
        // Both flags are cleared first because RelapseOneRow and ShiftOneColumn set them but do
        // not clear them; what is set afterwards is what moved in this step.
        gravityMoving = false;
        columnsShifting = false;
        if (!RelapseOneRow() && fell) {
            sounds_.play(SOUND_LANDED);
            fell = false;
        }
    } else {
        columnsShifting = false;
        if (!ShiftOneColumn()) sounds_.play(SOUND_COLUMNS_CLOSED);
    }
    if (!gravityMoving && !columnsShifting) noMoves = !isValidMove();
    return true;
}

// The grid changes at once, while the target's sprite starts at the source's place and glides over
// in 2 steps, so updateMovement has to wait for the sprites. The source cell's kind is left as it
// was.
void Board::moveBlockFrom(int toColumn, int toRow, int fromColumn, int fromRow, int startDx) {
    BoardSprite& to = view_.block(toColumn, toRow);
    to.setFrame(blocks[fromColumn][fromRow]);
    to.setPosition(cellX(fromColumn, fromRow) + startDx, cellY(fromRow));
    to.show(true);
    to.setDestination(cellX(toColumn, toRow), cellY(toRow), 2);
    view_.block(fromColumn, fromRow).show(false);
    blocks[toColumn][toRow] = blocks[fromColumn][fromRow];
    kinds[toColumn][toRow] = kinds[fromColumn][fromRow];
    blocks[fromColumn][fromRow] = BLOCK_EMPTY;
}

void Board::MoveBlock(int toColumn, int toRow, int fromColumn, int fromRow) {
    moveBlockFrom(toColumn, toRow, fromColumn, fromRow, 0);
}

// Moves loose blocks one row and returns whether anything fell; updateMovement repeats it for
// deeper gaps. Each loop starts at the stack's floor, so a whole column moves together: with row 1
// empty and rows 2 and 3 filled, the blocks end in rows 1 and 2.
bool Board::RelapseOneRow() {
    const int base = baseRow();
    if (gameMode == MODE_RELAPSE) {
        for (int c = 0; c < kColumns; ++c) {
            for (int r = base; r <= kRows - 2; ++r) {
                if (blocks[c][r] == BLOCK_EMPTY && blocks[c][r + 1] != BLOCK_EMPTY && kinds[c][r + 1] == 2) {
                    MoveBlock(c, r, c, r + 1);
                    kinds[c][r] = 2;
                    gravityMoving = true;
                }
            }
        }
        // The top stack (kind 1) falls upward, so its loop is the mirror image and starts at row
        // kRows - 2.
        for (int c = kColumns - 1; c >= 0; --c) {
            for (int r = kRows - 2; r >= 2; --r) {
                if (blocks[c][r] == BLOCK_EMPTY && blocks[c][r - 1] != BLOCK_EMPTY && kinds[c][r - 1] == 1) {
                    MoveBlock(c, r, c, r - 1);
                    kinds[c][r] = 1;
                    kinds[c][r - 1] = 1;
                    gravityMoving = true;
                }
            }
        }
    } else if (gameMode == MODE_SLIDER) {
        const int h = blockSize_ / 2;
        const int width = kColumns * blockSize_;
        for (int r = base + 1; r < kRows; ++r) {
            // d is how far this row is shifted against the one below, in pixels. If blockSize_
            // were 32, d = 2 would drop straight down, d = 10 would stand over c and c + 1 with c
            // as the target, and d = 20 would have c + 1 as the target.
            const int d = rowOffset[r] - rowOffset[r - 1];
            for (int c = 0; c < kColumns; ++c) {
                if (blocks[c][r] == BLOCK_EMPTY || blocks[c][r] == BLOCK_UNBREAKABLE) continue;
                // The cells of the row below that the block stands over, the target first.
                int cells[2] = {c, c};
                if (d >= -3 && d <= 3) {
                } else if (d >= blockSize_ - 1 && d <= blockSize_ + 1) {
                    cells[0] = cells[1] = c + 1;
                } else if (-d >= blockSize_ - 1 && -d <= blockSize_ + 1) {
                    cells[0] = cells[1] = c - 1;
                } else if (d > 3 && d < h) {
                    cells[1] = c + 1;
                } else if (d >= h) {
                    cells[0] = c + 1;
                } else if (d > -h && d < -3) {
                    cells[1] = c - 1;
                } else {
                    cells[0] = c - 1;
                }
                const int target = wrapColumn(cells[0]);
                const int other = wrapColumn(cells[1]);
                if (blocks[target][r - 1] != BLOCK_EMPTY || blocks[other][r - 1] != BLOCK_EMPTY) continue;
                // A move that wraps starts one board width away, on the target's side.
                const int startDx = cells[0] < 0 ? width : (cells[0] >= kColumns ? -width : 0);
                moveBlockFrom(target, r - 1, c, r, startDx);
                gravityMoving = true;
                fell = true;
            }
        }
    } else {
        for (int c = 0; c < kColumns; ++c) {
            for (int r = base; r <= kRows - 2; ++r) {
                const int above = blocks[c][r + 1];
                if (blocks[c][r] == BLOCK_EMPTY && above != BLOCK_EMPTY && above != BLOCK_UNBREAKABLE) {
                    MoveBlock(c, r, c, r + 1);
                    gravityMoving = true;
                    fell = true;
                }
            }
        }
    }
    // Columns close when nothing falls, so the closing walk meets settled stacks.
    if (!gravityMoving) ShiftOneColumn();
    return gravityMoving;
}

bool Board::ShiftOneColumn() {
    // A slider starts closing columns when row 1 is in line with the grid; otherwise the blocks
    // would stand on screen away from the cells the walk works on.
    if (gameMode == MODE_SLIDER && rowOffset[1] != 0) return columnsShifting;
    int testRows[2] = {baseRow(), -1};
    if (gameMode == MODE_RELAPSE && !bonusLevel) {
        // Relapse has two stacks that close separately, each tested at the row it rests on: kRows
        // - 2 for the top and 1 for the bottom.
        testRows[0] = kRows - 2;
        testRows[1] = 1;
    }
    for (const int row : testRows) {
        if (row < 0) continue;
        // The right half closes to the left and the left half to the right, so gaps move outward
        // from the middle. A wider gap takes further calls from updateMovement.
        for (int c = kColumns / 2; c <= kColumns - 2; ++c) {
            if (blocks[c][row] == BLOCK_EMPTY && blocks[c + 1][row] != BLOCK_EMPTY &&
                canMoveLeft(c + 1, row, 0)) {
                moveLeft(c + 1, row, 0);
                columnsShifting = true;
            }
        }
        for (int c = kColumns / 2 - 1; c >= 1; --c) {
            if (blocks[c][row] == BLOCK_EMPTY && blocks[c - 1][row] != BLOCK_EMPTY &&
                canMoveRight(c - 1, row, 0)) {
                moveRight(c - 1, row, 0);
                columnsShifting = true;
            }
        }
    }
    return columnsShifting;
}

// The closing walk of one column toward side (-1 left, +1 right): from the test row up (down from a
// relapse top-stack row) while the cells hold blocks.
bool Board::columnWalkCanMove(int column, int row, int side) {
    // Checks the column and the columns behind it, which follow as one run until an empty or
    // unbreakable test cell or the board's edge. One obstacle stops the whole run, so that
    // columnWalkMove does not tear it apart.
    for (;;) {
        const int neighbour = column + side;
        if (neighbour < 0 || neighbour >= kColumns) return false;
        if (blocks[column][row] == BLOCK_UNBREAKABLE) return false;
        const bool up = row <= 1;
        for (int r = row; r >= 0 && r < kRows; r += up ? 1 : -1) {
            const int code = blocks[column][r];
            if (code == BLOCK_EMPTY || code == BLOCK_UNBREAKABLE) break;
            const int beside = blocks[neighbour][r];
            if (beside == BLOCK_UNBREAKABLE) return false;
            // A block of the other kind belongs to the opposite relapse stack, and the run would
            // slide into it. A block of the same kind is allowed, as the column ahead in the run
            // moves too.
            if (beside != BLOCK_EMPTY && kinds[neighbour][r] != kinds[column][r]) return false;
            if (up ? r == kRows - 2 : r == 1) break;
        }
        const int next = column - side;
        if (next < 0 || next >= kColumns) return true;
        if (blocks[next][row] == BLOCK_EMPTY || blocks[next][row] == BLOCK_UNBREAKABLE) return true;
        column = next;
    }
}

// Walks the same run as columnWalkCanMove, which has to say yes first. The column nearest the gap
// goes first and frees its place for the next one.
void Board::columnWalkMove(int column, int row, int side) {
    const bool up = row <= 1;
    for (;;) {
        const int target = column + side;
        if (target < 0 || target >= kColumns) return;
        for (int r = row; r >= 0 && r < kRows; r += up ? 1 : -1) {
            const int code = blocks[column][r];
            if (code == BLOCK_EMPTY || code == BLOCK_UNBREAKABLE) break;
            if (blocks[target][r] != BLOCK_EMPTY) break;
            MoveBlock(target, r, column, r);
            if (!up && r == 1) break;
        }
        column -= side;
        if (column < 0 || column >= kColumns) return;
        if (blocks[column][row] == BLOCK_EMPTY || blocks[column][row] == BLOCK_UNBREAKABLE) return;
    }
}

bool Board::canMoveLeft(int column, int row, int) {
    return columnWalkCanMove(column, row, -1);
}

bool Board::canMoveRight(int column, int row, int) {
    return columnWalkCanMove(column, row, 1);
}

void Board::moveLeft(int column, int row, int) {
    columnWalkMove(column, row, -1);
}

void Board::moveRight(int column, int row, int) {
    columnWalkMove(column, row, 1);
}

// ---- Special blocks ----

void Board::ScrambleBoard() {
    const int base = baseRow();
    int top = base;
    // Finds the highest row with a movable block, so that swaps stay within the filled part. If
    // none lies above the base row, top stays at base.
    for (int r = kRows - 1; r > base && top == base; --r) {
        for (int c = 0; c < kColumns; ++c) {
            if (blocks[c][r] != BLOCK_EMPTY && blocks[c][r] != BLOCK_UNBREAKABLE) {
                top = r;
                break;
            }
        }
    }
    const auto swappable = [this](int c, int r) {
        return blocks[c][r] != BLOCK_EMPTY && blocks[c][r] != BLOCK_UNBREAKABLE && !marks[c][r];
    };
    for (int c = 0; c < kColumns; ++c) {
        for (int r = base; r <= top; ++r) {
            for (int attempt = 0; attempt < 5; ++attempt) {
                const int tc = random_.getInt(kColumns - 1);
                int tr = base + random_.getInt(top - base);
                // A tough block or super bomb swaps with the base row when its own turn comes, so
                // scrambling tends to sink it.
                if (blocks[c][r] == BLOCK_TOUGH || blocks[c][r] == BLOCK_SUPER_BOMB) tr = base;
                if (blocks[c][r] == blocks[tc][tr] || !swappable(c, r) || !swappable(tc, tr)) continue;
                std::swap(blocks[c][r], blocks[tc][tr]);
                BoardSprite& a = view_.block(c, r);
                BoardSprite& b = view_.block(tc, tr);
                // The sprites stay with their cells and trade frames and places, so each block
                // seems to fly from its old cell to its new one in 10 steps.
                const int ax = a.getX(), ay = a.getY();
                a.setFrame(blocks[c][r]);
                b.setFrame(blocks[tc][tr]);
                a.setPosition(b.getX(), b.getY());
                b.setPosition(ax, ay);
                positionBlock(a, r, c, true, 10);
                positionBlock(b, tr, tc, true, 10);
                break;
            }
        }
    }
}

// Turns the playing rows to the kind opposite the argument (3 - 1 = 2, 3 - 2 = 1), so all their
// blocks fall toward one side. The first row step happens here, and gravityMoving makes
// updateMovement do the rest.
bool Board::GravityBombDestroy(int kind) {
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 1; r <= kRows - 2; ++r) kinds[c][r] = 3 - kind;
    }
    RelapseOneRow();
    return true;
}

// ---- Board-wide sprite operations ----

void Board::RelapseAllBlocks(bool) {
    // One duration per column gives its blocks and its slider edge copy the same fall time, while
    // the columns drop unevenly.
    int duration[kColumns];
    for (int c = 0; c < kColumns; ++c) {
        duration[c] = 20 + random_.getInt(40);
        for (int r = 0; r < kRows; ++r) {
            BoardSprite& sprite = view_.block(c, r);
            if (!sprite.isVisible()) continue;
            // Blocks leave past the bottom edge; a visible sprite over an empty cell leaves
            // upward.
            const int y =
                blocks[c][r] != BLOCK_EMPTY ? (kRows - r + 1) * blockSize_ + bottom_ : (-2 - r) * blockSize_;
            sprite.setDestination(sprite.getX(), y, duration[c]);
        }
    }
    if (gameMode != MODE_SLIDER) return;
    for (int r = 1; r < kRows; ++r) {
        // An edge sprite leaves with the column it shows.
        const int c = rowOffset[r] >= 0 ? kColumns - 1 : 0;
        BoardSprite& sprite = view_.edge(r);
        if (!sprite.isVisible() || blocks[c][r] == BLOCK_EMPTY) continue;
        sprite.setDestination(sprite.getX(), (kRows - r + 1) * blockSize_ + bottom_, duration[c]);
    }
}

void Board::pauseAllBlocks(bool paused) {
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) view_.block(c, r).setPaused(paused);
    }
    for (int r = 0; r < kRows; ++r) view_.edge(r).setPaused(paused);
    view_.pauseNotifications(paused);
}

void Board::stopAllBlocks() {
    // Setting a sprite to the place it already has ends its movement there, even short of its
    // cell.
    const auto stop = [](BoardSprite& sprite) { sprite.setPosition(sprite.getX(), sprite.getY()); };
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) stop(view_.block(c, r));
    }
    for (int r = 0; r < kRows; ++r) stop(view_.edge(r));
}

void Board::HideAllBlocks() {
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) view_.block(c, r).show(false);
    }
    HideSliderBlocks();
}

void Board::HideSliderBlocks() {
    for (int r = 0; r < kRows; ++r) view_.edge(r).show(false);
}
