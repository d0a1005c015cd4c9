// Slots (casinos 1 and 6) and slots deux (casino 9).

#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

class Slots : public CasinoTest {
protected:
    // The middle row's cells stand at y = 208. A reel between two lines has no cell exactly there
    // and gives -1.
    int middleSymbol(int reel) {
        for (int c = 0; c < 3; ++c)
            if (casino->slotCell(reel, c)->getY() == 208) return casino->slotCell(reel, c)->getFrame();
        return -1;
    }
    bool middleRowMatches() {
        // The first test keeps three reels without a middle cell, all -1, from counting as a
        // match.
        return middleSymbol(0) >= 0 && middleSymbol(0) == middleSymbol(1) &&
               middleSymbol(1) == middleSymbol(2);
    }
    // Plays one round to its result; false when none came.
    bool playRound() {
        // The play button is back only some frames after the last result, so the wait comes first.
        // Both waits have a limit, and running into either gives false.
        if (!tickUntil([&] { return shows("buttonplay"); }, 200)) return false;
        play();
        return tickUntil([&] { return !casino->isPlaying(); }, 2000);
    }
};

TEST_F(Slots, AtNoWinsEveryRoundIsWonAlsoWhenTwoReelsReachARowLineTogether) {
    open(1, 10000, 0);
    confirm();
    int together = 0;
    for (int round = 0; round < 150; ++round) {
        // The sure win holds only at no wins, and each round won adds one, so the count is cleared
        // before every round.
        profile.casinoWins[0] = 0;
        ASSERT_TRUE(tickUntil([&] { return shows("buttonplay"); }, 200));
        play();
        const int stopsBefore = clipPlays(CasinoDialog::CLIP_SLOT_STOP);
        bool firstStopSeen = false;
        while (casino->isPlaying()) {
            tick();
            const int stops = clipPlays(CasinoDialog::CLIP_SLOT_STOP) - stopsBefore;
            // Only the frame of the round's first stop is looked at; later stops are skipped.
            if (firstStopSeen || stops == 0) continue;
            firstStopSeen = true;
            // In the frame of the first stop, another reel stands on a row line too.
            int onLine = 0;
            // Row lines lie 125 apart at 83, 208 and 333. The reel that just stopped is counted
            // too, so more than one means another reel stood on a line with it.
            for (int r = 0; r < 3; ++r) onLine += (casino->slotCell(r, 0)->getY() - 83) % 125 == 0;
            together += onLine > 1;
        }
        ASSERT_TRUE(won()) << "round " << round;
        EXPECT_TRUE(middleRowMatches()) << "round " << round;
        EXPECT_EQ(clipPlays(CasinoDialog::CLIP_SLOT_STOP) - stopsBefore, 3);
    }
    // The rounds are drawn at random, so this makes sure the case in the test's name did come up.
    EXPECT_GT(together, 0) << "no round had two reels on a row line as the first stopped";
    EXPECT_EQ(sounds.count(10), 150);
    // Each round costs 1 and pays 5, a gain of 4, so 150 rounds turn 10000 coins into 10600.
    EXPECT_EQ(profile.coins, 10000u - 150u * 1u + 150u * 5u);
}

TEST_F(Slots, WithWinsTheRoundIsWonExactlyWhenTheMiddleRowMatches) {
    open(6, 100000, 5);
    confirm();
    int wins = 0, losses = 0;
    for (int round = 0; round < 40; ++round) {
        // Coins and wins are noted before the stake is taken, so both results below are reckoned
        // from the same start.
        const uint32_t coins = profile.coins;
        const uint32_t winsBefore = profile.casinoWins[5];
        ASSERT_TRUE(playRound());
        EXPECT_EQ(won(), middleRowMatches());
        EXPECT_EQ(lost(), !middleRowMatches());
        if (won()) {
            ++wins;
            // The stake in casino 6 is 15 and a win pays 75, a gain of 60. Its wins are kept at
            // index 5, one below the casino's number.
            EXPECT_EQ(profile.coins, coins - 15u + 75u);
            EXPECT_EQ(profile.casinoWins[5], winsBefore + 1);
        } else {
            ++losses;
            EXPECT_EQ(profile.coins, coins - 15u);
            EXPECT_EQ(profile.casinoWins[5], winsBefore);
        }
    }
    // Both results must have come up in the 40 rounds, or one branch above was never checked.
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}

TEST_F(Slots, EqualSpeedsArePushedApart) {
    open(1, 100, 0);
    confirm();
    // The round's set-up: reel speeds 45 + 20, 45 + 20 and 45 + 25, each followed by its symbols.
    draws.then({20, 0, 0, 0, 20, 0, 0, 0, 25, 0, 0, 0});
    play();
    int y0[3];
    // Positions are taken between the set-up and the first frame, so the difference after one tick
    // is each reel's speed.
    for (int r = 0; r < 3; ++r) y0[r] = casino->slotCell(r, 0)->getY();
    tick();
    // 65 == 65: the first goes 5 faster, then meets the third at 70 and goes 5 faster again.
    EXPECT_EQ(casino->slotCell(0, 0)->getY() - y0[0], 75);
    EXPECT_EQ(casino->slotCell(1, 0)->getY() - y0[1], 65);
    EXPECT_EQ(casino->slotCell(2, 0)->getY() - y0[2], 70);
}

TEST_F(Slots, ReelsStopOneAfterAnotherWithTheSpinClipInTheLongestReelsRhythm) {
    open(1, 100, 0);
    confirm();
    play();
    EXPECT_TRUE(shows("slotBack"));
    EXPECT_TRUE(shows("slotOver"));
    ASSERT_TRUE(tickUntil([&] { return !casino->isPlaying(); }, 2000));
    EXPECT_GT(clipPlays(CasinoDialog::CLIP_SLOT_SPIN), 3);
    EXPECT_EQ(clipPlays(CasinoDialog::CLIP_SLOT_STOP), 3);
    // Only the middle row shows through the machine's window.
    util::RectangleNM* clip = casino->slotCell(1, 1)->getClip();
    ASSERT_NE(clip, nullptr);
    // The window spans y 211 to 321. That is inside the middle row, which runs from 208 to the
    // next line at 333, so the rows above and below stay hidden.
    EXPECT_EQ(std::vector<int>({clip->x, clip->y, clip->width, clip->height}),
              std::vector<int>({66, 211, 700, 110}));
    // The rectangle came with a reference of its own, which is given back here.
    clip->release();
}

class Deux : public CasinoTest {
protected:
    void pressReel(int k) { pressOn(casino->deuxReel(k)); }
    // A running reel steps through its frames, one for each symbol; a step of 0 means it was
    // stopped.
    bool stopped(int k) { return casino->deuxReel(k)->getFrameStep() == 0; }
};

TEST_F(Deux, StoppingThreeEqualSymbolsWins) {
    openAndPlay(9, 100, 0);
    EXPECT_TRUE(pointAt(casino->deuxReel(1)->getX() + 5, 260)) << "the hand over a reel";
    // Each reel is stopped as it comes round to symbol 3.
    ASSERT_TRUE(tickUntil(
        [&] {
            // A stopped reel keeps showing symbol 3, so without the check for stopped reels it
            // would be pressed again every frame.
            for (int k = 0; k < 3; ++k)
                if (!stopped(k) && casino->deuxReel(k)->getFrame() == 3) pressReel(k);
            return !casino->isPlaying();
        },
        500));
    EXPECT_TRUE(won());
    // The stake is 30 and a win pays 150, so 100 coins become 220.
    EXPECT_EQ(profile.coins, 100u - 30u + 150u);
    EXPECT_EQ(profile.casinoWins[8], 1u);
}

TEST_F(Deux, DifferentSymbolsLoseOnlyWhenTheThirdReelStops) {
    openAndPlay(9, 100, 0);
    pressReel(0);
    // A second press must not count as another stop. If it did, the press on reel 1 would be the
    // third and end the round early.
    pressReel(0);  // already stopped: nothing more
    pressReel(1);
    EXPECT_TRUE(casino->isPlaying());
    pressReel(2);
    // No frame passes between the presses, so the reels stop at the different symbols they show at
    // the start: 0, 2 and 4.
    EXPECT_EQ(casino->deuxReel(0)->getFrame(), 0);
    EXPECT_TRUE(lost());
    EXPECT_EQ(casino->deuxReel(1)->getFrame(), 2);
    EXPECT_EQ(casino->deuxReel(2)->getFrame(), 4);
    EXPECT_EQ(profile.coins, 70u);
    EXPECT_FALSE(pointAt(casino->deuxReel(1)->getX() + 5, 260)) << "no hand once the round is over";
}

TEST_F(Deux, TheReelsCycleFasterWithWins) {
    struct Case {
        uint32_t wins;
        int framesPerSymbol;
    };
    for (const Case c : {Case{0, 8}, Case{5, 3}, Case{7, 1}, Case{30, 1}}) {
        SCOPED_TRACE(c.wins);
        // The round of the case before is still running, as nobody stops its reels, so the casino
        // is closed before it is opened with other wins.
        casino->show(false);
        openAndPlay(9, 100, c.wins);
        int changes = 0;
        int last = casino->deuxReel(0)->getFrame();
        // 24 is a multiple of 8, 3 and 1, so the changes come out whole: 3, 8, 24 and 24. The last
        // two cases show that the pace does not go beyond one symbol a frame.
        for (int i = 0; i < 24; ++i) {
            tick();
            changes += casino->deuxReel(0)->getFrame() != last;
            last = casino->deuxReel(0)->getFrame();
        }
        EXPECT_EQ(changes, 24 / c.framesPerSymbol);
    }
}

}  // namespace
}  // namespace casinotest
