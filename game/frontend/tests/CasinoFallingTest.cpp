// Falling (casino 7).

#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

class Falling : public CasinoTest {
protected:
    int shownItems() {
        int n = 0;
        // visible() adds 1 or 0, so the sum is the number of items shown.
        for (int k = 0; k < 10; ++k) n += casino->fallingItem(k)->visible();
        return n;
    }
    // Clicks every item that has come into the window; the number caught.
    int catchWhatShows() {
        int caught = 0;
        for (int k = 0; k < 10; ++k) {
            sprite::AnimateSprite* item = casino->fallingItem(k);
            // An item whose centre is still above y 110 is passed over.
            if (!item->visible() || item->getY() + item->getHeight() / 2 < 110) continue;
            pressOn(item);
            // Counts a press only if it hid the item, so a press without effect does not add to
            // the catch.
            caught += !item->visible();
        }
        return caught;
    }
};

TEST_F(Falling, CatchingEveryItemWins) {
    openAndPlay(7, 100, 0);
    EXPECT_EQ(textOf("generictext"), "Catch 15");
    EXPECT_EQ(shownItems(), 2);
    int caught = 0;
    // Catching runs before each tick, and the round's end is read straight after it, so the last
    // catch is counted too.
    ASSERT_TRUE(tickUntil([&] {
        caught += catchWhatShows();
        EXPECT_LE(shownItems(), 3);
        return !casino->isPlaying();
    }));
    EXPECT_EQ(caught, 15);
    EXPECT_TRUE(won());
    EXPECT_EQ(sounds.count(14), 15);
    EXPECT_EQ(textOf("generictext"), "Catch 0");
    // The round costs 20 and the win pays 100, which leaves 180.
    EXPECT_EQ(profile.coins, 100u - 20u + 100u);
}

TEST_F(Falling, AnEmptyWindowGetsItsNextItemAtOnce) {
    openAndPlay(7, 100, 0);
    ASSERT_TRUE(tickUntil([&] {
        catchWhatShows();
        return shownItems() == 0;
    }));
    const std::string count = textOf("generictext");
    tick();
    EXPECT_EQ(shownItems(), 1);
    EXPECT_EQ(textOf("generictext"), count) << "a drop leaves the count alone";
}

TEST_F(Falling, AFasterItemStartsHighEnoughNotToReachASlowerOne) {
    open(7, 100, 0);
    confirm();
    // A slow item (speed 2) at x 196, then a fast one (speed 5) at x 206 in its column.
    draws.then({0, 100, 0, 5, 110, 1});
    play();
    sprite::AnimateSprite* slow = casino->fallingItem(0);
    sprite::AnimateSprite* fast = casino->fallingItem(1);
    EXPECT_EQ(slow->getY(), 93 - kSymbolSide);
    // The slow item falls 437 pixels at 2 a frame, 218 frames in whole numbers, while the fast one
    // gains 3 a frame. Its lower edge therefore starts 3 * 218 = 654 above the slow one's top at
    // -3, at -657.
    EXPECT_EQ(fast->getY(), -3 - 3 * ((530 - 93) / 2) - kSymbolSide);
    tickUntil([&] {
        // Checked on each frame of the fall: the fast item's lower edge may touch the slow one's
        // top but not pass it.
        EXPECT_LE(fast->getY() + fast->getHeight(), slow->getY());
        return !casino->isPlaying();
    });
    EXPECT_TRUE(lost());
}

TEST_F(Falling, ItemsPassingTheLineTogetherLoseTheRoundOnce) {
    // Four earlier wins put five items in the window at once.
    open(7, 100, 4);
    confirm();
    // Five items at speed 7, side by side.
    draws.then({7, 0, 0, 7, 100, 0, 7, 200, 0, 7, 300, 0, 7, 400, 0});
    play();
    EXPECT_EQ(shownItems(), 5);
    ASSERT_TRUE(tickUntil([&] { return !casino->isPlaying(); }, 200));
    EXPECT_TRUE(lost());
    // Five items cross the line together, yet the loss may be played only once.
    EXPECT_EQ(clipPlays(CasinoDialog::CLIP_LOSE), 1);
    EXPECT_EQ(profile.coins, 80u);
    tick(12);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(casino->fallingItem(k)->getAlpha(), 0);
}

}  // namespace
}  // namespace casinotest
