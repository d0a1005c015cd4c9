// Mole (casino 4).

#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

// Sweeps the 7 by 4 holes the way a player would, by pressing each bomb on screen.
class Mole : public CasinoTest {
protected:
    // Hits every bomb that can be hit; the number hit.
    int hitEverything() {
        int hit = 0;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 4; ++j) {
                sprite::AnimateSprite* bomb = casino->moleBomb(i, j);
                // A bomb that is hidden or still almost transparent cannot be hit, so it is passed
                // over and left for a later frame.
                if (!bomb->visible() || bomb->getAlpha() <= 5) continue;
                pressOn(bomb);
                // Counts a hit only if the press made the bomb disappear.
                hit += !bomb->visible();
            }
        return hit;
    }
};

TEST_F(Mole, AWaveSchedulesItsBombsAndEachPopsUpOnItsFrame) {
    openAndPlay(4, 100, 0);
    EXPECT_EQ(textOf("generictext"), "Hits 15 Bombs 25");
    // The first frame finds no hole busy: a wave of 2 - 0 bombs, in holes 5 and 9, after 4 and 1
    // frames.
    draws.then({0, 5, 3, 9, 0});
    // Holes are numbered column * 4 + row: 5 is (1, 1) and 9 is (2, 1). The draws 3 and 0 give
    // delays of 4 and 1, kept as negative timers that count up to the pop-up.
    tick();
    EXPECT_EQ(casino->moleTimer(1, 1), -4);
    EXPECT_EQ(casino->moleTimer(2, 1), -1);
    EXPECT_EQ(casino->moleStay(), 69);
    tick();
    EXPECT_TRUE(casino->moleBomb(2, 1)->visible());
    EXPECT_FALSE(casino->moleBomb(1, 1)->visible());
    EXPECT_EQ(sounds.count(9), 1);
    // The supply drops as a bomb appears, not when its wave is scheduled: two are scheduled, but
    // only one is gone from the 25.
    EXPECT_EQ(textOf("generictext"), "Hits 15 Bombs 24");
    tick(3);
    EXPECT_TRUE(casino->moleBomb(1, 1)->visible());
    EXPECT_EQ(sounds.count(9), 2);
}

TEST_F(Mole, HittingEveryBombWinsOnlyOnceTheSupplyIsSpent) {
    openAndPlay(4, 100, 0);
    int hits = 0;
    bool playedOnAfterEnoughHits = false;
    ASSERT_TRUE(tickUntil([&] {
        hits += hitEverything();
        // Fifteen hits are enough to win, yet the round must run on until all 25 bombs have come
        // up.
        if (hits >= 15 && casino->isPlaying()) playedOnAfterEnoughHits = true;
        return !casino->isPlaying();
    }));
    EXPECT_EQ(hits, 25);
    EXPECT_TRUE(playedOnAfterEnoughHits);
    EXPECT_EQ(textOf("generictext"), "Hits 0 Bombs 0") << "the hits left never go below 0";
    EXPECT_TRUE(won());
    EXPECT_EQ(sounds.count(14), 25);
    EXPECT_EQ(profile.coins, 100u - 10u + 30u);
    EXPECT_EQ(profile.casinoWins[3], 1u);
    EXPECT_TRUE(shows("generictext"));
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FALSE(casino->moleBomb(i, j)->visible());
}

TEST_F(Mole, MissingTooManyLoses) {
    openAndPlay(4, 100, 0);
    int hits = 0;
    ASSERT_TRUE(tickUntil([&] {
        // Stops at 14, one short of the 15 needed, and lets the remaining bombs go by.
        if (hits < 14) hits += hitEverything();
        return !casino->isPlaying();
    }));
    EXPECT_EQ(hits, 14);
    EXPECT_TRUE(lost());
    EXPECT_EQ(textOf("generictext"), "Hits 1 Bombs 0");
    EXPECT_EQ(profile.coins, 90u);
}

TEST_F(Mole, ABombUpLongerThanTheShrunkenStaySinksAndTheRoundEnds) {
    // At 69 wins a bomb stays 1 frame, and less after every wave.
    openAndPlay(4, 100, 69);
    EXPECT_EQ(casino->moleStay(), 1);
    // Nothing is hit here, so the round can end only by using up its bombs, even once the stay has
    // dropped below 1.
    ASSERT_TRUE(tickUntil([&] { return !casino->isPlaying(); }, 20000));
    EXPECT_TRUE(lost());
    EXPECT_LT(casino->moleStay(), 1);
}

}  // namespace
}  // namespace casinotest
