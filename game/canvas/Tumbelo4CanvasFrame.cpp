// The frame tick and the level flow: one step of the game state per tick, from the level start
// through play, the level-clear bonus and the end-of-level delay to the next level, the statistics,
// the rewards or the game over.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/MeltSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/ChallengeFailureDialog.h"

namespace {

constexpr int kNeutral = 128;
// The strategy mode of a strategy challenge.
constexpr int kModeStrategyChallenge = 10;

constexpr int kLevelStartTick = 8;
constexpr int kSoundEmptyRow = 6;
constexpr int kSoundBonusFill = 7;
constexpr int kSoundMelt = 11;

constexpr int kGameOverMelt = 70;
// Compared for equality with a countdown that starts at kBonusOverDelay, so it must stay below
// that value or the banner never melts. From 75 the tenth tick reaches 65.
constexpr int kBannerMelt = 65;
constexpr int kBonusOverDelay = 75;
constexpr int kBonusIntroFrames = 60;
constexpr int kBonusSeconds = 15;
constexpr int kCountdownStatsSeconds = 5;
constexpr int kPuzzleStatsSeconds = 4;
// The fade starts at age 20 and is given 30, and the number is hidden at age 50, the first above
// kFloatingNumberLife. Change one of these and the others must follow.
constexpr int kFloatingNumberFade = 20;
constexpr int kFloatingNumberLife = 49;

// Indexed by the game mode, so the order must follow the mode numbers. The texts are part of the
// keys under which levels are stored; changing one loses the players' saved progress in that mode.
const char* const kModePrefixes[] = {"trad",   "relapse",    "strat",     "puzzle",
                                     "slider", "continuous", "countdown", "h2h"};

// Stops at the ends of int where a plain cast would wrap: 3000000000 becomes 2147483647 and not a
// negative score.
int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// A label's text item and the blank before its value.
lang::String labelText(const char* key) {
    return lang::String::getResourceString(lang::String(key)) + " ";
}

}  // namespace

// One tick, wholly under the monitor, so locked actions fall between ticks and never inside one.
// The engine's own frame comes last and works on the sprites as this tick's state step left them.
void Tumbelo4Canvas::nextFrame() {
    lang::Lock lock(*this, true);
    // A pause asked for elsewhere is carried out here, at the start of a tick, so no step is cut
    // in half. In a state that can't be paused the request is dropped, except during the challenge
    // intro.
    if (pauseRequest) {
        if (isPausableState(board.gameState)) {
            menuReturnState = STATE_PAUSED;
            togglepause();
        }
        // The challenge intro keeps the request until the game starts.
        if (board.gameState != STATE_CHALLENGE_INTRO) pauseRequest = false;
    }
    board.UpdateScore();
    if (board.gameState == STATE_LEVEL_CLEAR_BONUS || board.gameState == STATE_UNUSED) shimmerBonusBlocks();
    stepFloatingNumbers();
    stepGameState();
    GameCanvas2::nextFrame();
}

// Moves each bonus block one type further per tick until it reaches BLOCK_LAST_LINE, where it
// rests. Row 0 is left out, as it is by the fill in levelClearBonusStep.
void Tumbelo4Canvas::shimmerBonusBlocks() {
    for (int r = Board::kRows - 1; r >= 1; --r) {
        for (int c = 0; c < Board::kColumns; ++c) {
            BlockSprite* block = boardMirror.blockAt(r, c);
            // BLOCK_EMPTY stands in for a missing block and must lie outside the range tested
            // below, or setType would be called on null.
            const int type = block ? block->getType() : BLOCK_EMPTY;
            if (type >= BLOCK_BONUS && type < BLOCK_LAST_LINE) block->setType(type + 1);
        }
    }
}

void Tumbelo4Canvas::stepFloatingNumbers() {
    for (int i = floatingNumbers.length - 1; i >= 0; --i) {
        auto* number = static_cast<sprite::AnimateSprite*>(floatingNumbers.get(i));
        // Hidden numbers don't age. An entry in floatingNumberAges belongs to the sprite with the
        // same index, so it has to be set back when that sprite is shown again.
        if (!number || !number->visible()) continue;
        const int age = ++floatingNumberAges[i];
        // Rises 4 pixels a tick and sways: the sine is cut to whole pixels, so age 1 gives 0, age
        // 8 gives 2 and age 23 gives -2.
        number->setPosition(number->getX() + static_cast<int>(3.0 * std::sin(0.2 * age)), number->getY() - 4);
        if (age == kFloatingNumberFade) number->setAlphaDestination(0, 30);
        if (age > kFloatingNumberLife) number->show(false);
    }
}

// Both puzzle modes run on the canvas, the others in Board. A strategy challenge has its own mode
// number but shares the strategy frame. A mode not listed does nothing.
void Tumbelo4Canvas::runModeFrame() {
    switch (board.gameMode) {
        case MODE_CLASSIC:
            board.traditionFrame();
            break;
        case MODE_RELAPSE:
            board.relapseFrame();
            break;
        case MODE_STRATEGY:
        case kModeStrategyChallenge:
            board.strategyFrame();
            break;
        case MODE_PUZZLE:
        case MODE_GENERATED_PUZZLE:
            perplexerFrame();
            break;
        case MODE_SLIDER:
            board.sliderFrame();
            break;
        case MODE_CONTINUOUS:
            board.continuousFrame();
            break;
        case MODE_COUNTDOWN:
            board.speedFrame();
            break;
        default:
            break;
    }
}

// Runs the step of the current state, and a step that finishes sets the state for the next tick.
// Play itself is the default case, so a new state in which the board must stand still needs a case
// of its own.
void Tumbelo4Canvas::stepGameState() {
    switch (board.gameState) {
        case STATE_LOADING:
        case STATE_WORLD_MAP:
        case STATE_AREA_MAP_AGAIN:
        case STATE_GAME_PARLOR:
            break;
        case STATE_OVERFLOW:
            updateCrack();
            break;
        case STATE_PAUSED:
            // The level clock stands still: togglepause moves its start by the pause's real length.
            break;
        case STATE_REWARDS:
            if (coinCountUpDone && !trophyCountStarted) {
                // Set before the call, so the trophy count starts once even though this state is
                // stepped on every tick.
                trophyCountStarted = true;
                StartTrophyCountReward(false);
            }
            break;
        case STATE_BONUS_INTRO:
            // levelEndDelayStep set this to kBonusIntroFrames, so the sixtieth tick clears the
            // grid and starts the bonus level.
            if (--board.frameCountdown <= 0) {
                board.ResetGrid(true);
                board.gameState = STATE_LEVEL_START;
                music(false);
                music(true);
                hide("bonus");
            }
            break;
        case STATE_LEVEL_START:
            levelStartStep();
            break;
        case STATE_LEVEL_CLEAR_BONUS:
            levelClearBonusStep();
            break;
        case STATE_LEVEL_END_DELAY:
            levelEndDelayStep();
            break;
        case STATE_GAME_OVER:
            gameOverStep();
            break;
        default:
            if (boardShake) UpdateBoardShake();
            runModeFrame();
            break;
    }
}

void Tumbelo4Canvas::levelStartStep() {
    if (--board.frameCountdown > 0) {
        // From 20 the sound comes at 16, 12, 8 and 4. It does not come at 0, where the level
        // begins.
        if (board.frameCountdown % 4 == 0) playAudio(kLevelStartTick);
        return;
    }
    board.frameCountdown = 0;
    if (!board.questFlag) recordFreePlayLevel();
    // Started at the end of the countdown, so the waiting time doesn't count as playing time.
    board.startLevelClock();
    board.gameState = STATE_PLAYING;
    if (board.gameMode == MODE_PUZZLE) {
        if (auto* undo = bound<sprite::ButtonSprite>("buttonconsoleundo")) {
            undo->show(true);
            undo->enable(false);
        }
    }
}

// Stores the highest and the current level of a free-play mode under the profile's name.
// levelStartStep calls it outside quests, at the moment play begins.
void Tumbelo4Canvas::recordFreePlayLevel() {
    const int mode = board.gameMode;
    sprite::User* store = getUser();
    // The mode indexes kModePrefixes, which has eight entries. The strategy challenge, mode 10, is
    // turned away here.
    if (!store || mode < 0 || mode > 7) return;
    int value = board.level;
    if (mode == MODE_PUZZLE) {
        // Without parlor puzzles there is no puzzle level to record.
        if (parlorPuzzleCount <= 0) return;
        // Puzzle levels wrap round the number of puzzles: with 30 of them level 30 stays 30 and
        // level 31 becomes 1. A level below 1 counts as 1.
        value = (std::max(board.level, 1) - 1) % parlorPuzzleCount + 1;
    }
    const lang::String prefix = profileName_ + "\\" + kModePrefixes[mode];
    const lang::String maxKey = prefix + "_maxLevel";
    // The maximum never falls. With nothing stored it counts as 5, or 1 for puzzles, so a first
    // level 5 writes no maximum and a 6 does.
    if (store->getIntOption(maxKey, mode == MODE_PUZZLE ? 1 : 5) < value) store->setIntOption(maxKey, value);
    // Written without a comparison, so it also goes down when a lower level is played.
    store->setIntOption(prefix + "_currentLevel", value);
}

// Rows count from the bottom, so a lower empty row pays more. With 10 for rowsAbove, level 6 and 5
// colours it is 10 * 500 + 400 * 2 = 5800. Low levels can come out negative, as with level 1 and 4
// colours, 0 + 200 * -3 = -600; 100 is paid then. Quests use the map number as the level.
int Tumbelo4Canvas::rowBonus(int row) {
    const int64_t rowsAbove = Board::kRows - row;
    int64_t bonus;
    if (board.gameMode == MODE_COUNTDOWN) {
        bonus = rowsAbove * 1000;
    } else {
        const int64_t l = board.questFlag ? getMapNumber() : board.level;
        bonus = rowsAbove * (100 * l - 100) + (200 * int64_t(board.colours) - 600) * (l - 4);
    }
    return bonus <= 99 ? 100 : clampToInt(bonus);
}

// Fills the empty cells with bonus blocks from the upper rows down to row 1, on even frames only.
// fillRow, fillColumn and bonusRowEmpty carry the place from one call to the next, so they must be
// set before this state is entered.
void Tumbelo4Canvas::levelClearBonusStep() {
    if (frameNumber % 2 == 1) return;
    if (placeablePowerupSprite && placeablePowerupSprite->visible()) dropPlaceablePowerup();
    const int perCell = board.questFlag ? getMapNumber() : board.level;
    bool filled = false;
    // One call fills one run of neighbouring empty cells and stops at an occupied cell or the
    // row's end. Occupied cells met before the first empty one are passed without stopping. In a
    // row with only column 2 taken, the first call fills 0 and 1, the next goes on from 3.
    while (board.fillRow > 0) {
        const int r = board.fillRow;
        const int c = board.fillColumn;
        bool stop = false;
        // The column comes first here and in boardMirror.block, but the row comes first in
        // boardMirror.blockAt, which the shimmer uses.
        if (board.blocks[c][r] == BLOCK_EMPTY) {
            BoardSprite& block = boardMirror.block(c, r);
            block.setFrame(BLOCK_BONUS);
            block.show(true);
            board.addToScore(perCell);
            filled = true;
        } else {
            board.bonusRowEmpty = false;
            stop = filled;
        }
        if (c == Board::kColumns - 1) {
            // Each completed row is paid by its own height.
            if (board.bonusRowEmpty) {
                // Must come before fillRow goes down, as the height of this row sets the price.
                const int bonus = rowBonus(r);
                playAudio(kSoundEmptyRow);
                board.addToScore(bonus);
                board.showBonus(bonus, board.getRightEdge() - 100,
                                board.getBottomEdge() - (r + 1) * board.getBlockSize());
            }
            --board.fillRow;
            board.fillColumn = 0;
            board.bonusRowEmpty = true;
            stop = filled;
        } else {
            ++board.fillColumn;
        }
        if (stop) break;
    }
    // The phase ends on a call that found nothing left to fill, so the last filled cells are
    // followed by one more call before the delay starts.
    if (filled) {
        playAudio(kSoundBonusFill);
    } else if (board.fillRow <= 0) {
        board.gameState = STATE_LEVEL_END_DELAY;
        board.frameCountdown = kBonusOverDelay;
        board.RelapseAllBlocks(true);
        playAudio(SOUND_BONUS_TIMED_OUT);
    }
}

// Puts the melter in the banner's place with the banner's image, while the banner itself fades
// out. A banner that can't fade is hidden at once, and without a melter the fade still runs. A
// missing or hidden banner makes no sound.
void Tumbelo4Canvas::meltBanner(sprite::Sprite* banner, int frames) {
    if (!banner || !banner->visible()) return;
    if (auto* melter = bound<sprite::MeltSprite>("melter")) {
        melter->setPosition(banner->getX(), banner->getY());
        melter->resetImage(banner->getImage());
        melter->show(true);
    }
    playAudio(kSoundMelt);
    banner->setColorBalance(30, kNeutral, kNeutral, kNeutral);
    if (auto* fading = dynamic_cast<sprite::AnimateSprite*>(banner)) {
        fading->setAlphaDestination(0, frames);
    } else {
        banner->show(false);
    }
}

void Tumbelo4Canvas::setConsoleLabel(const char* imageName) {
    auto* label = bound<sprite::Sprite>("consolelinesleft");
    if (!label) return;
    lang::Ref<window::Image> image =
        lang::Ref<window::Image>::adopt(new window::Image(lang::String(imageName)));
    // If the picture can't be loaded, the label keeps its old one and is still shown.
    if (image->valid()) label->setImage(image.get());
    label->show(true);
}

// Waits out the countdown, then picks what follows. The order of the tests matters: countdown mode
// shows its statistics even in a quest, and a bonus level comes before the quest's rewards.
void Tumbelo4Canvas::levelEndDelayStep() {
    --board.frameCountdown;
    auto* timeUp = bound<sprite::Sprite>("timeup");
    if (board.frameCountdown == kBannerMelt)
        meltBanner(timeUp && timeUp->visible() ? timeUp : levelCompleteBanner, 35);
    if (board.frameCountdown > 0) return;
    board.frameCountdown = 0;
    if (levelCompleteBanner) levelCompleteBanner->show(false);
    if (timeUp) timeUp->show(false);
    if (board.gameMode == MODE_COUNTDOWN) {
        board.gameState = STATE_COUNTDOWN_STATS;
        // The text must match the dispatcher's "STATSDONE" row letter for letter, or the
        // statistics screen would not be left.
        setNotify(kCountdownStatsSeconds, lang::String("STATSDONE"), NOTIFY_IN_SECONDS, nullptr, nullptr);
        showCountdownStatistics();
    } else if (board.gameMode == MODE_PUZZLE && !board.questFlag) {
        board.gameState = STATE_PUZZLE_STATS;
        setNotify(kPuzzleStatsSeconds, lang::String("STATSDONE"), NOTIFY_IN_SECONDS, nullptr, nullptr);
        if (auto* text = bound<sprite::NewFontSprite>("consoletext")) {
            text->setAlignment(1);
            const lang::String shown =
                labelText("STR_PUZZLESCORE") + lang::String::formatNumber(GetPuzzleHighscore());
            text->setText(shown.c_str());
            text->show(true);
        }
    } else if (board.bonusLevel) {
        board.gameState = STATE_BONUS_INTRO;
        board.frameCountdown = kBonusIntroFrames;
        setConsoleLabel("+iConsoleSeconds");
        if (auto* bonus = bound<sprite::Sprite>("bonus")) bonus->show(true);
        boardScreen_.showLinesLeft(kBonusSeconds);
        if (board.questFlag) GoBackToAreaMap(true);
    } else if (board.questFlag) {
        ShowChallengeRewards();
    } else {
        board.ResetGrid(true);
        board.gameState = STATE_LEVEL_START;
        music(false);
        music(true);
        setConsoleLabel("+iConsoleLinesLeft");
        boardScreen_.showLinesLeft(board.linesLeft);
        // Shown relative to the level the game began on: started at 5, level 7 appears as 3.
        boardScreen_.showLevel(board.level - firstLevel + 1);
    }
}

void Tumbelo4Canvas::showCountdownStatistics() {
    const Board::PressStats& s = board.stats;
    const int64_t hits = int64_t(s.presses) - s.misses;
    // Without a press the accuracy is 0, which avoids the division and gives no bonus.
    const int64_t accuracy = s.presses > 0 ? hits * 100 / s.presses : 0;
    // In 64 bits: a long level's hits times 5000 times the squared margin overflows 32.
    const int64_t margin = accuracy - 70;
    // 50 presses with 5 misses give 45 hits, 90 percent and a margin of 20: 45 * 5000 * 400 / 900
    // = 100000. At 100 percent a hit is worth 5000, at 70 nothing. The test for less than 70 is
    // needed, since squaring would turn a negative margin into a bonus.
    const int accuracyBonus = accuracy < 70 ? 0 : clampToInt(hits * 5000 * margin * margin / 900);
    const int quickBonus = clampToInt(int64_t(s.quickPresses) * 1000);
    // Both parts may already stand at the top of int, so they are added in 64 bits.
    board.addToScore(int64_t(accuracyBonus) + quickBonus);

    const auto text = [](const char* key) { return labelText(key); };
    lang::String stats = text("STR_ACCURACY") + clampToInt(hits) + "/" + s.presses + ", " +
                         clampToInt(accuracy) + "%\n" + text("STR_ACCURACYBONUS") +
                         lang::String::formatNumber(accuracyBonus) + "\n" + text("STR_QUICKCLICKS") +
                         s.quickPresses + "\n" + text("STR_QUICKCLICKBONUS") +
                         lang::String::formatNumber(quickBonus) + "\n";
    if (auto* shown = bound<sprite::NewFontSprite>("levelstats")) {
        shown->setText(stats.c_str());
        shown->show(true);
    }
}

// Counts down once per tick and acts on the tick that reaches 0. The state stays STATE_GAME_OVER
// afterwards, and the first test keeps the ending from running again.
void Tumbelo4Canvas::gameOverStep() {
    if (gameOverCountdown <= 0) return;
    --gameOverCountdown;
    auto* banner = bound<sprite::Sprite>("gameover");
    if (gameOverCountdown == kGameOverMelt) meltBanner(banner, 50);
    if (gameOverCountdown > 0) return;
    if (banner) banner->show(false);
    sprite::SpriteBase* backdrop = getSpriteBase("blackdrop");
    if (board.questFlag) {
        CleanUp();
        // Asked exactly once per failure: the countdown reaches 0 once.
        CheckForChallengeFailureHint();
        if (auto* failure = bound<ChallengeFailureDialog>("challengefailuredlg")) {
            const int area = getMapNumber();
            // Areas count from 1 and challenges from 0. Both are checked here because they index
            // challengeRecords below.
            const bool known = area >= 1 && area <= UserData::kAreas && challengeNumber >= 0 &&
                               challengeNumber < UserData::kNodesPerArea;
            failure->completedBefore =
                known && userData && userData->challengeRecords[area - 1][challengeNumber].bestResult > 0;
            failure->profile = userData;
            failure->SetUnlockPrice(unlockPrice(area, challengeNumber));
            failure->show(true);
        }
        if (backdrop) backdrop->show(true);
        return;
    }
    if (backdrop) backdrop->show(true);
    // Puzzles offer a replay. Other modes ask about the global score when the service can be
    // reached, and go straight to setHighScore otherwise.
    if (board.gameMode == MODE_PUZZLE) {
        if (auto* replay = getSpriteBase("replay")) replay->show(true);
    } else if (scoreService_.reachable()) {
        if (auto* ask = getSpriteBase("globalask")) ask->show(true);
    } else {
        setHighScore(false);
    }
}

// One price per area, so area 3 costs 40 whatever the challenge. Three challenges have none: 1 and
// 2 of area 1 and 34 of area 10. An area out of range also gives kNoPrice, so gameOverStep can
// call this without its own check.
int Tumbelo4Canvas::unlockPrice(int area, int challengeNumber) {
    // If kAreas grows, prices must be added here, since missing entries would silently be 0.
    static constexpr int kPrices[UserData::kAreas] = {10, 25, 40, 80, 150, 250, 350, 500, 700, 900};
    if (area < 1 || area > UserData::kAreas) return ChallengeFailureDialog::kNoPrice;
    if (area == 1 && (challengeNumber == 1 || challengeNumber == 2)) return ChallengeFailureDialog::kNoPrice;
    if (area == 10 && challengeNumber == 34) return ChallengeFailureDialog::kNoPrice;
    return kPrices[area - 1];
}
