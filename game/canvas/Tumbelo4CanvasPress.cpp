// The board press: what a mouse press means in the game once the dialogs and buttons have had it:
// closing the mini menu, skipping the rewards, resuming, pushing a line, using a power-up from the
// tray or the countdown's stack, or clicking the board, with the level's click statistics, the
// trophies of big groups and the bonus for an emptied board.

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/Map.h"
#include "toolkit/Event.h"

namespace {

// Turns a mouse press into a change of the board. OnMouseDown lets the base class handle the press
// first, deals with the mini menu and the states outside play, then hands the point to boardPress,
// stackPress or trayPress. Each of these marks blocks on the board and fills a Press with what was
// hit. removePressed then counts the marks, decides between a miss and a removal, scores it and
// looks for an emptied board. All of it runs under the canvas lock taken in OnMouseDown, and the
// marks must be set before removePressed counts them.
constexpr int kQuickClickMs = 499;
constexpr int kBoardShakeFrames = 20;
constexpr int kAllGoneSeconds = 2;

// Trophies of one press in a quest game.
constexpr int kTrophyOver34 = 10;
constexpr int kTrophyOver49 = 11;
constexpr int kTrophyOver99 = 23;
constexpr int kTrophyBoardEmptied = 21;

// The colour bombs the countdown mode gives for a group larger than this, by colours in play.
int countdownBombThreshold(int colours) {
    // The threshold itself earns nothing, as the caller tests for more than it: with four colours
    // a group of 14 gives no bomb and one of 15 does.
    switch (colours) {
        case 3:
            return 24;
        case 4:
            return 14;
        case 5:
            return 10;
        default:
            return 8;
    }
}

}  // namespace

// The result tells the caller whether the press still counts as taken with its action. Presses
// that the board consumes, including misses and line pushes, return false even when the base class
// reported a hit.
bool Tumbelo4Canvas::OnMouseDown(window::Event* e, lang::Object*& hit, lang::String& action) {
    lang::Lock lock(*this, true);
    const bool taken = GameCanvas2::OnMouseDown(e, hit, action);
    const int x = e->x, y = e->y;

    auto* miniMenu = bound<sprite::Sprite>("mapminimenudlg");
    if (miniMenu && miniMenu->visible()) {
        auto* menuButton = bound<sprite::Sprite>("buttonminimenu");
        // A press on the panel or on the button that opens it leaves the menu open and goes on to
        // the state switch. Any other press is spent on closing it, so it cannot also hit the map
        // beneath.
        if (!miniMenu->hittestImage(x, y) && !(menuButton && menuButton->hittestImage(x, y))) {
            miniMenu->show(false);
            if (areaMap) areaMap->ShowBlackDrop(false);
            return taken;
        }
    }
    switch (board.gameState) {
        case STATE_REWARDS: {
            auto* next = bound<sprite::Sprite>("buttonrewardscontinue");
            // While the continue button is still hidden, the press brings out all the rewards at
            // once; once it is visible, the press is left to what the base class found.
            if (!next || !next->visible()) ShowAllChallengeEndRewards();
            return taken;
        }
        case STATE_PAUSED:
            // An open dialog or a button with an action of its own keeps the press. Otherwise a
            // press anywhere is reported as "bresume", even if the base class took nothing.
            if (ADialogIsOpen() || (taken && !action.isEmpty())) return taken;
            action = "bresume";
            return true;
        case STATE_PLAYING:
            break;
        default:
            return taken;
    }

    if (taken && (action.equalsIgnoreCase("bcover") || action.equalsIgnoreCase("bcovertop"))) {
        const bool top = action.equalsIgnoreCase("bcovertop");
        // The side is 1 for the top cover and 0 for the other one, and the same number goes to the
        // request and to advanceLine. Returning false keeps the cover's action from being passed
        // on as well.
        board.pushRequest = 1;
        board.pushSide = top ? 1 : 0;
        board.advanceLine(top ? 1 : 0);
        return false;
    }

    Press press;
    // While a hint plays, the board does not take presses; they fall through to the stack or tray
    // test, which usually finds nothing at that point.
    if (boardFrame && boardFrame->hittest(x, y) && !board.hintPlaying) {
        if (!boardPress(x, y, press)) return false;
    } else if (!board.questFlag || board.gameMode == MODE_COUNTDOWN) {
        if (!stackPress(x, y, press)) return taken;
    } else {
        if (!trayPress(x, y, press)) return taken;
    }
    return removePressed(e, press) ? taken : false;
}

// Returns false only when the press found nothing. That return comes before the carried power-up
// is spent, so a press on an empty place costs a miss but leaves the power-up in hand.
bool Tumbelo4Canvas::boardPress(int x, int y, Press& press) {
    press.onBoard = true;
    ++board.stats.presses;
    // The cell the board's marking acted on: in the slider mode only the board knows it.
    Board::Cell cell;
    press.code = board.HighlightBlocksAt(x, y, placeablePowerup, &cell);
    if (press.code == BLOCK_EMPTY) {
        countMiss();
        return false;
    }
    // The column stays negative when the board names no cell, so every use of the cell as an index
    // below is guarded by this flag.
    const bool inBoard = cell.column >= 0;
    if (inBoard) press.kind = board.kinds[cell.column][cell.row];
    const int t = press.code;
    if (t == BLOCK_SCRAMBLE) {
        // The scramble block marks its own cell so that it is removed along with whatever the
        // scramble marks.
        if (inBoard) board.marks[cell.column][cell.row] = 1;
        board.ScrambleBoard();
        press.special = true;
    } else if (t == BLOCK_SUPER_BOMB) {
        if (board.effectsOn && inBoard) boardMirror.burst(cell.column, cell.row, 5, 100, 0, 10);
        press.special = true;
    } else if (isColourBomb(t)) {
        press.special = true;
    } else if (t == BLOCK_GRAVITY_BOMB) {
        // This bomb works in one mode only and sets fired instead of special. It therefore has to
        // set specialUsed itself, and fired keeps removePressed from counting a miss when fewer
        // than three blocks are marked.
        if (board.gameMode == MODE_RELAPSE && inBoard) {
            board.blocks[cell.column][cell.row] = BLOCK_EMPTY;
            board.marks[cell.column][cell.row] = 1;
            boardMirror.block(cell.column, cell.row).show(false);
            board.GravityBombDestroy(press.kind);
            board.specialUsed = true;
            playAudio(SOUND_EXPLOSION);
            press.fired = true;
        }
    } else if (t == BLOCK_ROW_BLASTER || t == BLOCK_ROW_COLUMN_BLASTER) {
        // The board's marking took the row, and the column for the row-and-column blaster.
        playAudio(SOUND_BLASTER);
        press.special = true;
    } else if (t == BLOCK_HOURGLASS) {
        board.StartHourglassPowerup();
        press.special = true;
    }
    if (press.special) board.specialUsed = true;
    if (placeablePowerup != BLOCK_EMPTY) {
        // The count drops here, on placing, and not when the power-up was picked from the tray.
        // The code must be passed on before the field is cleared.
        DecrementItemCountPlaceablePowerup(placeablePowerup);
        placeablePowerup = BLOCK_EMPTY;
        if (placeablePowerupSprite) placeablePowerupSprite->show(false);
    }
    return true;
}

// The first bomb under the point decides. True means a power-up was used and removePressed should
// run; false leaves the press as the base class reported it.
bool Tumbelo4Canvas::stackPress(int x, int y, Press& press) {
    for (int place = 0; place < kStackPlaces; ++place) {
        auto* bomb = static_cast<BlockSprite*>(powerupStack.get(place));
        if (!bomb || !bomb->hittest(x, y)) continue;
        const int code = bomb->getType();
        if (code == BLOCK_HOURGLASS) {
            board.specialUsed = true;
            board.StartHourglassPowerup();
            // Used up like any power-up: it leaves the stack.
            removeTrayPowerup(place);
        } else if (isColourBomb(code)) {
            board.specialUsed = true;
            // The colour is the code's distance from BLOCK_COLOUR_BOMB. The two -1 values stand in
            // for a cell, since a bomb used from the stack has no place on the board.
            board.ColorBombToRemove(code - BLOCK_COLOUR_BOMB, -1, -1);
            removeTrayPowerup(place);
            press.special = true;
        } else {
            return false;
        }
        return true;
    }
    return false;
}

bool Tumbelo4Canvas::trayPress(int x, int y, Press& press) {
    // With a power-up in hand, a press off the board puts it down again without spending it, and
    // does not pick up another one in the same press.
    if (placeablePowerup != BLOCK_EMPTY) {
        dropPlaceablePowerup();
        return false;
    }
    for (int slot = 0; slot < kTraySlots; ++slot) {
        auto* sprite = static_cast<sprite::AnimateSprite*>(tray.get(slot));
        if (!sprite || !sprite->hittest(x, y)) continue;
        board.specialUsed = true;
        // The frame a slot shows doubles as the code of its power-up, so changing the frame also
        // changes what a press on the slot does.
        const int f = sprite->getFrame();
        if (isColourBomb(f)) {
            board.ColorBombToRemove(f - BLOCK_COLOUR_BOMB, -1, -1);
            DecrementItemCount(slot);
            press.special = true;
        } else if (f == BLOCK_HOURGLASS) {
            board.StartHourglassPowerup();
            DecrementItemCount(slot);
        } else if (f == BLOCK_SUPER_BOMB || f == BLOCK_ROW_BLASTER || f == BLOCK_ROW_COLUMN_BLASTER) {
            ActivatePlaceablePowerup(f);
            // The last one shows as gone at once; the count drops when it is placed.
            if (userData && userData->itemCounts[itemOfTrayCode(f)] == 1)
                sprite->setFrame(emptyFrameOfSlot(slot));
        } else if (f == BLOCK_PUZZLE_HINT) {
            // A hint run already playing would skip a step and spend a second hint.
            if (!board.hintPlaying) {
                ShowNextPuzzleHint();
                DecrementItemCount(slot);
            }
        } else if (f == BLOCK_SCRAMBLE) {
            board.ScrambleBoard();
            DecrementItemCount(slot);
            press.special = true;
            // Only here does the tray fill in the code: removePressed needs it to play the
            // scramble sound and to leave pendingPushes alone.
            press.code = BLOCK_SCRAMBLE;
        }
        return true;
    }
    return false;
}

void Tumbelo4Canvas::countMiss() {
    ++board.stats.misses;
    // Clearing the time breaks the run of quick presses, because the next removal is then measured
    // from zero.
    board.stats.lastPressTime = 0;
    playAudio(SOUND_MISS);
}

void Tumbelo4Canvas::awardPressTrophy(int id) {
    awardTrophy(id);
    ShowTrophyWin(id);
}

// Returns true when blocks were removed. Without a special power-up a group needs at least three
// marked blocks; a special one goes through with any count, even zero.
bool Tumbelo4Canvas::removePressed(window::Event* e, const Press& press) {
    const int n = board.CountRemovableBlocks();
    const bool scramble = press.code == BLOCK_SCRAMBLE;
    if (n == 3) board.exactlyThree = true;
    if (!press.special && board.questFlag && board.gameMode != MODE_PUZZLE) {
        // Tested from the largest down, so a press wins one of these trophies at most: 35 to 49
        // blocks give the first, 50 to 99 the second, 100 or more the third.
        if (n > 99) {
            awardPressTrophy(kTrophyOver99);
        } else if (n > 49) {
            awardPressTrophy(kTrophyOver49);
        } else if (n > 34) {
            awardPressTrophy(kTrophyOver34);
        }
    }
    if (!press.special && n <= 2) {
        // Only a press on the board that fired nothing misses: a power-up taken from the tray or
        // the stack is not a press on a group.
        if (press.onBoard && !press.fired) countMiss();
        // The marks of a group too small to remove must go, or they would be counted with the next
        // press.
        for (auto& column : board.marks)
            for (int& mark : column) mark = 0;
        return false;
    }
    if (board.gameMode == MODE_PUZZLE) {
        ++board.puzzleMoves;
        // Called before RemoveBlocks, while the board still holds the group about to go.
        AddPuzzleGrid();
        if (auto* undo = bound<sprite::ButtonSprite>("buttonconsoleundo"))
            undo->enable(puzzleUndoGrids.size() > 0);
    }
    // Compared before the time is overwritten: removals at 10000 and 10499 count as quick, at
    // 10000 and 10500 they do not.
    if (e->when - board.stats.lastPressTime <= kQuickClickMs) ++board.stats.quickPresses;
    board.stats.lastPressTime = e->when;
    if (!scramble) ++board.pendingPushes;
    board.RemoveBlocks(press.special);
    if (press.special) {
        board.AdjustScore(n, false, e->x, e->y);
        if (scramble) {
            playAudio(SOUND_SCRAMBLE);
        } else if (press.code != BLOCK_HOURGLASS) {
            playAudio(SOUND_EXPLOSION);
        }
        if (board.effectsOn) {
            boardShake = true;
            boardShakeCountdown = kBoardShakeFrames;
        }
    } else {
        if (board.AdjustScore(n, true, e->x, e->y)) {
            playAudio(SOUND_BIG_GROUP);
        } else {
            playAudio(board.questFlag && getMapNumber() == 3 ? SOUND_AREA3_REMOVAL : SOUND_REMOVAL);
        }
        // Only a group of a colour earns a bomb of that colour.
        if (board.gameMode == MODE_COUNTDOWN && !board.bonusLevel && isColour(press.code) &&
            n > countdownBombThreshold(board.colours))
            addTrayPowerup(press.code + BLOCK_COLOUR_BOMB);
    }
    board.gravityMoving = false;
    board.columnsShifting = false;
    awardBoardEmptied(e->x, e->y, n, press);
    board.gravityMoving = true;
    return true;
}

void Tumbelo4Canvas::awardBoardEmptied(int x, int y, int removed, const Press& press) {
    // A power-up that removed nothing earns no bonus, even on a board that is already empty.
    if (board.isPuzzleMode() || removed == 0) return;
    const int g = board.AllBlocksGone();
    if (g == 0) return;
    // In this mode the result of AllBlocksGone is matched as bits against the kind of the pressed
    // block: a press on the board earns the bonus only if its own kind is among those gone.
    if (board.gameMode == MODE_RELAPSE && !board.bonusLevel && press.onBoard && (press.kind & g) == 0) return;
    int bonus;
    // The bonus level is tested first and so overrides the mode: three colours give 170000 there.
    // Elsewhere five colours give 25000 in the countdown mode and 50000 in the others.
    if (board.bonusLevel) {
        bonus = 40000 * board.colours + 50000;
    } else if (board.gameMode == MODE_COUNTDOWN) {
        bonus = board.colours >= 4 ? 25000 : 10000;
    } else {
        bonus = 10000 * board.colours;
    }
    if (board.questFlag) awardPressTrophy(kTrophyBoardEmptied);
    playAudio(SOUND_BOARD_EMPTIED);
    board.addToScore(bonus);
    if (auto* allGone = bound<sprite::Sprite>("allgone")) {
        allGone->setPosition(300, g == 1 ? 75 : 375);
        allGone->show(true);
    }
    // The notice comes back as HIDEALLBLOCKS after two seconds, and onHideAllBlocks then hides the
    // sprite shown above.
    setNotify(kAllGoneSeconds, lang::String("HIDEALLBLOCKS"), NOTIFY_IN_SECONDS | NOTIFY_REPLACE, nullptr,
              nullptr);
    board.showBonus(bonus, x, y - 50);
}

void Tumbelo4Canvas::awardTrophy(int id) {
    // The bounds protect the array only; the id joins trophiesWon in any case, even with no user
    // data.
    if (userData && id >= 0 && id < UserData::kTrophies) ++userData->trophyCounts[id];
    trophiesWon.addElement(id);
}
