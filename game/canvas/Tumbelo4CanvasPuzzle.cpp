// Puzzle mode: the frame of the puzzle games (a fixed board cleared by clicks, with undo), the hint
// run that plays the stored solution, the puzzle's cells, the undo snapshots and the puzzle scores.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "corelib/lang/Integer.h"
#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "game/board/ParlorPuzzles.h"
#include "game/board/QuestPuzzle.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"

namespace {

// The level complete banner gets this value in each of its four colour balance channels before it
// is shown.
constexpr int kNeutral = 128;
constexpr int kSolvedDelay = 90;
constexpr int kTrophyWithinPar = 24;
constexpr int kSoundUndo = 31;
constexpr int kHintDelayFrames = 2;
// Frames a hint may wait for its click to settle the board before it is armed again (the click
// comes 22 frames after the hint; a dropped one, in a pause or under a dialog, never comes).
constexpr int kHintPatience = 60;
constexpr int kHintSlot = 0;
constexpr int kEmptyHintFrame = 57;

}  // namespace

// Unbreakable blocks are left out because a puzzle can be solved with some still standing;
// puzzleSolved blows those up afterwards.
int Tumbelo4Canvas::countBlocksLeft() const {
    int left = 0;
    for (const auto& column : board.blocks) {
        for (int code : column) {
            if (code != BLOCK_EMPTY && code != BLOCK_UNBREAKABLE) ++left;
        }
    }
    return left;
}

void Tumbelo4Canvas::setUndoButton(bool shown, bool enabled) {
    if (auto* undo = bound<sprite::ButtonSprite>("buttonconsoleundo")) {
        // A button's state change shows it: the state first, then whether it is seen.
        undo->enable(enabled);
        undo->show(shown);
    }
}

// Maps the running level onto a puzzle number from 1 to parlorPuzzleCount, starting over after the
// last. With 40 puzzles, level 40 gives 39 % 40 + 1 = 40 and level 41 gives 40 % 40 + 1 = 1; a
// level below 1 counts as 1. With no puzzles loaded the level itself is returned, which also
// avoids a division by zero.
int Tumbelo4Canvas::currentParlorPuzzle() const {
    return parlorPuzzleCount > 0 ? (std::max(board.level, 1) - 1) % parlorPuzzleCount + 1 : board.level;
}

// Runs one tick: moves the blocks, then either drives the hint run or, on the tick the board comes
// to rest, decides between solved and lost. Nothing happens outside STATE_PLAYING, so the delay
// set by puzzleSolved cannot trigger a second win.
void Tumbelo4Canvas::perplexerFrame() {
    lang::Lock lock(*this, true);
    if (board.gameState != STATE_PLAYING) return;
    boardScreen_.showLinesLeft(countBlocksLeft());
    const bool stepped = board.updateMovement();
    const bool cameToRest = stepped && board.isSettled();
    // A hint run advances only after its click has moved the blocks and they have settled again.
    // Each tick with movement restarts the wait, so a long fall does not use up the patience.
    if (board.hintPlaying) {
        if (stepped) hintWaitFrames_ = 0;
        if (cameToRest) hintClickSettled_ = true;
        if (hintClickSettled_ && board.isSettled() && board.AllBlocksHaveReachedDestination()) {
            hintRetried_ = false;
            ShowNextPuzzleHint();
            return;
        }
        // The counter is raised before the test, so the 61st tick in a row without movement is the
        // first to exceed 60.
        if (++hintWaitFrames_ > kHintPatience) {
            // The click never came: the same hint once more, then the run ends.
            if (hintRetried_) {
                board.hintPlaying = false;
                puzzleHintStep = 0;
            } else {
                hintRetried_ = true;
                // ShowNextPuzzleHint already moved the index past the hint it showed, so one step
                // back repeats it. As hintPlaying is still set, that call leaves hintRetried_
                // alone, and a second timeout ends the run.
                puzzleHintStep = std::max(puzzleHintStep - 1, 0);
                ShowNextPuzzleHint();
            }
            return;
        }
    }
    // The checks below run once per fall, on the tick the board comes to rest, and not on each
    // idle tick.
    if (!cameToRest) return;
    DoHighlighting(pointerX, pointerY, placeablePowerup);
    if (board.levelSkip) {
        board.SetLevelParameters();
        board.LevelComplete();
        board.levelSkip = false;
        return;
    }
    // Tested before isValidMove, so that a cleared board counts as solved and not as out of moves.
    if (board.AllBlocksGone()) {
        puzzleSolved();
    } else if (!board.isValidMove()) {
        setUndoButton(false, false);
        puzzleUndoGrids.removeAllElements();
        puzzleUndoValues.removeAllElements();
        showGameOver(true);
    }
}

// Records the score, judges the par, then drops the undo history and starts the delay before the
// next level. The score key and the click count must be taken first, since both the level and the
// history change further down.
void Tumbelo4Canvas::puzzleSolved() {
    setUndoButton(false, false);
    if (!board.questFlag) {
        if (sprite::User* store = getUser()) {
            // The same puzzle number as the current-level key.
            const lang::String key = profileName_ + "\\PUZZLESCORE" + currentParlorPuzzle();
            const lang::String stored = store->getStringOption(key, lang::String("0"));
            // Only a higher score replaces the stored one; a puzzle without an entry counts as 0.
            if (lang::Integer::parseInt(stored.c_str()) < board.score)
                store->setStringOption(key, lang::String(board.score));
        }
    }
    // AddPuzzleGrid stores one array per column for a move and an undo removes as many, so the
    // quotient is the number of moves still standing. Moves taken back do not count against the
    // par. A par of 0 means that none is known and earns no trophy.
    const int clicks = puzzleUndoGrids.size() / Board::kColumns;
    if (puzzlePar > 0 && clicks <= puzzlePar) awardTrophy(kTrophyWithinPar);
    puzzleUndoGrids.removeAllElements();
    puzzleUndoValues.removeAllElements();
    board.ExplodeUnbreakables();
    ++board.level;
    if (levelCompleteBanner) {
        levelCompleteBanner->setColorBalance(kNeutral, kNeutral, kNeutral, kNeutral);
        levelCompleteBanner->show(true);
    }
    playAudio(SOUND_LEVEL);
    board.frameCountdown = kSolvedDelay;
    board.gameState = STATE_LEVEL_END_DELAY;
    util::Random& random = board.getRandom();
    // The generator is reseeded with a number drawn from itself and kept in boardSeed, so whatever
    // is drawn from here on can be repeated from that seed.
    boardSeed = random.getLong();
    random.seed(boardSeed);
}

// Starts the hint run if none is playing, otherwise shows its next step. When the steps run out,
// or the step's cell holds no block, the run ends and the level is restarted, so the player gets
// the puzzle back from its beginning.
void Tumbelo4Canvas::ShowNextPuzzleHint() {
    if (!board.hintPlaying) {
        board.hintPlaying = true;
        puzzleHintStep = 0;
        hintRetried_ = false;
    }
    // Both are cleared for each hint, or the settling of the previous click would be taken for
    // this one's.
    hintWaitFrames_ = 0;
    hintClickSettled_ = false;
    BlockSprite* target = nullptr;
    if (puzzleHintStep < static_cast<int>(hintSteps.size())) {
        const PuzzleClick step = hintSteps[size_t(puzzleHintStep++)];
        target = boardMirror.blockAt(step.row, step.column);
    }
    if (!target) {
        puzzleHintStep = 0;
        board.hintPlaying = false;
        restartLevel();
        return;
    }
    hintTarget = target;
    setNotify(kHintDelayFrames, lang::String("HighlightBlockLocation"), 0, target, nullptr);
}

// ---- The puzzle's cells and the undo snapshots

// ---- The puzzle data

void Tumbelo4Canvas::loadGameParlorPuzzleLevelData() {
    // The list exists after the first attempt even if no puzzle was read, so the file is not
    // loaded again.
    if (parlorPuzzleList) return;
    const ParlorPuzzles puzzles = ParlorPuzzles::load();
    parlorPuzzleList = new util::Vector(10);
    // A damaged or missing file loads no puzzle: the count stays 0, "not loaded".
    parlorPuzzleCount = puzzles.count();
    puzzles.levelData(parlorPuzzleCells);
    for (const ParlorPuzzles::Puzzle& p : puzzles.puzzles) {
        lang::Ref<lang::String> name = lang::Ref<lang::String>::adopt(new lang::String(p.name));
        parlorPuzzleList->addElement(name.get());
    }
    if (sprite::User* store = getUser()) store->setIntOption(lang::String("NumLevels"), parlorPuzzleCount);
}

void Tumbelo4Canvas::loadQuestPuzzleLevelData() {
    takeQuestPuzzle(QuestPuzzle::load(getMapNumber(), challengeNumber));
}

// Everything from the previous puzzle is cleared first, so a failed load leaves no old hints, par
// or cells behind. The loaded flag is set last, once the cells are in place.
void Tumbelo4Canvas::takeQuestPuzzle(const QuestPuzzle& puzzle) {
    questPuzzleLoaded = false;
    hintSteps.clear();
    puzzlePar = 0;
    questPuzzleCells.setSize(0);
    // A missing item, or one short of a whole board, leaves the flag clear: a generated board then.
    if (!puzzle.loaded) return;
    questPuzzleCells.setSize(PuzzleReader::kCells);
    for (int i = 0; i < PuzzleReader::kCells; ++i) questPuzzleCells[i] = puzzle.cells[size_t(i)];
    // Without a stored solution there are no hints and no par to beat.
    if (!puzzle.solution.empty()) {
        puzzlePar = puzzle.par;
        for (const QuestPuzzle::Click& click : puzzle.solution)
            hintSteps.push_back({click.row, click.column});
    }
    questPuzzleLoaded = true;
}

// Gives the block code for one cell, taken from the quest puzzle in a quest's puzzle mode and
// otherwise from the parlor puzzles. The puzzle number matters only for the latter. Cells off the
// board, or beyond the loaded quest data, are empty.
int Tumbelo4Canvas::LoadPuzzleColor(int row, int column, int puzzle) {
    if (row < 0 || row >= Board::kRows || column < 0 || column >= Board::kColumns) return BLOCK_EMPTY;
    if (!board.questFlag || board.gameMode != MODE_PUZZLE)
        return ParlorPuzzles::blockCodeIn(parlorPuzzleCells, puzzle, row, column);
    // Cells are stored row by row, unlike board.blocks, which is indexed by column first.
    const int i = row * Board::kColumns + column;
    int code = i < questPuzzleCells.length ? questPuzzleCells[i] : BLOCK_EMPTY;
    Board::ConvertPuzzleColorValue(code);
    return code;
}

// Puzzle numbers start at 1 and the list at 0; a number out of range gives an empty name.
lang::String Tumbelo4Canvas::getParlorPuzzleName(int puzzle) {
    if (!parlorPuzzleList || puzzle < 1 || puzzle > parlorPuzzleList->size()) return lang::String();
    auto* name = static_cast<lang::String*>(parlorPuzzleList->elementAt(puzzle - 1));
    return name ? *name : lang::String();
}

// Swaps the hint picture for its empty form or back in whichever slot holds it; other slots keep
// their frames. The count reads 0 while hints are unusable, though the player still owns them.
void Tumbelo4Canvas::showHintSlot(bool usable) {
    for (int i = 0; i < kTraySlots; ++i) {
        auto* slot = static_cast<sprite::AnimateSprite*>(tray.get(i));
        if (!slot) continue;
        if (!usable && slot->getFrame() == BLOCK_PUZZLE_HINT) slot->setFrame(kEmptyHintFrame);
        if (usable && slot->getFrame() == kEmptyHintFrame) slot->setFrame(BLOCK_PUZZLE_HINT);
    }
    showTrayCount(kHintSlot, usable && userData ? userData->itemCounts[ITEM_PUZZLE_HINT] : 0);
}

// Saves the state that UndoPuzzleMove returns to: one array per column, plus coins, lifetime coins
// and score in that order. Three values are pushed even without user data, so the two histories
// stay in step.
void Tumbelo4Canvas::AddPuzzleGrid() {
    // The hints play the puzzle from its start: not while a move can be undone.
    if (puzzleUndoGrids.size() == 0) showHintSlot(false);
    for (int c = 0; c < Board::kColumns; ++c) {
        lang::Ref<lang::IntArray> snapshot =
            lang::Ref<lang::IntArray>::adopt(new lang::IntArray(Board::kRows));
        for (int r = 0; r < Board::kRows; ++r) (*snapshot)[r] = board.blocks[c][r];
        puzzleUndoGrids.addElement(snapshot.get());
    }
    puzzleUndoValues.addElement(userData ? static_cast<int>(userData->coins) : 0);
    puzzleUndoValues.addElement(userData ? static_cast<int>(userData->lifetimeCoins) : 0);
    puzzleUndoValues.addElement(board.score);
}

// Takes back the latest move together with the coins and score it brought. Ignored while blocks
// are still moving.
void Tumbelo4Canvas::UndoPuzzleMove() {
    if (!board.isSettled()) return;
    if (puzzleUndoGrids.size() < Board::kColumns || puzzleUndoValues.size() < 3) {
        // With nothing to take back, the button is disabled but keeps its present visibility,
        // which has to be read first because setUndoButton sets both.
        setUndoButton(bound<sprite::Sprite>("buttonconsoleundo") &&
                          bound<sprite::Sprite>("buttonconsoleundo")->visible(),
                      false);
        return;
    }
    const int first = puzzleUndoGrids.size() - Board::kColumns;
    for (int c = 0; c < Board::kColumns; ++c) {
        auto* snapshot = static_cast<lang::IntArray*>(puzzleUndoGrids.elementAt(first + c));
        for (int r = 0; r < Board::kRows && r < snapshot->length; ++r) board.blocks[c][r] = (*snapshot)[r];
    }
    --board.puzzleMoves;
    for (int c = 0; c < Board::kColumns; ++c) puzzleUndoGrids.removeElementAt(puzzleUndoGrids.size() - 1);
    const auto pop = [this] {
        const int v = puzzleUndoValues.elementAt(puzzleUndoValues.size() - 1);
        puzzleUndoValues.removeElementAt(puzzleUndoValues.size() - 1);
        return v;
    };
    // Values come off in the reverse of the order AddPuzzleGrid pushed them: score, lifetime
    // coins, coins.
    board.score = pop();
    boardScreen_.showScore(board.score);
    const int lifetime = pop();
    const int coins = pop();
    if (userData) {
        userData->lifetimeCoins = static_cast<uint32_t>(lifetime);
        userData->coins = static_cast<uint32_t>(coins);
    }
    UpdateConsoleCoinUI(coins);
    CleanUp();
    playAudio(kSoundUndo);
    ResetPuzzleGrid();
    if (puzzleUndoValues.size() > 0) {
        board.gravityMoving = true;
        return;
    }
    // The history is empty, so the board is back at the puzzle's start, where the stored solution
    // applies again and hints may be offered.
    if (userData && userData->itemCounts[ITEM_PUZZLE_HINT] > 0) showHintSlot(true);
    setUndoButton(true, false);
}

// Makes the sprites match board.blocks after an undo. Each is hidden and put back in its cell
// first, so cells that are now empty stay hidden. Mind the argument order: block takes the column
// first, positionBlock the row.
void Tumbelo4Canvas::ResetPuzzleGrid() {
    for (int r = 0; r < Board::kRows; ++r) {
        for (int c = 0; c < Board::kColumns; ++c) {
            BoardSprite& sprite = boardMirror.block(c, r);
            sprite.show(false);
            board.positionBlock(sprite, r, c, false, 0);
            const int code = board.blocks[c][r];
            if (code != BLOCK_EMPTY) {
                sprite.setFrame(code);
                sprite.show(true);
            }
        }
    }
}

// Adds up the profile's best scores over all parlor puzzles, loading the list first if needed. The
// key must be built as in puzzleSolved, or the scores are not found.
int Tumbelo4Canvas::GetPuzzleHighscore() {
    loadGameParlorPuzzleLevelData();
    sprite::User* store = getUser();
    if (!store || !parlorPuzzleList) return 0;
    int64_t sum = 0;
    for (int n = 1; n <= parlorPuzzleList->size(); ++n) {
        const lang::String key = profileName_ + "\\PUZZLESCORE" + n;
        sum += lang::Integer::parseInt(store->getStringOption(key, lang::String("0")).c_str());
    }
    // The sum is kept in 64 bits and limited at the end: two scores of 2,000,000,000 give
    // 4,000,000,000, which is returned as INT_MAX.
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

void Tumbelo4Canvas::ShowPuzzleSolution() {
    if (board.gameMode != MODE_PUZZLE) return;
    // Shown once per rewards screen: while the text is still among the reward sprites, a further
    // call adds no second copy.
    if (puzzleSolutionText_ && rewardSprites.indexOf(*puzzleSolutionText_) >= 0) return;
    lang::String text = lang::String::getResourceString(lang::String("STR_BESTSOLUTION"));
    text.replace(lang::String("%MOVES%"), lang::String(puzzlePar));
    text.replace(lang::String("%MOVES2%"), lang::String(board.puzzleMoves));
    // The extra line needs fewer moves than the par: with a par of 8, 7 moves earn it and 8 do
    // not.
    if (board.puzzleMoves < puzzlePar)
        text += lang::String::getResourceString(lang::String("STR_DAMNYOURGOOD"));
    auto* title = bound<sprite::NewFontSprite>("trophyrewardtitle");
    if (!title) return;
    // A copy is used because the trophy animations set the text and position of the original
    // title.
    lang::Ref<sprite::NewFontSprite> shown =
        lang::Ref<sprite::NewFontSprite>::adopt(static_cast<sprite::NewFontSprite*>(title->copy()));
    shown->setText(text.c_str());
    shown->setLeading(-5);
    shown->setAlignment(1);
    shown->setPosition(400, 300);
    shown->wrapToWidth(360);
    shown->show(true);
    sprite::SpriteBase* firstTrophy = getSpriteBase("trophy1");
    addSprite(nullptr, shown.get(), firstTrophy ? getSpriteZ(firstTrophy) : -1);
    rewardSprites.addElement(shown.get());
    // Holding a reference keeps the sprite's address from being reused, so the check at the top
    // cannot mistake another sprite for it.
    puzzleSolutionText_ = lang::Ref<sprite::SpriteBase>::retain(shown.get());
}
