// A seed replays a game: the same scripted presses on boards of the same seed give the same boards
// and the same sounds, in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/board/tests/BoardFakes.h"

using boardtest::BoardRig;

namespace {

using Rows = std::vector<std::string>;

// Presses the first group or special block (bottom row first) that a press would remove, as the
// canvas's press handler does it.
bool pressFirstRemovable(BoardRig& rig) {
    Board& b = rig.board;
    for (int r = b.baseRow(); r <= b.topPlayableRow(); ++r) {
        for (int c = 0; c < Board::kColumns; ++c) {
            const int x = rig.pixelX(c) + (b.gameMode == MODE_SLIDER ? b.rowOffset[r] : 0);
            const int code = b.HighlightBlocksAt(x, rig.pixelY(r), -1);
            const int n = b.CountRemovableBlocks();
            const bool special = code >= BLOCK_COLOUR_BOMB;
            if (code < 0 || (!special && n < 3)) {
                std::memset(b.marks, 0, sizeof b.marks);
                continue;
            }
            if (code == BLOCK_SCRAMBLE) b.ScrambleBoard();
            if (code == BLOCK_HOURGLASS) b.StartHourglassPowerup();
            if (code != BLOCK_SCRAMBLE) ++b.pendingPushes;
            b.RemoveBlocks(special);
            b.AdjustScore(n, !special, x, rig.pixelY(r));
            b.gravityMoving = true;
            return true;
        }
    }
    return false;
}

// The transcript of a scripted game: the board after every press and every level's start, and every
// sound, over a number of frames.
std::string playScriptedGame(int mode, long seed, int frames) {
    BoardRig rig(mode);
    Board& b = rig.board;
    rig.systemRandom.values.assign(4000, 0.0);
    for (size_t i = 0; i < rig.systemRandom.values.size(); ++i)
        rig.systemRandom.values[i] = (i * 0.618034) - int(i * 0.618034);
    b.getRandom().seed(seed);
    b.level = 0;
    b.SetLevelParameters();
    b.ResetGrid(true);
    if (mode == MODE_SLIDER) b.RandomizeSliderDirections();
    b.gameState = STATE_PLAYING;
    b.startLevelClock();
    std::string transcript;
    const auto snapshot = [&](const char* what) {
        transcript += what;
        for (const std::string& row : rig.blocksText(Board::kRows)) transcript += row + "/";
        transcript += "\n";
    };
    snapshot("start ");
    for (int frame = 0; frame < frames && b.gameState != STATE_OVERFLOW; ++frame) {
        rig.clock.ms += 36;
        switch (mode) {
            case MODE_CLASSIC:
                b.traditionFrame();
                break;
            case MODE_RELAPSE:
                b.relapseFrame();
                break;
            case MODE_STRATEGY:
                b.strategyFrame();
                break;
            case MODE_SLIDER:
                b.sliderFrame();
                break;
            case MODE_CONTINUOUS:
                b.continuousFrame();
                break;
            case MODE_COUNTDOWN:
                b.speedFrame();
                break;
        }
        rig.view.stepSprites();
        b.UpdateScore();
        if (b.gameState == STATE_LEVEL_CLEAR_BONUS || b.gameState == STATE_LEVEL_END_DELAY) {
            // The canvas's level flow, shortened: the next level starts at once.
            b.ResetGrid(true);
            b.gameState = STATE_PLAYING;
            b.startLevelClock();
            snapshot("level ");
        } else if (frame % 9 == 0 && b.gameState == STATE_PLAYING && b.isSettled() &&
                   pressFirstRemovable(rig)) {
            snapshot("press ");
        }
    }
    transcript += "score " + std::to_string(b.score) + " level " + std::to_string(b.level) + "\nsounds";
    for (const std::string& e : rig.sounds.events) transcript += " " + e;
    return transcript;
}

TEST(BoardReplay, aSeedReplaysTheSameGameInEveryMode) {
    for (int mode :
         {MODE_CLASSIC, MODE_RELAPSE, MODE_STRATEGY, MODE_SLIDER, MODE_CONTINUOUS, MODE_COUNTDOWN}) {
        const std::string first = playScriptedGame(mode, 20240, 4000);
        const std::string again = playScriptedGame(mode, 20240, 4000);
        EXPECT_EQ(first, again) << "mode " << mode;
        EXPECT_NE(first, playScriptedGame(mode, 20241, 4000)) << "mode " << mode;
        EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 10)
            << "mode " << mode << ": the script played";
    }
}

// The boards of one seed, kept: a change of the draws' order or of the generation rules shows here.
TEST(BoardReplay, theFirstLevelAndABonusBoardOfSeedOneAreKept) {
    BoardRig rig;
    Board& b = rig.board;
    b.getRandom().seed(1);
    b.level = 0;
    b.SetLevelParameters();
    b.ResetGrid(false);
    EXPECT_EQ(rig.blocksText(5),
              Rows({"020211101100", "011022222212", "012201221210", "022201210011", "............"}));

    BoardRig bonus;
    bonus.board.getRandom().seed(1);
    bonus.board.bonusLevel = true;
    bonus.board.ResetGridBonus(2, false);
    EXPECT_EQ(bonus.blocksText(16), Rows({"............", "000000000100", "000000001000", "000000002000",
                                          "000000002011", "000000002100", "000000000100", "000001000100",
                                          "000002000222", "000002111222", "000112221000", "111000221000",
                                          "222000220000", "222000010000", "111222010222", "111222010222"}));

    BoardRig shapes;  // difficulty 11: shapes of uneven columns
    shapes.board.getRandom().seed(1);
    shapes.board.bonusLevel = true;
    shapes.board.ResetGridBonus(11, false);
    EXPECT_EQ(shapes.blocksText(16), Rows({"............", "............", "101110011010", "303321133020",
                                           "213323233120", "233323033320", "203333021330", "032033011330",
                                           "332032020030", "313030130000", "010000112200", "013200313331",
                                           "023200313332", "321101121333", "321121121223", "331121121223"}));
}

}  // namespace
