// Removal of the marked cells, the line countdown, the mode switch of mixed challenges, the level's
// end with its trophies, and the hourglass pause.
#include "game/board/Board.h"

namespace {

// Trophy ids of the level's end.
constexpr int kTrophyNoSpecial = 14;
constexpr int kTrophyAccuracy75 = 15;
constexpr int kTrophyAccuracy100 = 16;
constexpr int kTrophyFullBoard = 12;
constexpr int kTrophyNeverThree = 20;
constexpr int kTrophyAccuracy90 = 22;

}  // namespace

// Empties the cells whose mark is above 0 and clears the marks, so a second call finds nothing to
// do. The effects come before the clearing because they need the old code.
void Board::RemoveBlocks(bool special) {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (marks[c][r] <= 0) continue;
            const int code = blocks[c][r];
            if (code != BLOCK_EMPTY) {
                if (special && code == BLOCK_TOUGH) {
                    if (questFlag && !hintPlaying) host_.showToughBlockCoin(r, c);
                    if (effectsOn) view_.radialBurst(c, r, BLOCK_TOUGH);
                } else if (special && effectsOn) {
                    view_.burst(c, r, code, 10, 0, 10);
                } else {
                    view_.pop(c, r, code);
                }
            }
            view_.block(c, r).show(false);
            blocks[c][r] = BLOCK_EMPTY;
            marks[c][r] = 0;
        }
    }
}

// Returns true when the level's lines are used up. Continuous and countdown play have no line goal
// here, so they return true at once and leave linesLeft alone.
bool Board::NextLine() {
    if (gameMode == MODE_CONTINUOUS || gameMode == MODE_COUNTDOWN) return true;
    --linesLeft;
    if (linesLeft <= 0) {
        view_.showLinesLeft(0);
        return true;
    }
    // A lower speed means a shorter wait, as SetLevelParameters puts speed in incomingTimer. With
    // linesBetweenSpeedUps at 20 and a start of 30 lines, the first step comes at 9 left (30 - 9 =
    // 21). In this branch the step from 2 to 1 needs level 13 and fewer than 40 lines left.
    if (linesAtLastSpeedUp - linesLeft > linesBetweenSpeedUps &&
        (speed > 2 || (linesLeft < 40 && level >= 13 && speed == 2))) {
        --speed;
        linesAtLastSpeedUp = linesLeft;
    } else if (linesLeft <= 3 && linesAtLastSpeedUp > 0 && speed >= 2) {
        // The late speed-up, once per level.
        sounds_.play(SOUND_SPEED_UP);
        --speed;
        // Zero shuts both branches for the rest of the level: 0 - linesLeft is negative, and this
        // branch needs a value above 0.
        linesAtLastSpeedUp = 0;
    }
    if (questFlag) {
        const int goal = challenge.lines == -1 ? 1 : challenge.lines;
        if (challenge.nodeType == kMixedChallenge) {
            // With a goal of 120 lines, t is 10 and the mode changes after each 10 lines used, up
            // to 110. Small goals can collide: a goal of 6 gives 1 for both goal / 6 and goal / 4,
            // and the break lets the earlier entry, relapse, win.
            const int used = goal - linesLeft;
            const int t = goal / 12;
            const struct {
                int used;
                int mode;
            } switches[] = {
                {t, MODE_SLIDER},        {goal / 6, MODE_RELAPSE}, {goal / 4, MODE_CLASSIC},
                {goal / 3, MODE_SLIDER}, {5 * t, MODE_RELAPSE},    {goal / 2, MODE_CLASSIC},
                {7 * t, MODE_SLIDER},    {8 * t, MODE_RELAPSE},    {9 * t, MODE_CLASSIC},
                {10 * t, MODE_SLIDER},   {11 * t, MODE_RELAPSE},
            };
            for (const auto& s : switches) {
                if (s.used != used) continue;
                ChangeMode(s.mode);
                if (s.mode == MODE_CLASSIC) {
                    odds.colourBomb = odds.colourBomb * 3 / 4;
                    ++colours;
                    speed = challenge.speed == -1 ? 4 : challenge.speed;
                }
                break;
            }
        } else if (colours < challenge.colours && goal > linesLeft + 30) {
            // SetLevelParameters starts a long challenge one colour short, and this gives it back.
            // With 60 lines and 5 colours, play starts with 4 and the fifth comes at 29 left, as
            // 60 > 59.
            ++colours;
        }
    }
    view_.showLinesLeft(linesLeft);
    return false;
}

void Board::ChangeMode(int mode) {
    view_.enablePushCover(true, mode == MODE_RELAPSE);
    view_.enablePushCover(false, mode != MODE_PUZZLE);
    HideSliderBlocks();
    for (int r = 1; r < kRows; ++r) {
        rowOffset[r] = 0;
        for (int c = 0; c < kColumns; ++c) positionBlock(view_.block(c, r), r, c, true, 2);
    }
    if (mode != MODE_RELAPSE) {
        // Kind 1 left over from relapse could make columnWalkCanMove refuse to close columns, so
        // the cells above row 0 become kind 2.
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 1; r < kRows; ++r) kinds[c][r] = 2;
        }
        if (mode == MODE_SLIDER) {
            RandomizeSliderDirections();
            previewCursor = 0;
            PositionSliderBlocks();
        } else if (mode == MODE_CLASSIC) {
            previewCursor = 0;
        }
    } else {
        // Relapse uses the last row for the top stack's incoming line, so blocks standing there
        // are removed first.
        for (int c = 0; c < kColumns; ++c) markCell(c, kRows - 1);
        RemoveBlocks(true);
        bottomCount = topCount = 0;
        bottomLinePushed = false;
    }
    sounds_.play(SOUND_LEVEL);
    gameMode = mode;
    host_.showModeTitle(questFlag);
    // Makes updateMovement run a settling pass under the new mode's gravity.
    gravityMoving = true;
}

bool Board::boardIsFull() const {
    if (gameMode != MODE_RELAPSE) return topRowOccupied();
    const auto holds = [this](int c, int r, int kind) {
        return c >= 0 && c < kColumns && blocks[c][r] != BLOCK_EMPTY && kinds[c][r] == kind;
    };
    for (int c = 0; c < kColumns; ++c) {
        // Relapse is full when the bottom stack (kind 2) reaches row kRows - 2, the top stack
        // (kind 1) reaches row 1, or the two touch side by side or one above the other.
        if (holds(c, kRows - 2, 2) || holds(c, 1, 1)) return true;
        for (int r = 1; r <= kRows - 2; ++r) {
            if (!holds(c, r, 2)) continue;
            if (holds(c - 1, r, 1) || holds(c + 1, r, 1) || (r + 1 < kRows && holds(c, r + 1, 1)))
                return true;
        }
    }
    return false;
}

void Board::LevelComplete() {
    view_.resetBoardShake();
    gameState = STATE_LEVEL_CLEAR_BONUS;
    fillRow = kRows - 1;
    fillColumn = 0;
    bonusRowEmpty = true;
    ShowPauseMeter(false);
    host_.music(false);
    if (gameMode == MODE_COUNTDOWN) {
        view_.showBanner(BoardView::BANNER_TIME_UP);
    } else {
        view_.showBanner(BoardView::BANNER_LEVEL_COMPLETE);
        host_.music(true);
    }
    if (questFlag && stats.presses > 0) {
        const bool puzzle = isPuzzleMode();
        if (gameMode != MODE_STRATEGY && !puzzle) {
            // Accuracy (presses - misses) / presses, compared exactly.
            const int64_t hits = stats.presses - stats.misses;
            const int64_t presses = stats.presses;
            // At most one accuracy trophy is given. With 40 presses, 4 misses give 360 >= 360 and
            // the 90 trophy; 10 misses give 120 >= 120 and the 75 one.
            if (hits == presses) {
                host_.awardTrophy(kTrophyAccuracy100);
            } else if (hits * 10 >= presses * 9) {
                host_.awardTrophy(kTrophyAccuracy90);
            } else if (hits * 4 >= presses * 3) {
                host_.awardTrophy(kTrophyAccuracy75);
            }
        }
        if (!puzzle) {
            if (!specialUsed) host_.awardTrophy(kTrophyNoSpecial);
            if (boardIsFull()) host_.awardTrophy(kTrophyFullBoard);
            if (!exactlyThree) host_.awardTrophy(kTrophyNeverThree);
        }
    }
    sounds_.play(SOUND_LEVEL);
}

// ---- The hourglass pause ----

void Board::StartHourglassPowerup() {
    sounds_.loop(SOUND_HOURGLASS);
    hourglassActive = true;
    // A push due this frame waits for the pause.
    if (incomingTimer == 1) incomingTimer = 2;
    ShowPauseMeter(true);
    hourglassTicks = kHourglassFrames;
}

// Hiding the meter also ends the pause; showing it starts nothing, so StartHourglassPowerup sets
// the ticks itself.
void Board::ShowPauseMeter(bool show) {
    if (!show) {
        hourglassTicks = 0;
        hourglassActive = false;
        sounds_.stop(SOUND_HOURGLASS);
    }
    view_.showPauseMeter(show);
}

void Board::UpdatePauseMeter() {
    view_.updatePauseMeter(hourglassTicks);
}
