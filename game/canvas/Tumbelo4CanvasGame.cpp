// Games begin and end here: the start of a game at a level, the game-over state, the overflow crack
// that leads to it, and the replay of a level from the score and power-ups it began with.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "corelib/lang/Lock.h"
#include "engine/ButtonSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/quest/Challenge.h"
#include "toolkit/AudioClip.h"

namespace {

constexpr int kNeutral = 128;
constexpr int kSoundGameOver = 12;
constexpr int kGameOverFrames = 120;
// Clips the game loads again when it needs them.
constexpr int kUnloadedSounds[] = {35, 25, 20};
constexpr int kPerplexerDialogSeconds = 3;

// Crack stages of a cell during the overflow: 1 cracked this tick, 2 to 4 breaking, 5 broken.
constexpr int kCrackStart = 1;
constexpr int kCrackSpreads = 4;

}  // namespace

void Tumbelo4Canvas::startGame(int level, int difficulty, int startScore) {
    lang::Lock lock(*this, true);
    trophiesWon.removeAllElements();
    coinCountUpDone = false;
    trophyCountStarted = false;
    placeablePowerup = BLOCK_EMPTY;
    if (placeablePowerupSprite) placeablePowerupSprite->show(false);
    board.specialUsed = false;
    board.exactlyThree = false;
    // Clearing the hourglass also stops its looping sound and hides its meter.
    board.ShowPauseMeter(false);
    for (int n : kUnloadedSounds) {
        if (n < sounds.length && sounds.get(n)) sounds.get(n)->unload();
    }
    board.HideSliderBlocks();
    puzzleUndoValues.removeAllElements();
    puzzleUndoGrids.removeAllElements();
    // Only quest puzzles have a par and a solution to hint.
    if (!board.questFlag) {
        puzzlePar = 0;
        hintSteps.clear();
        if (board.gameMode == MODE_PUZZLE) loadGameParlorPuzzleLevelData();
    }

    board.level = level - 1;
    firstLevel = 1;
    if (startScore != 0) {
        board.score = startScore;
    } else {
        // Level 2 starts with 20000, level 3 with 50000, ...
        int64_t sum = 0;
        for (int64_t k = 1; k < level && sum < INT_MAX; ++k) sum += 10000 * (k + 1);
        board.score = static_cast<int>(std::min<int64_t>(sum, INT_MAX));
    }
    board.bonusLevel = true;
    board.SetLevelParameters();
    boardScreen_.showScore(board.score);
    boardScreen_.showLevel(board.level - firstLevel + 1);
    boardScreen_.showLinesLeft(board.linesLeft);
    if (board.gameMode == MODE_RELAPSE) boardScreen_.showPushCover(true, true);
    if (auto* pauseButton = bound<sprite::ButtonSprite>("bpause")) {
        const int unpaused[sprite::ButtonSprite::kStateCount] = {-1, 0, 1, 0, -1};
        std::copy(std::begin(unpaused), std::end(unpaused), pauseButton->stateFrames);
        pauseButton->setState(pauseButton->getState());
    }
    util::Random& random = board.getRandom();
    if (board.gameMode == MODE_GENERATED_PUZZLE) {
        random.seed(boardSeed);
    } else {
        boardSeed = static_cast<int>(random.getLong());
    }
    board.pauseAllBlocks(false);
    board.ResetGrid(true);
    music(true);
    requestFocus();
    board.difficulty = difficulty;
    if (board.gameMode == MODE_GENERATED_PUZZLE)
        setNotify(kPerplexerDialogSeconds, lang::String("HIDEPERPDLG"), NOTIFY_IN_SECONDS, nullptr, nullptr);
    board.gameState = STATE_LEVEL_START;
    if (levelCompleteBanner) levelCompleteBanner->show(false);
    // The answer is ready by the game's end, when the score prompts ask for it.
    if (!board.questFlag) scoreService_.refresh();
}

void Tumbelo4Canvas::showGameOver(bool show) {
    boardScreen_.resetBoardShake();
    if (placeablePowerupSprite && placeablePowerupSprite->visible()) dropPlaceablePowerup();
    auto* banner = bound<sprite::Sprite>("gameover");
    if (!show) {
        if (banner) banner->show(false);
        return;
    }
    board.gameState = STATE_GAME_OVER;
    music(false);
    playAudio(kSoundGameOver);
    if (banner) {
        banner->setColorBalance(kNeutral, kNeutral, kNeutral, kNeutral);
        banner->show(true);
    }
    gameOverCountdown = kGameOverFrames;
}

void Tumbelo4Canvas::updateCrack() {
    auto& stage = board.marks;
    const auto occupied = [this](int c, int r) {
        return c >= 0 && c < Board::kColumns && r >= 0 && r < Board::kRows &&
               board.blocks[c][r] != BLOCK_EMPTY;
    };
    bool progress = false;
    for (int c = 0; c < Board::kColumns; ++c) {
        for (int r = 0; r < Board::kRows; ++r) {
            const int before = stage[c][r];
            if (before >= kCrackStart && before <= kCrackSpreads) {
                stage[c][r] = before + 1;
                if (before == kCrackStart) {
                    const int code = board.blocks[c][r];
                    if (code != BLOCK_UNBREAKABLE && code != BLOCK_EMPTY)
                        boardMirror.burst(c, r, code, 50, 0, 4);
                    boardMirror.block(c, r).show(false);
                }
                progress = true;
            }
            if (before >= kCrackSpreads && occupied(c, r)) {
                const int neighbours[4][2] = {{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}};
                for (const auto& n : neighbours) {
                    if (occupied(n[0], n[1]) && stage[n[0]][n[1]] == 0) {
                        stage[n[0]][n[1]] = kCrackStart;
                        progress = true;
                    }
                }
            }
        }
    }
    if (!progress) {
        // Nothing cracking: whatever still shows breaks next (only cells that hold a block).
        for (int c = 0; c < Board::kColumns; ++c) {
            for (int r = 0; r < Board::kRows; ++r) {
                if (stage[c][r] == 0 && occupied(c, r) && boardMirror.block(c, r).isVisible()) {
                    stage[c][r] = kCrackStart;
                    progress = true;
                }
            }
        }
    }
    if (board.gameMode == MODE_SLIDER) board.PositionSliderBlocks();
    if (!progress) showGameOver(true);
}

void Tumbelo4Canvas::takeOddsOf(const Challenge& c) {
    Board::SpecialOdds& odds = board.odds;
    odds.colourBomb = c.field(Challenge::ODDS_COLOUR_BOMB);
    odds.superBomb = c.field(Challenge::ODDS_SUPER_BOMB);
    odds.hourglass = c.field(Challenge::ODDS_HOURGLASS);
    odds.rowBlaster = c.field(Challenge::ODDS_ROW_BLASTER);
    odds.rowColumnBlaster = c.field(Challenge::ODDS_ROW_COLUMN_BLASTER);
    odds.tough = c.field(Challenge::ODDS_TOUGH_BLOCK);
    odds.scramble = c.field(Challenge::ODDS_SCRAMBLE);
}

void Tumbelo4Canvas::restartLevel() {
    hide("levelstats");
    hide("replay");
    if (board.questFlag && challenge) {
        takeOddsOf(*challenge);
        if (challenge->field(Challenge::TYPE) == NODE_MIXED) board.gameMode = MODE_CLASSIC;
    }
    if (board.isPuzzleMode()) {
        if (auto* undo = bound<sprite::ButtonSprite>("buttonconsoleundo")) {
            undo->show(true);
            undo->enable(false);
        }
    }
    if (board.questFlag) {
        PopulatePowerupTray();
    } else {
        int codes[kStackPlaces];
        std::copy(std::begin(stackAtLevelStart), std::end(stackAtLevelStart), codes);
        clearPowerupStack();
        for (int code : codes) {
            if (code != BLOCK_EMPTY) addTrayPowerup(code);
        }
    }
    // startGame plays level - 1 in a challenge (its goals, not the level table, make the level), so
    // a retry hands it the next number to keep the level where it was.
    const int level = board.questFlag ? board.level + 1 : board.level;
    startGame(level, board.difficulty, board.levelStartScore);
}
