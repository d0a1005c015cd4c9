// The frame function of each game mode, called once per render tick while a game is in play, and the
// slider mode's sliding rows.
#include <algorithm>
#include <cmath>

#include "game/board/Board.h"

namespace {

// Everything a sprite shows and how it moves, to hand from one sprite to another.
struct SpriteState {
    // Values are copied, so a snapshot outlives changes to the sprite it came from; rotateRow
    // overwrites that sprite before using the snapshot.
    int frame, x, y, destinationX, destinationY, steps;
    bool visible, highlighted, moving;

    explicit SpriteState(const BoardSprite& s)
        : frame(s.getFrame()),
          x(s.getX()),
          y(s.getY()),
          destinationX(s.getDestinationX()),
          destinationY(s.getDestinationY()),
          steps(s.getSteps()),
          visible(s.isVisible()),
          highlighted(s.isHighlighted()),
          moving(s.isMoving()) {}

    // Position and destination shift by the same dx, which keeps the remaining travel unchanged. A
    // resting sprite gets no destination, so no movement is started for it.
    void applyTo(BoardSprite& s, int dx) const {
        s.setFrame(frame);
        s.show(visible);
        s.highlight(highlighted);
        s.setPosition(x + dx, y);
        if (moving) s.setDestination(destinationX + dx, destinationY, steps);
    }
};

// The fractional part of the system generator's value spread over 1234567.
double directionDraw(SystemRandom& random) {
    // modf needs somewhere to put the whole part, which is dropped. A fraction of 0.25 gives
    // 308641.75 and so a draw of 0.75; draws stay below 1.
    double whole;
    return std::modf(random.fraction() * 1234567.0, &whole);
}

}  // namespace

// ---- Shared steps of the frames ----

bool Board::runHourglass() {
    // Uses up one tick per call. The meter is hidden only once the count falls below zero, so a
    // count of 0 on entry is the last call that does any work.
    if (!hourglassActive) return false;
    UpdatePauseMeter();
    if (--hourglassTicks < 0) ShowPauseMeter(false);
    return hourglassActive;
}

void Board::refreshHoverWhenSettled() {
    if (isSettled()) host_.refreshHoverHighlight();
}

// Without a valid move the next block comes in about half the time: speed 9 gives 4 ticks. Below 5
// the speed is used as it is. noMoves must be up to date before this runs.
void Board::reloadIncomingTimer() {
    incomingTimer = (noMoves && speed >= 5) ? speed >> 1 : speed;
}

// Decides the warning sound only. Unbreakable blocks are ignored here, while the overflow tests
// count them like any other block.
bool Board::topRowHoldsBreakable() const {
    for (int c = 0; c < kColumns; ++c) {
        const int code = blocks[c][kRows - 1];
        if (code != BLOCK_EMPTY && code != BLOCK_UNBREAKABLE) return true;
    }
    return false;
}

void Board::markOccupiedTopCells() {
    for (int c = 0; c < kColumns; ++c) {
        if (blocks[c][kRows - 1] != BLOCK_EMPTY) markCell(c, kRows - 1);
    }
}

// Works from the top down so that each cell is read before it is overwritten. The block in the top
// row is lost, so callers test that cell for overflow first.
void Board::pushColumnUp(int column) {
    for (int r = kRows - 1; r >= 1; --r) {
        blocks[column][r] = blocks[column][r - 1];
        kinds[column][r] = kinds[column][r - 1];
    }
    blocks[column][0] = BLOCK_EMPTY;
    for (int r = 0; r < kRows; ++r) showCell(column, r);
}

void Board::emptyPreviewRow() {
    for (int c = 0; c < kColumns; ++c) clearCell(c, 0);
}

// With every second column filled, even and odd columns take turns line by line.
void Board::setNextLineCursor() {
    // Reads where the finished line left the cursor, so it has to run before anything resets it.
    // Ending exactly on kColumns starts the next line at column 1; any other end starts it at 0.
    previewCursor = (fillStep == 1 && previewCursor == kColumns) ? 1 : 0;
}

// Relapse passes false because its push functions have already marked the blocked cells, which
// need not lie in the top row.
void Board::overflow(bool markTopCells) {
    gameState = STATE_OVERFLOW;
    sounds_.play(SOUND_OVERFLOW);
    host_.music(false);
    if (markTopCells) markOccupiedTopCells();
}

// The skip request is cleared first so that it ends one level and does not carry over into the
// next.
void Board::endLevel() {
    levelSkip = false;
    SetLevelParameters();
    LevelComplete();
}

// Returns true when the bonus level has used up the frame, which keeps incomingLineDue from
// bringing in lines. The level ends by an emptied board, by 15 seconds passing, or by a settled
// board without a valid move; the last two share the time-up ending.
bool Board::bonusLevelFrame() {
    if (!bonusLevel) return false;
    // The cap is applied while the value is still unsigned, so the conversion to int cannot
    // overflow. After 4 seconds the display shows 11.
    const int elapsed = static_cast<int>(std::min<unsigned long>(levelMilliseconds() / 1000, 1000000));
    view_.showLinesLeft(std::max(15 - elapsed, 0));
    bool timeUp = elapsed >= 15;
    if (!timeUp) {
        if (AllBlocksGone()) {
            SetLevelParameters();
            RelapseAllBlocks(true);
            frameCountdown = 40;
            gameState = STATE_LEVEL_END_DELAY;
        } else if (isSettled() && !isValidMove()) {
            // Judged only on a settled board, since blocks still moving can form new groups.
            timeUp = true;
        }
    }
    if (timeUp) {
        SetLevelParameters();
        view_.showBanner(BoardView::BANNER_TIME_UP);
        RelapseAllBlocks(true);
        sounds_.play(SOUND_BONUS_TIMED_OUT);
        frameCountdown = 140;
        gameState = STATE_LEVEL_END_DELAY;
    }
    refreshHoverWhenSettled();
    return true;
}

// ---- Classic and relapse ----

bool Board::incomingLineDue() {
    // Movement and the hourglass run even on frames that bring no line. The order below matters: a
    // bonus level or a holding hourglass returns before the timer is touched, so the wait resumes
    // where it stopped. After a true result the caller must reload the timer, or the next frame
    // would be due as well.
    updateMovement();
    runHourglass();
    if (bonusLevelFrame()) return false;
    if (hourglassHoldsLines()) {
        host_.refreshHoverHighlight();
        return false;
    }
    if (--incomingTimer > 0) {
        refreshHoverWhenSettled();
        return false;
    }
    return true;
}

// Each time the timer runs out, either one preview block is added or, with the preview complete,
// the whole line is pushed. The state is tested first, so outside play not even movement is
// updated.
void Board::traditionFrame() {
    if (gameState != STATE_PLAYING || !incomingLineDue()) return;
    if (!isPreviewComplete()) {
        if (addBlock()) sounds_.play(SOUND_PREVIEW_BLOCK);
        if (pushRequest > 0) advanceLine(0);
    } else if (!isSettled()) {
        // A complete line waits another full interval when blocks are still moving, because
        // pushing would shift cells under them.
        reloadIncomingTimer();
        return;
    } else {
        sounds_.play(SOUND_LINE_PUSHED);
        bool overflowed = false;
        // The last line only fills the preview row.
        if (linesLeft > 1) {
            for (int c = 0; c < kColumns; ++c) {
                // A column with no preview block stays where it is, so a full top cell there does
                // not overflow.
                if (blocks[c][0] == BLOCK_EMPTY) continue;
                if (blocks[c][kRows - 1] != BLOCK_EMPTY) overflowed = true;
                pushColumnUp(c);
            }
            host_.refreshHoverHighlight();
            emptyPreviewRow();
            // Has to follow the push, which may have created or broken groups; the timer reload at
            // the end uses the result.
            noMoves = !isValidMove();
        }
        setNextLineCursor();
        if (overflowed) {
            overflow(true);
        } else {
            if (topRowHoldsBreakable()) sounds_.play(SOUND_TOP_REACHED);
            // NextLine is left out after an overflow, and also when a skip is requested, because
            // the level ends either way.
            if (levelSkip || NextLine()) endLevel();
        }
    }
    reloadIncomingTimer();
    refreshHoverWhenSettled();
}

// ---- Relapse ----

bool Board::relapsePushBottom() {
    // Kind 2 marks the bottom stack. Going from high rows to low, each block moves into the cell
    // that the one above has just left. A blocked block stays put and blocks those packed beneath
    // it; only the highest blocked cell per column is marked.
    bool overflowed = false;
    for (int c = 0; c < kColumns; ++c) {
        bool marked = false;
        for (int r = kRows - 2; r >= 1; --r) {
            if (blocks[c][r - 1] == BLOCK_EMPTY || kinds[c][r - 1] != 2) continue;
            if (blocks[c][r] == BLOCK_EMPTY) {
                blocks[c][r] = blocks[c][r - 1];
                kinds[c][r] = 2;
                blocks[c][r - 1] = BLOCK_EMPTY;
            } else {
                overflowed = true;
                if (!marked) markCell(c, r);
                marked = true;
            }
        }
        // The preview cell is emptied even if its block could not move up, so that block is lost.
        // This happens only together with an overflow.
        blocks[c][0] = BLOCK_EMPTY;
        kinds[c][0] = 2;
        for (int r = 0; r < kRows; ++r) showCell(c, r);
    }
    // An odd cursor selects the top preview row, so the top gets the next block after a bottom
    // push.
    previewCursor = 1;
    bottomCount = 0;
    return overflowed;
}

// The top stack comes down into the playable rows only: a top-stack block in row 1 has reached the
// bottom, as a bottom-stack block in row rows - 2 has reached the top.
bool Board::relapsePushTop() {
    // Mirrors relapsePushBottom for kind 1: rows are taken from low to high, so each block drops
    // into a cell already vacated below it.
    bool overflowed = false;
    for (int c = 0; c < kColumns; ++c) {
        bool marked = false;
        for (int r = 1; r <= kRows - 2; ++r) {
            if (blocks[c][r + 1] == BLOCK_EMPTY || kinds[c][r + 1] != 1) continue;
            if (blocks[c][r] == BLOCK_EMPTY) {
                blocks[c][r] = blocks[c][r + 1];
                kinds[c][r] = 1;
                blocks[c][r + 1] = BLOCK_EMPTY;
            } else {
                overflowed = true;
                if (!marked) markCell(c, r);
                marked = true;
            }
        }
        blocks[c][kRows - 1] = BLOCK_EMPTY;
        kinds[c][kRows - 1] = 1;
        for (int r = 0; r < kRows; ++r) showCell(c, r);
    }
    // The cursor is left alone here. The block that completed the top row moved it on to an even
    // value, so the bottom row is next.
    topCount = 0;
    return overflowed;
}

// Looks for a bottom-stack block directly under a top-stack one. Both preview rows are left out,
// as their blocks are not in play yet.
bool Board::stacksTouch(int column) const {
    for (int r = 1; r + 1 <= kRows - 2; ++r) {
        if (blocks[column][r] != BLOCK_EMPTY && kinds[column][r] == 2 &&
            blocks[column][r + 1] != BLOCK_EMPTY && kinds[column][r + 1] == 1) {
            return true;
        }
    }
    return false;
}

void Board::fillRelapsePreviewCell() {
    // With 9 columns this is cursor 8. Counted from 0, the bottom row has 4 blocks by then, so the
    // top row starts about half a line later and the two rows do not fill up together.
    if (previewCursor == (kColumns & ~1)) bottomLinePushed = true;
    int column, row, kind;
    if (previewCursor % 2 == 1) {
        // The top preview row fills only once a bottom line has been pushed.
        if (!bottomLinePushed) {
            // The top row's turn is passed over silently, but it still costs a full timer
            // interval.
            ++previewCursor;
            return;
        }
        column = topCount++;
        row = kRows - 1;
        kind = 1;
    } else {
        column = bottomCount++;
        row = 0;
        kind = 2;
    }
    blocks[column][row] = getNextBlockType();
    kinds[column][row] = kind;
    BoardSprite& sprite = view_.block(column, row);
    sprite.setFrame(blocks[column][row]);
    sprite.show(true);
    ++previewCursor;
    sounds_.play(SOUND_PREVIEW_BLOCK);
}

// At most one stack is pushed per frame; if both preview rows are full, the top goes first and the
// bottom waits for the next time the timer runs out.
void Board::relapseFrame() {
    if (gameState != STATE_PLAYING || !incomingLineDue()) return;
    if (bottomCount >= kColumns || topCount >= kColumns) {
        if (!isSettled()) {
            reloadIncomingTimer();
            return;
        }
        sounds_.play(SOUND_LINE_PUSHED);
        const bool overflowed = topCount >= kColumns ? relapsePushTop() : relapsePushBottom();
        noMoves = !isValidMove();
        if (overflowed) {
            overflow(false);
        } else {
            host_.refreshHoverHighlight();
            for (int c = 0; c < kColumns; ++c) {
                // Plays once for each column where the stacks meet, as a warning that the next
                // push there can overflow.
                if (stacksTouch(c)) sounds_.play(SOUND_TOP_REACHED);
            }
            if (levelSkip || NextLine()) endLevel();
        }
    } else {
        fillRelapsePreviewCell();
        if (pushRequest > 0) advanceLine(pushSide);
    }
    reloadIncomingTimer();
    refreshHoverWhenSettled();
}

// ---- Strategy ----

void Board::fillStrategyPreview() {
    while (!isPreviewComplete()) addBlock();
    setNextLineCursor();
}

// Only the columns from columnFirst up to columnEnd move, but the preview row is emptied and
// refilled over the full width. The new line is in place before the overflow and level-end checks,
// so the preview does not stay empty between pushes.
void Board::strategyPush() {
    sounds_.play(SOUND_LINE_PUSHED);
    bool overflowed = false;
    for (int c = columnFirst; c < columnEnd; ++c) {
        if (blocks[c][0] == BLOCK_EMPTY) continue;
        if (blocks[c][kRows - 1] != BLOCK_EMPTY) overflowed = true;
        pushColumnUp(c);
    }
    host_.refreshHoverHighlight();
    for (int c = 0; c < kColumns; ++c) {
        blocks[c][0] = BLOCK_EMPTY;
        view_.block(c, 0).setFrame(BLOCK_EMPTY);
    }
    fillStrategyPreview();
    if (overflowed) {
        overflow(true);
    } else {
        if (topRowHoldsBreakable()) sounds_.play(SOUND_TOP_REACHED);
        if (levelSkip || NextLine()) endLevel();
    }
    // Sets the pace of a held push: strategyFrame counts these 8 ticks on settled frames only.
    incomingTimer = 8;
    if (pendingPushes > 0) --pendingPushes;
}

// Nothing is pushed until the board has settled. pushRequest is 1 for a fresh press and 2 once the
// press counts as held; pushes waiting in pendingPushes are served only while it is not above 1.
void Board::strategyFrame() {
    if (gameState != STATE_PLAYING) return;
    updateMovement();
    if (!isSettled()) return;
    host_.refreshHoverHighlight();
    // Strategy holds no incoming blocks back; the hourglass only runs out.
    runHourglass();
    if (pushRequest > 1) {
        // A held push cover pushes again each time the timer runs out, refused as its first push
        // is when the board has no room (that clears the request).
        if (--incomingTimer <= 0) {
            advanceLine(0);
            // Tested again because advanceLine may have cleared the request.
            if (pushRequest > 1) strategyPush();
        }
    } else if (pendingPushes > 0) {
        // Two neighbouring cells are tested because a line with every second column filled leaves
        // one of them empty. If both are empty there is no line to push, so the pending push is
        // spent on filling the preview.
        if (blocks[columnFirst][0] == BLOCK_EMPTY && blocks[columnFirst + 1][0] == BLOCK_EMPTY) {
            --pendingPushes;
            fillStrategyPreview();
        } else {
            strategyPush();
        }
    } else if (pushRequest == 1 && --incomingTimer <= 0) {
        // The cover is still held once its push has settled and the timer has run out.
        pushRequest = 2;
    }
}

// ---- Slider ----

void Board::slideRowsUp() {
    // Direction and offset travel with the row, so a row goes on sliding the same way one place
    // higher. Going from the top down keeps each source row intact until it is copied.
    for (int r = kRows - 1; r >= 1; --r) {
        rowDirection[r] = rowDirection[r - 1];
        rowOffset[r] = rowOffset[r - 1];
        for (int c = 0; c < kColumns; ++c) {
            blocks[c][r] = blocks[c][r - 1];
            kinds[c][r] = kinds[c][r - 1];
            // The sprite keeps the horizontal place and movement of the block it now shows.
            BoardSprite& sprite = view_.block(c, r);
            sprite.setFrame(blocks[c][r]);
            sprite.show(blocks[c][r] != BLOCK_EMPTY);
            // Screen y grows downwards, hence the negative shift of one block for a row moving up.
            copyMotion(view_.block(c, r - 1), sprite, 0, -blockSize_);
        }
    }
    emptyPreviewRow();
}

// Rows slide before blocks are moved and lines pushed, and sliding goes on while the hourglass
// holds lines back. The edge sprites are placed again at the end because the rows have shifted
// since the first call.
void Board::sliderFrame() {
    if (gameState != STATE_PLAYING) return;
    PositionSliderBlocks();
    UpdateNormalSliderGrid();
    updateMovement();
    runHourglass();
    if (!hourglassHoldsLines() && --incomingTimer <= 0) {
        if (!isPreviewComplete()) {
            if (addBlock()) sounds_.play(SOUND_PREVIEW_BLOCK);
            if (pushRequest > 0) advanceLine(0);
            reloadIncomingTimer();
        } else if (!isSettled()) {
            reloadIncomingTimer();
        } else {
            sounds_.play(SOUND_LINE_PUSHED);
            bool overflowed = false;
            if (linesLeft > 1) {
                // Every column moves up, so any block in the top row is pushed out.
                overflowed = topRowOccupied();
                slideRowsUp();
                host_.refreshHoverHighlight();
                noMoves = !isValidMove();
                // slideRowsUp has moved the pushed line's direction into row 1, so row 0 can now
                // get the direction of the line that fills next.
                SetNewRowDirection();
                SetNewRowSliding();
            }
            previewCursor = 0;
            if (overflowed) {
                // Sliding sprites are stopped before the state changes, since this function
                // returns early in other states and would no longer steer them.
                stopAllBlocks();
                overflow(true);
            } else {
                if (topRowHoldsBreakable()) sounds_.play(SOUND_TOP_REACHED);
                if (levelSkip || NextLine()) {
                    stopAllBlocks();
                    endLevel();
                }
            }
            reloadIncomingTimer();
        }
    }
    if (gameMode == MODE_SLIDER) PositionSliderBlocks();
    host_.refreshHoverHighlight();
}

// The chance of turning grows with each row that keeps its direction: 0.5, 0.75, then 1, which
// beats any draw. Starting from 0.5, at most two rows in succession repeat the direction before
// it.
void Board::SetNewRowDirection() {
    const double x = directionDraw(systemRandom_);
    rowDirection[0] = directionChance > x ? 1 - rowDirection[1] : rowDirection[1];
    if (rowDirection[0] != rowDirection[1]) {
        directionChance = 0.5;
    } else {
        directionChance += 0.25;
    }
}

// A missed draw gives direction 0, not the previous row's direction. After a row with direction 1
// both branches therefore give 0, so two neighbouring rows are not both 1. The chance carries over
// into SetNewRowDirection.
void Board::RandomizeSliderDirections() {
    for (int r = 0; r < kRows; ++r) {
        const double x = directionDraw(systemRandom_);
        if (directionChance > x) {
            rowDirection[r] = r == 0 ? 1 : 1 - rowDirection[r - 1];
        } else {
            rowDirection[r] = 0;
        }
        if (r > 0) {
            if (rowDirection[r] != rowDirection[r - 1]) {
                directionChance = 0.5;
            } else {
                directionChance += 0.2;
            }
        }
    }
}

// Only the sprites move; the cells keep their columns until rotateRow shifts them.
void Board::shiftRowSprites(int row, int dx) {
    for (int c = 0; c < kColumns; ++c) {
        BoardSprite& sprite = view_.block(c, row);
        copyMotion(sprite, sprite, dx, 0);
    }
}

// Moves a row's cells by one column as a ring. Marks go along so that they stay with their blocks.
// Each sprite takes over its neighbour's place on screen as well as its frame, so nothing appears
// to jump.
void Board::rotateRow(int row, bool left) {
    const int width = kColumns * blockSize_;
    const int from = left ? 0 : kColumns - 1;
    const int step = left ? 1 : -1;
    const int code = blocks[from][row];
    const int mark = marks[from][row];
    // Saved before the loop, whose first step overwrites this end of the row.
    const SpriteState wrapping(view_.block(from, row));
    for (int c = from; c != kColumns - 1 - from; c += step) {
        blocks[c][row] = blocks[c + step][row];
        marks[c][row] = marks[c + step][row];
        SpriteState(view_.block(c + step, row)).applyTo(view_.block(c, row), 0);
    }
    const int to = kColumns - 1 - from;
    blocks[to][row] = code;
    marks[to][row] = mark;
    // The wrapping block comes in one board width away, on the other side.
    wrapping.applyTo(view_.block(to, row), left ? width : -width);
}

// Direction 0 slides a row left and 1 slides it right, one pixel per frame. The preview row stays
// still, and all rows wait while columns are closing up.
void Board::UpdateNormalSliderGrid() {
    if (columnsShifting) return;
    const int half = blockSize_ / 2;
    for (int r = 1; r < kRows; ++r) {
        const int dx = rowDirection[r] == 0 ? -1 : 1;
        rowOffset[r] += dx;
        shiftRowSprites(r, dx);
        // Past half a block the cells are renumbered to match the screen. With blocks of 32
        // pixels, an offset of -17 becomes 15 and the row turns left by one column; the picture is
        // the same, and the offset stays within half a block of zero.
        if (rowOffset[r] < -half) {
            rowOffset[r] += blockSize_;
            rotateRow(r, true);
        } else if (rowOffset[r] > half) {
            rowOffset[r] -= blockSize_;
            rotateRow(r, false);
        }
    }
    gravityMoving = true;
}

// Lines the newly pushed row up with the nearest row above that slides the same way, so both move
// in step from then on. Only x is changed, leaving any vertical movement's y alone. If no row
// matches, row 1 keeps the offset it came up with.
void Board::SetNewRowSliding() {
    if (rowDirection[1] == rowDirection[2]) {
        rowOffset[1] = rowOffset[2];
        const int x0 = view_.block(0, 2).getX();
        for (int c = 0; c < kColumns; ++c) {
            BoardSprite& sprite = view_.block(c, 1);
            sprite.setPosition(c * blockSize_ + x0, sprite.getY());
        }
        return;
    }
    for (int r = 3; r < kRows; ++r) {
        if (rowDirection[r] != rowDirection[1]) continue;
        rowOffset[1] = rowOffset[r];
        for (int c = 0; c < kColumns; ++c) {
            BoardSprite& sprite = view_.block(c, 1);
            sprite.setPosition(view_.block(c, r).getX(), sprite.getY());
        }
        return;
    }
}

// A shifted row leaves a gap at one side, filled by a copy of the block from the far end. At
// offset 5 with blocks of 32 pixels, the last block is shown again at x = -27, with 5 pixels in
// view.
void Board::PositionSliderBlocks() {
    const int width = kColumns * blockSize_;
    for (int r = 1; r < kRows; ++r) {
        const bool showsLast = rowOffset[r] >= 0;
        const BoardSprite& source = view_.block(showsLast ? kColumns - 1 : 0, r);
        BoardSprite& edge = view_.edge(r);
        copyMotion(const_cast<BoardSprite&>(source), edge, showsLast ? -width : width, 0);
        edge.setFrame(source.getFrame());
        edge.show(source.isVisible());
    }
}

// Floods the group recursively. A cell is marked before its neighbours are visited and marked
// cells are skipped, which ends the recursion. Rows are rings, so the first and last columns are
// neighbours; wrap handles one step beyond either end.
int Board::SliderBricksMarkToRemove(int column, int row, int code) {
    const auto wrap = [](int c) { return c < 0 ? kColumns - 1 : (c >= kColumns ? 0 : c); };
    column = wrap(column);
    markCell(column, row);
    const auto visit = [&](int c, int r) {
        c = wrap(c);
        if (!marks[c][r] && matchesGroup(c, r, code)) SliderBricksMarkToRemove(c, r, code);
    };
    visit(column - 1, row);
    visit(column + 1, row);
    if (row < kRows - 1) {
        visit(column, row + 1);
        const int d = rowOffset[row + 1] - rowOffset[row];
        // Rows rarely line up, so a block can also touch a diagonal neighbour. If the row above is
        // 10 pixels further right, its block one column to the left overlaps this one by 10
        // pixels. Overlaps under 8 pixels do not count.
        if (d >= 8) visit(column - 1, row + 1);
        if (d <= -8) visit(column + 1, row + 1);
    }
    // Stops at row 1 so that the preview row does not join a group.
    if (row >= 2) {
        visit(column, row - 1);
        const int d = rowOffset[row - 1] - rowOffset[row];
        if (d >= 8) visit(column - 1, row - 1);
        if (d <= -8) visit(column + 1, row - 1);
    }
    return 1;
}

// ---- Continuous ----

void Board::continuousFrame() {
    if (gameState != STATE_PLAYING) return;
    updateMovement();
    runHourglass();
    if (hourglassHoldsLines()) {
        refreshHoverWhenSettled();
        return;
    }
    if (--incomingTimer <= 0) {
        // Taken before the push, so a line may fill the top row; only the next complete line then
        // overflows, and it does so even if the occupied column would not have moved.
        const bool topOccupied = topRowOccupied();
        if (!isPreviewComplete()) {
            if (addBlock()) sounds_.play(topOccupied ? SOUND_TOP_REACHED : SOUND_PREVIEW_BLOCK);
            if (pushRequest > 0) advanceLine(0);
        } else if (isSettled()) {
            if (topOccupied) {
                overflow(true);
            } else {
                sounds_.play(SOUND_LINE_PUSHED);
                for (int c = 0; c < kColumns; ++c) {
                    if (blocks[c][0] != BLOCK_EMPTY) pushColumnUp(c);
                }
                host_.refreshHoverHighlight();
                emptyPreviewRow();
                previewCursor = 0;
                ++linesLeft;
                // The colour thresholds sit inside this test, so they work only as multiples of
                // 50. Speed drops by one tick per level and stops at 1, which keeps the timer
                // interval positive.
                if (linesLeft % 50 == 0) {
                    ++level;
                    sounds_.play(SOUND_LEVEL);
                    view_.showLevel(level);
                    if (linesLeft == 300) colours = 4;
                    if (linesLeft == 1500) colours = 5;
                    speed = std::max(speed - 1, 1);
                }
                view_.showLinesLeft(linesLeft);
            }
        }
        reloadIncomingTimer();
    }
    refreshHoverWhenSettled();
}

// ---- Countdown ----

void Board::speedFrame() {
    if (gameState != STATE_PLAYING) return;
    updateMovement();
    const unsigned long elapsed = levelMilliseconds() / 1000;
    // The comparison comes before the cast, so a very long elapsed time gives 0 instead of a
    // negative number.
    const int secondsLeft = elapsed >= 120 ? 0 : 120 - static_cast<int>(elapsed);
    // Comparing with the shown value limits the redraw and the tick sound to once per second,
    // although this runs every frame.
    if (secondsLeft != view_.getShownLinesLeft()) {
        view_.showLinesLeft(secondsLeft);
        // A tick for each of the last ten seconds; time up has its own sound.
        if (secondsLeft >= 1 && secondsLeft <= 10) sounds_.play(SOUND_SPEED_UP);
    }
    // Above 119 whole seconds is the moment secondsLeft reaches 0. The test comes before the
    // hourglass, so held lines do not keep the level open.
    if (levelSkip || elapsed > 119) {
        endLevel();
        return;
    }
    runHourglass();
    if (hourglassHoldsLines()) {
        refreshHoverWhenSettled();
        return;
    }
    if (--incomingTimer <= 0) {
        // Any block in the top row stops new blocks: the countdown never overflows.
        if (!topRowOccupied()) {
            if (!isPreviewComplete()) {
                if (addBlock()) sounds_.play(SOUND_PREVIEW_BLOCK);
                if (pushRequest > 0) advanceLine(0);
            } else if (isSettled()) {
                sounds_.play(SOUND_LINE_PUSHED);
                for (int c = 0; c < kColumns; ++c) {
                    if (blocks[c][0] != BLOCK_EMPTY) pushColumnUp(c);
                }
                host_.refreshHoverHighlight();
                emptyPreviewRow();
                noMoves = !isValidMove();
                previewCursor = 0;
                // Counts pushed lines, while the display that other modes use for this number
                // shows the seconds.
                ++linesLeft;
                // Checked only when a line is pushed, so the change comes with the first push at
                // 45 seconds or less.
                if (secondsLeft < 46) colours = 4;
            }
        }
        reloadIncomingTimer();
    }
    refreshHoverWhenSettled();
}
