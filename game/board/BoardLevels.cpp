// Scoring, the level table, a new level's board and the bonus boards.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "game/board/Board.h"
#include "game/board/IntWrap.h"

namespace {

// The bonus board restarts when a shape finds no place; after this many boards it keeps the fullest.
constexpr int kBonusBoardAttempts = 64;
constexpr int kShapeTries = 30;

struct LevelRow {
    int lines, speed, colours, startRows;
};

// Levels below 1 use the first row. From level 13 on, the lines grow by 50 a level: 13 gives 50 *
// 13 - 500 = 150.
LevelRow levelRow(int level) {
    static const LevelRow kTable[] = {
        {25, 12, 3, 5}, {30, 10, 3, 6}, {30, 8, 3, 7}, {30, 9, 4, 6},  {35, 8, 4, 7},  {50, 7, 4, 8},
        {50, 6, 4, 8},  {75, 6, 4, 8},  {75, 5, 4, 6}, {100, 5, 4, 6}, {100, 4, 4, 8}, {100, 4, 4, 8},
    };
    if (level < 1) level = 1;
    if (level <= 12) return kTable[level - 1];
    return {wrapAdd(wrapMul(50, level), -500), 4, 5, 8};
}

// Colours, cells to place, shapes in use and the greatest column height of a bonus board.
struct BonusRow {
    int colours, cells, shapes, maxHeight;
};

// ResetGrid passes level / 5 + 1, so level 4 gives 1, level 8 gives 2 and level 16 gives 4.
BonusRow bonusRow(int b) {
    if (b <= 1) return {3, 150, 3, 15};
    switch (b) {
        case 2:
            return {3, 90, 4, 15};
        case 3:
            return {3, 100, 5, 11};
        case 4:
            return {4, 100, 5, 10};
        case 5:
            return {4, 110, 6, 11};
        case 6:
            return {4, 115, 7, 11};
        case 7:
            return {4, 120, 8, 11};
        case 8:
        case 9:
        case 10:
            return {4, 130, b, 12};
        default:
            return {4, 140, 11, 14};
    }
}

bool isBonusLevelAfter(int level) {
    return level == 2 || level == 4 || level == 8 || level == 10 || level == 14 || level == 16;
}

}  // namespace

// Each entry is a width and the cells added per column, with zeros as padding: {3, {2, 1, 2, 0}}
// is three columns wide and adds 5 cells. Easier bonus boards draw from the start of the table
// alone, so the order decides which boards can get a shape.
const Board::Shape Board::g_shapeDefinitions[13] = {
    {4, {4, 4, 4, 4}}, {4, {3, 3, 3, 3}}, {3, {3, 3, 3, 0}}, {3, {2, 2, 2, 0}}, {2, {2, 2, 0, 0}},
    {3, {2, 1, 2, 0}}, {4, {1, 1, 1, 2}}, {4, {1, 1, 1, 1}}, {1, {3, 0, 0, 0}}, {3, {1, 1, 1, 0}},
    {2, {3, 1, 0, 0}}, {2, {1, 3, 0, 0}}, {3, {1, 3, 1, 0}},
};

// ---- Scoring ----

bool Board::AdjustScore(int n, bool bonusAllowed, int x, int y) {
    // A group of 3 scores 9 + 3 - 9 = 3 and a group of 5 scores 21; smaller groups than 3 score 1.
    const int64_t base = n > 2 ? int64_t(n) * n + n - 9 : 1;
    // The bonus needs fewer blocks as colours are added: 15, 12, then 10.
    const bool due = (colours == 3 && n >= 15) || (colours == 4 && n >= 12) || (colours >= 5 && n >= 10);
    if (!bonusAllowed || !due) {
        addToScore(base);
        return false;
    }
    int64_t bonus;
    if (isPuzzleMode()) {
        bonus = base * 5;
    } else if (gameMode == MODE_COUNTDOWN || questFlag) {
        // For 12 blocks and 4 colours the base is 147: a countdown or challenge gives 147 * 40 =
        // 5880, while level 4 of classic gives 147 * 9 * 6 = 7938.
        bonus = base * (colours == 4 ? 40 : colours >= 5 ? 80 : 10);
    } else {
        bonus = base * (int64_t(level) + 5);
        if (colours == 4) bonus *= 6;
        if (colours >= 5) bonus *= 12;
    }
    bonus = std::clamp<int64_t>(bonus, INT_MIN, INT_MAX);
    showBonus(static_cast<int>(bonus), x, y);
    addToScore(bonus);
    return true;
}

void Board::addToScore(int64_t points) {
    score = static_cast<int>(std::clamp<int64_t>(int64_t(score) + points, INT_MIN, INT_MAX));
}

// Uses the bonus numbers in rotation, so the one used longest ago is taken next. The number is set
// first because its width is needed to keep it inside the right edge.
void Board::showBonus(int value, int x, int y) {
    const int index = nextBonusNumber;
    nextBonusNumber = (nextBonusNumber + 1) % kBonusNumbers;
    const int width = view_.setBonusNumber(index, value);
    if (x + width >= right_) x = right_ - width - 5;
    if (x > left_) {
        view_.showBonusNumber(index, x - 3, y);
    } else {
        view_.showBonusNumber(index, left_ + 2, y);
    }
}

// Moves the shown score toward the real one in growing steps, halved when they would overshoot:
// from 0 to 10 with a step of 1 it shows 1, 3, 6, 10. A shown score at or above the real one stays
// as it is and resets the step.
void Board::UpdateScore() {
    const int64_t shown = view_.getShownScore();
    if (shown < score) {
        while (shown + scoreStep > score) scoreStep /= 2;
        if (scoreStep <= 0) scoreStep = 1;
        view_.showScore(static_cast<int>(shown + scoreStep));
        scoreStep = scoreStep + scoreStep / 5 + 1;
    } else {
        scoreStep = 1;
    }
    view_.hideFadedBonusNumbers();
}

// ---- Level parameters ----

void Board::applyLevelTable() {
    const LevelRow row = levelRow(level);
    linesLeft = row.lines;
    speed = row.speed;
    colours = row.colours;
    startRows = row.startRows;
}

// Sets the goal, speed and colours for challenges, for continuous and countdown play, and for the
// levelled modes. ResetGrid builds its board from startRows, colours and bonusLevel, so these have
// to be set first.
void Board::SetLevelParameters() {
    if (questFlag) {
        bonusLevel = false;
        linesLeft = challenge.lines;
        startRows = challenge.startRows;
        speed = challenge.speed;
        colours = challenge.colours;
        // A long challenge starts one colour short, and NextLine adds it back once more than 30
        // lines are used. An unset -1 fails these tests and gets its default below.
        if (colours >= 4 && linesLeft >= 51) --colours;
        // Mixed challenges start at 3 because NextLine adds a colour at each return to classic.
        if (challenge.nodeType == kMixedChallenge) colours = 3;
        if (linesLeft == -1) linesLeft = 1;
        if (startRows == -1) startRows = 5;
        if (speed == -1) speed = 4;
        if (colours == -1) colours = 3;
        linesBetweenSpeedUps = 20;
    } else if (gameMode == MODE_CONTINUOUS || gameMode == MODE_COUNTDOWN) {
        level = 1;
        bonusLevel = false;
        colours = 3;
        fillStep = 0;
        linesLeft = 0;
        startRows = gameMode == MODE_CONTINUOUS ? 8 : kRows;
        speed = gameMode == MODE_CONTINUOUS ? 9 : 4;
        linesBetweenSpeedUps = 20;
        view_.showLinesLeft(0);
        host_.forgetHoverPosition();
        std::memset(marks, 0, sizeof marks);
        HighlightBlocks();
    } else {
        fillStep = 0;
        bool enteredBonus = false;
        // A bonus board follows a finished level, so a score of 0 or a bonus just played rules it
        // out. After level 2 the bonus keeps level at 2, and the next call clears bonusLevel and
        // goes on to 3.
        if (!bonusLevel && score > 0 && (gameMode == MODE_CLASSIC || gameMode == MODE_RELAPSE)) {
            // The level just finished stays the level of its bonus; the bonus board's own table
            // decides its colours.
            if (isBonusLevelAfter(level)) {
                bonusLevel = true;
                linesLeft = 0;
                startRows = kRows;
                host_.music(false);
                host_.music(true);
                enteredBonus = true;
            }
        } else {
            bonusLevel = false;
            host_.music(false);
            host_.music(true);
        }
        host_.forgetHoverPosition();
        std::memset(marks, 0, sizeof marks);
        HighlightBlocks();
        if (!enteredBonus) {
            level = wrapAdd(level, 1);
            applyLevelTable();
            if (gameMode == MODE_STRATEGY) {
                // Strategy doubles the goal: level 1 asks for 50 lines, not 25.
                fillStep = 1;
                linesLeft = wrapMul(linesLeft, 2);
            }
        }
        linesBetweenSpeedUps = 20;
        view_.showLinesLeft(0);
    }
    linesAtLastSpeedUp = linesLeft;
    incomingTimer = speed;
}

// ---- A new level's board ----

void Board::ResetGrid(bool animate) {
    const int puzzleCount = host_.getParlorPuzzleCount();
    // Puzzles repeat when levels run past them: with 10 puzzles, level 10 gives 10 and level 11
    // gives 1. Challenges, or an empty list, use 1.
    const int puzzle = (!questFlag && puzzleCount > 0) ? (std::max(level, 1) - 1) % puzzleCount + 1 : 1;
    puzzleMoves = 0;
    view_.resetBoardShake();
    if (gameMode == MODE_PUZZLE) {
        host_.clearPuzzleUndo();
        score = 0;
        view_.showScore(0);
    }
    if (questFlag) {
        view_.showChallengeTitle(challenge.title);
    } else if (gameMode == MODE_PUZZLE) {
        view_.showChallengeTitle(host_.getParlorPuzzleName(puzzle));
    }
    levelStartScore = score;
    host_.snapshotPowerupStack();

    noMoves = false;
    previewCursor = 0;
    view_.enablePushCover(false, false);
    view_.enablePushCover(true, false);
    plainCount = addedCount = specialCount = 0;
    stats = PressStats();
    pushRequest = 0;
    if (!isPuzzleMode() && !bonusLevel) {
        view_.showPushCover(false, true);
        view_.enablePushCover(false, true);
        view_.showPushCover(true, gameMode == MODE_RELAPSE);
        view_.enablePushCover(true, gameMode == MODE_RELAPSE);
    }

    // The slide takes 4 steps per row of lift: 5 start rows in classic give 20 steps over 5 cells.
    // Relapse splits its rows between two stacks, so 8 start rows give 16 steps over 4 cells.
    const int slideIn = gameMode == MODE_RELAPSE  ? 2 * startRows
                        : gameMode == MODE_PUZZLE ? 4 * kRows
                                                  : 4 * startRows;
    bottomCount = topCount = 0;
    bottomLinePushed = false;

    for (int r = 0; r < kRows; ++r) rowOffset[r] = 0;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            blocks[c][r] = BLOCK_EMPTY;
            kinds[c][r] = 2;
            marks[c][r] = 0;
            BoardSprite& sprite = view_.block(c, r);
            sprite.show(false);
            sprite.highlight(false);
            positionBlock(sprite, r, c, false, 0);
        }
    }

    if (bonusLevel || gameMode == MODE_GENERATED_PUZZLE) {
        ResetGridBonus(level / 5 + 1, animate);
    } else {
        const int lift = slideIn / 4;
        if (gameMode == MODE_PUZZLE) startRows = kRows;
        for (int i = 0; i < kRows; ++i) {
            for (int c = 0; c < kColumns; ++c) {
                int row = i;
                int kind = 2;
                if (gameMode == MODE_RELAPSE) {
                    // The bottom stack grows from row 1, the top stack from row rows - 2.
                    if (i % 2 == 1) {
                        // For i = 1, 3, 5 the rows are 1, 2, 3; for i = 2, 4 they are kRows - 2
                        // and kRows - 3. Index 0 falls on the last row, which stays empty for the
                        // incoming line.
                        row = i / 2 + 1;
                    } else {
                        row = kRows - 1 - i / 2;
                        kind = 1;
                    }
                }
                // Row 0 is the incoming line, so it starts empty except in a puzzle, where it is
                // part of the layout.
                if (i < startRows && (gameMode == MODE_PUZZLE || i != 0)) {
                    const int code =
                        gameMode == MODE_PUZZLE ? host_.LoadPuzzleColor(i, c, puzzle) : getNextBlockType();
                    blocks[c][row] = code;
                    kinds[c][row] = kind;
                    BoardSprite& sprite = view_.block(c, row);
                    sprite.setFrame(code);
                    sprite.show(true);
                    if (animate) {
                        // The y coordinate grows downward, so the bottom stack rises from below
                        // and the top stack comes down from above.
                        const int dy = (kind == 2 ? lift : -lift) * blockSize_;
                        sprite.setPosition(cellX(c, row), cellY(row) + dy);
                        positionBlock(sprite, row, c, true, slideIn);
                    } else {
                        positionBlock(sprite, row, c, false, 0);
                    }
                } else if (gameMode == MODE_RELAPSE) {
                    if (i == 0) {
                        blocks[c][row] = BLOCK_EMPTY;
                        kinds[c][row] = 2;
                    }
                } else {
                    clearCell(c, i);
                }
            }
        }
        if (animate) frameCountdown = slideIn;
    }

    columnFirst = 0;
    columnEnd = kColumns;
    if (gameMode == MODE_STRATEGY) {
        for (int c = 0; c < kColumns; ++c) {
            blocks[c][0] = BLOCK_EMPTY;
            BoardSprite& sprite = view_.block(c, 0);
            sprite.setFrame(BLOCK_EMPTY);
            sprite.show(true);
        }
    }
    pendingPushes = 0;
}

// Tells whether a shape of this colour, pushed in from below at x, would touch none of its own
// colour. The grid is still as it was before the push, so the test works out which old cells will
// end up beside or above the shape.
bool Board::shapeColourFits(const int grid[kColumns][kRows], const Shape& shape, int x, int colour) {
    const int w = shape.width;
    const int* h = shape.heights;
    for (int column = x - 1; column <= x + w; ++column) {
        if (column < 0 || column >= kColumns) continue;
        int n;
        if (column == x - 1) {
            n = std::max(h[0], 1);
        } else if (column == x + w) {
            n = std::max(1, h[w - 1]);
        } else {
            const int j = column - x;
            // The cells over this column rise by h[j], and those level with a taller neighbour
            // touch it. For heights {3, 1}, the second column checks max(3 - 1, 1) = 2 old cells,
            // which rise to rows 1 and 2 beside the first. The minimum of 1 is the cell directly
            // above the shape.
            int touching = j < w - 1 ? h[j + 1] : 1;
            if (j > 0) touching = std::max(touching, h[j - 1]);
            n = std::max(touching - h[j], 1);
        }
        for (int r = 0; r < n && r < kRows; ++r) {
            if (grid[column][r] == colour) return false;
        }
    }
    return true;
}

// One bonus board: shapes pushed in from below until the cells are placed or a shape finds no place
// in its tries. Returns the cells placed.
int Board::bonusPlaceShapes(int cellsToPlace, int shapesInUse, int maxHeight, int colourCount,
                            int heights[]) {
    // The board starts full of one colour over a row of the next one. The shapes push this filler
    // up, and ResetGridBonus cuts it off above the tallest column, so shorter columns are topped
    // up with it.
    const int first = random_.getInt(colourCount - 1);
    for (int c = 0; c < kColumns; ++c) {
        heights[c] = 1;
        blocks[c][0] = (first + 1) % colourCount;
        for (int r = 1; r < kRows; ++r) blocks[c][r] = first;
    }
    int placed = 0;
    while (placed < cellsToPlace) {
        bool fitted = false;
        for (int attempt = 0; attempt < kShapeTries && !fitted; ++attempt) {
            const Shape& shape = g_shapeDefinitions[random_.getInt(shapesInUse - 1)];
            const int x = random_.getInt(kColumns - shape.width);
            const int colour = random_.getInt(colourCount - 1);
            bool fitsHeight = true;
            for (int j = 0; j < shape.width; ++j)
                fitsHeight &= heights[x + j] + shape.heights[j] <= maxHeight;
            if (!fitsHeight) continue;
            int chosen = -1;
            // Tries the colours in turn from a random one but leaves one out: with 4 colours and a
            // start at 2 it tests 2, 3 and 0.
            for (int t = 0; t < colourCount - 1 && chosen < 0; ++t) {
                if (shapeColourFits(blocks, shape, x, (colour + t) % colourCount))
                    chosen = (colour + t) % colourCount;
            }
            if (chosen < 0) continue;
            for (int j = 0; j < shape.width; ++j) {
                const int column = x + j;
                const int h = shape.heights[j];
                // Goes from the top down so that each cell is read before it is overwritten.
                for (int r = kRows - 1; r >= h; --r) blocks[column][r] = blocks[column][r - h];
                for (int r = 0; r < h; ++r) blocks[column][r] = chosen;
                heights[column] += h;
                placed += h;
            }
            fitted = true;
        }
        if (!fitted) break;
    }
    return placed;
}

// Builds up to kBonusBoardAttempts boards and takes the first that holds all its cells, or else
// the fullest. It also replaces the colours set by the level table.
void Board::ResetGridBonus(int difficulty, bool animate) {
    const BonusRow params = bonusRow(difficulty);
    colours = params.colours;
    int heights[kColumns];
    // A value of -1 at the end means that blocks already holds the finished board and nothing is
    // copied back. Even a board with 0 cells placed beats -1, so there is a fallback as soon as
    // one attempt falls short.
    int bestPlaced = -1;
    int bestBlocks[kColumns][kRows];
    int bestHeights[kColumns];
    for (int attempt = 0; attempt < kBonusBoardAttempts; ++attempt) {
        const int placed =
            bonusPlaceShapes(params.cells, params.shapes, params.maxHeight, params.colours, heights);
        if (placed >= params.cells) {
            bestPlaced = -1;
            break;
        }
        if (placed > bestPlaced) {
            bestPlaced = placed;
            std::memcpy(bestBlocks, blocks, sizeof blocks);
            std::memcpy(bestHeights, heights, sizeof heights);
        }
    }
    if (bestPlaced >= 0) {
        std::memcpy(blocks, bestBlocks, sizeof blocks);
        std::memcpy(heights, bestHeights, sizeof heights);
    }
    const int rowsUsed = *std::max_element(heights, heights + kColumns);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (r >= rowsUsed) {
                blocks[c][r] = BLOCK_EMPTY;
                continue;
            }
            BoardSprite& sprite = view_.block(c, r);
            sprite.setFrame(blocks[c][r]);
            sprite.show(true);
            if (animate) {
                // The whole board starts rowsUsed cells lower and rises one cell per step.
                sprite.setPosition(cellX(c, r), cellY(r) + rowsUsed * blockSize_);
                positionBlock(sprite, r, c, true, rowsUsed);
            } else {
                positionBlock(sprite, r, c, false, 0);
            }
        }
    }
    if (animate) frameCountdown = rowsUsed;
}
