// Monte (casino 2) and its spiralling blocks.

#include <cmath>

#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

TEST(MonteSprite, SpiralsIntoItsTargetAndSnapsHomeWhenNear) {
    lang::Ref<window::Image> picture = lang::Ref<window::Image>::adopt(new window::Image(10, 10, 1));
    lang::Ref<MonteSprite> block = lang::Ref<MonteSprite>::adopt(new MonteSprite);
    block->setImage(picture.get(), 1, 1);
    block->setPosition(300, 100);
    block->targetX = 100;
    block->targetY = 100;
    block->angleStep = 0.1;
    block->direction = true;
    util::RectangleNM changed;
    util::Region region;
    double last = 1e9;
    int frames = 0;
    while (!block->DoneAnimating() && frames < 100) {
        block->nextFrame(frames++, changed, region);
        const double d = std::hypot(block->getX() - 100.0, block->getY() - 100.0);
        EXPECT_LT(d, last);
        last = d;
    }
    EXPECT_TRUE(block->DoneAnimating());
    EXPECT_EQ(block->getX(), 100);
    EXPECT_EQ(block->getY(), 100);
    EXPECT_LT(frames, 45);
    EXPECT_EQ(block->distance, 0);

    // A copy of a block in flight is at rest; a hidden block does not move.
    block->setPosition(200, 200);
    block->targetX = 100;
    lang::Ref<sprite::Sprite> copy = lang::Ref<sprite::Sprite>::adopt(block->copy());
    ASSERT_TRUE(copy->typeof("MonteSprite"));
    EXPECT_TRUE(static_cast<MonteSprite*>(copy.get())->DoneAnimating());
    block->show(false);
    block->nextFrame(frames, changed, region);
    EXPECT_EQ(block->getX(), 200);
}

class Monte : public CasinoTest {
protected:
    // Pays for a round with the coin under block coin, then waits until the swaps begin.
    void startRound(int coin, uint32_t wins = 0) {
        open(2, 100, wins);
        draws.then({0});
        confirm();
        draws.then({coin});
        play();
        EXPECT_FALSE(casino->isPlaying()) << "the coin shows first";
        sprite::Sprite* shownCoin = sprite("MonteCoin");
        EXPECT_TRUE(shownCoin->visible());
        MonteSprite* block = casino->monteBlock(coin);
        EXPECT_EQ(shownCoin->getX() + shownCoin->getWidth() / 2, block->getX() + block->getWidth() / 2);
        const int paid = canvas.frameNumber;
        ASSERT_TRUE(tickUntil([&] { return casino->isPlaying(); }, 200));
        EXPECT_EQ(canvas.frameNumber - paid, 100) << "60 frames in, 40 out";
        EXPECT_FALSE(shownCoin->visible());
    }
    bool allHome() {
        for (int i = 0; i < 9; ++i)
            if (!casino->monteBlock(i)->DoneAnimating()) return false;
        return true;
    }
    static int homeX(int i) { return 245 + 110 * (i % 3) + kMonteSide / 2; }
    static int homeY(int i) { return 120 + 110 * (i / 3) + kMonteSide / 2; }
};

TEST_F(Monte, FollowingTheCoinWinsTheRound) {
    startRound(4);
    // Swap 1 takes the coin's block and block 2; swap 2 two others; swap 3 the coin's block and 8.
    draws.then({50, 2, 0, 0});
    const int started = canvas.frameNumber;
    ASSERT_TRUE(tickUntil([&] { return !casino->monteBlock(4)->DoneAnimating(); }, 50));
    EXPECT_EQ(canvas.frameNumber - started, 10) << "the first swap 10 frames after the coin has gone";
    // Each block is drawn at the other's place, then spirals home: after its first step the block of
    // the middle is still near the top right.
    EXPECT_LT(std::hypot(casino->monteBlock(4)->getX() - 465.0, casino->monteBlock(4)->getY() - 120.0), 40);
    EXPECT_EQ(casino->monteCoinBlock(), 2);
    draws.then({80, 5, 7, 1, 1});
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 1; }, 200));
    EXPECT_EQ(casino->monteCoinBlock(), 2);
    draws.then({10, 8, 0, 0});
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 0; }, 200));
    EXPECT_EQ(casino->monteCoinBlock(), 8);
    EXPECT_TRUE(shows("monteprompt"));
    ASSERT_TRUE(tickUntil([&] { return allHome(); }, 200));
    press(homeX(8), homeY(8));
    EXPECT_TRUE(won());
    EXPECT_FALSE(shows("monteprompt"));
    EXPECT_EQ(profile.coins, 100u - 3u + 10u);
    EXPECT_EQ(profile.casinoWins[1], 1u);
    // With the coin in the bottom row the sign stands in the middle one; the coin shows.
    EXPECT_EQ(sprite("CasinoWin")->getY(), 225);
    EXPECT_TRUE(shows("MonteCoin"));
}

TEST_F(Monte, PressesDuringTheSwapsAreIgnoredAndAWrongBlockLoses) {
    startRound(0);
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 1; }, 300));
    press(homeX(4), homeY(4));
    EXPECT_TRUE(casino->isPlaying());
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 0 && allHome(); }, 300));
    const int coin = casino->monteCoinBlock();
    const int other = (coin + 1) % 9;
    press(homeX(other), homeY(other));
    EXPECT_TRUE(lost());
    EXPECT_EQ(profile.coins, 97u);
    EXPECT_EQ(profile.casinoWins[1], 0u);
    // The coin shows where it was.
    EXPECT_TRUE(shows("MonteCoin"));
    EXPECT_EQ(sprite("MonteCoin")->getX() + kCoinSide / 2, homeX(coin));
}

TEST_F(Monte, APressBesideTheBlocksLosesWithoutShowingTheCoin) {
    startRound(3);
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 0; }, 300));
    press(120, 300);
    EXPECT_TRUE(lost());
    EXPECT_FALSE(shows("MonteCoin"));
}

TEST_F(Monte, MoreWinsMoreSwapsThatComeWhateverIsStillInFlight) {
    startRound(1, 10);
    EXPECT_EQ(casino->monteSwapsLeft(), 23);
    // From the twelfth swap on, swaps no longer wait for the blocks to land.
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 11; }, 2000));
    // Every block in flight: no pair can be drawn, and the game waits for one instead of drawing
    // for ever.
    for (int i = 0; i < 9; ++i) {
        casino->monteBlock(i)->targetX = casino->monteBlock(i)->getX();
        casino->monteBlock(i)->targetY = 5000;
    }
    for (int frame = 0; frame < 30; ++frame) {
        tick();
        for (int i = 0; i < 9; ++i) casino->monteBlock(i)->targetY = 5000;
    }
    EXPECT_EQ(casino->monteSwapsLeft(), 11);
    for (int i = 0; i < 9; ++i) {
        casino->monteBlock(i)->targetX = casino->monteBlock(i)->targetY = -1;
        casino->monteBlock(i)->setPosition(245 + 110 * (i % 3), 120 + 110 * (i / 3));
    }
    tick(2);
    EXPECT_EQ(casino->monteSwapsLeft(), 10);
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 0; }, 2000));
}

}  // namespace
}  // namespace casinotest
