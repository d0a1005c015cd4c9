// The power-up tray of a challenge, the countdown's bomb stack and the hourglass meter on the real
// canvas.

#include "engine/NumberSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/tests/PlayFixture.h"

namespace {

using Tray = PlayTest;

// The slot must already hold a sprite, as it does after PopulatePowerupTray: the cast is unchecked
// and the result is used at once. The frame tells what a slot shows, so the tests compare it with
// a block code or with the slot's empty frame.
int frameOf(Tumbelo4Canvas& canvas, int slot) {
    return static_cast<sprite::AnimateSprite*>(canvas.tray.get(slot))->getFrame();
}
// Slots count from 0 but the sprite names from 1, so slot 3 has its count in "poweruptraynum4". A
// sprite of another type gives null, which the callers don't test for.
sprite::NumberSprite* countOf(PlayTest& t, int slot) {
    return dynamic_cast<sprite::NumberSprite*>(
        t.named(("poweruptraynum" + std::to_string(slot + 1)).c_str()));
}

TEST_F(Tray, AProfileWithoutItemsShowsTwelveEmptySlots) {
    startPlaying(MODE_CLASSIC, true);
    canvas().PopulatePowerupTray();
    // Slots 0 to 5 each have an empty frame of their own; slots 6 to 11 share frame 54.
    const int empty[] = {57, 56, 55, 60, 58, 59, 54, 54, 54, 54, 54, 54};
    for (int i = 0; i < Tumbelo4Canvas::kTraySlots; ++i) {
        ASSERT_NE(canvas().tray.get(i), nullptr);
        EXPECT_TRUE(canvas().tray.get(i)->visible());
        EXPECT_EQ(frameOf(canvas(), i), empty[i]) << i;
        EXPECT_FALSE(countOf(*this, i)->visible()) << i;
        // Each slot lies in the power-up holder, its count at its lower right.
        EXPECT_TRUE(named("consolebombholder")
                        ->hittest(canvas().tray.get(i)->getX() + 17, canvas().tray.get(i)->getY() + 17));
    }
    EXPECT_GT(canvas().getSpriteZ(countOf(*this, 0)), canvas().getSpriteZ(canvas().tray.get(11)))
        << "the counts are drawn over the slots";
}

TEST_F(Tray, OwnedItemsFillTheirSlotsWithACountFromTwoOn) {
    startPlaying(MODE_CLASSIC, true);
    UserData& profile = *canvas().getUserData();
    profile.itemCounts[ITEM_SUPER_BOMB] = 1;
    profile.itemCounts[ITEM_ROW_BLASTER] = 5;
    // Colour bomb n belongs to slot 6 + n, so this one is looked up in slot 8 below. A count of -1
    // has to look the same as a count of 0.
    profile.itemCounts[ITEM_COLOUR_BOMB_0 + 2] = -1;
    canvas().PopulatePowerupTray();
    EXPECT_EQ(frameOf(canvas(), 3), BLOCK_SUPER_BOMB);
    EXPECT_FALSE(countOf(*this, 3)->visible());
    EXPECT_EQ(frameOf(canvas(), 4), BLOCK_ROW_BLASTER);
    EXPECT_TRUE(countOf(*this, 4)->visible());
    EXPECT_EQ(countOf(*this, 4)->getNumber(), 5);
    EXPECT_EQ(frameOf(canvas(), 8), 54) << "never owned counts as none";
}

TEST_F(Tray, TheModeDecidesWhichSlotsStayEmpty) {
    // The slots that stay empty in a mode although the profile owns the items for them.
    const struct {
        int mode;
        std::vector<int> emptySlots;
    } cases[] = {{MODE_PUZZLE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                 {MODE_SLIDER, {0, 2, 5}},
                 {MODE_STRATEGY, {0, 1}},
                 {MODE_CLASSIC, {0}}};
    for (const auto& c : cases) {
        start(c.mode, true);
        // With three of everything owned, an empty slot can only come from the mode. The counts
        // are set after start and before the tray is filled from them.
        for (int16_t& count : canvas().getUserData()->itemCounts) count = 3;
        canvas().PopulatePowerupTray();
        for (int i = 0; i < Tumbelo4Canvas::kTraySlots; ++i) {
            const bool empty = std::find(c.emptySlots.begin(), c.emptySlots.end(), i) != c.emptySlots.end();
            // Slots 0 to 5 show the frames listed in the lambda; from slot 6 on the frame equals
            // the slot number, so a filled slot 8 shows frame 8.
            EXPECT_EQ(frameOf(canvas(), i), empty ? Tumbelo4Canvas::emptyFrameOfSlot(i) : [&] {
                return i == 0 ? 53 : i == 1 ? 13 : i == 2 ? 16 : i == 3 ? 12 : i == 4 ? 14 : i == 5 ? 15 : i;
            }()) << c.mode << " slot " << i;
        }
    }
}

TEST_F(Tray, UsingTheLastOneEmptiesTheSlotAndTheCountHidesAtOne) {
    startPlaying(MODE_CLASSIC, true);
    UserData& profile = *canvas().getUserData();
    profile.itemCounts[ITEM_COLOUR_BOMB_0 + 2] = 1;
    profile.itemCounts[ITEM_HOURGLASS] = 2;
    canvas().PopulatePowerupTray();
    // The argument is a slot, not an item: slot 8 stands for ITEM_COLOUR_BOMB_0 + 2, and its count
    // goes from 1 to 0 in the profile too.
    canvas().DecrementItemCount(8);
    EXPECT_EQ(frameOf(canvas(), 8), 54);
    EXPECT_FALSE(countOf(*this, 8)->visible());
    EXPECT_EQ(profile.itemCounts[ITEM_COLOUR_BOMB_0 + 2], 0);
    EXPECT_TRUE(countOf(*this, 1)->visible());
    // From 2 to 1: the slot keeps its picture and only the number goes.
    canvas().DecrementItemCount(1);
    EXPECT_EQ(frameOf(canvas(), 1), BLOCK_HOURGLASS);
    EXPECT_FALSE(countOf(*this, 1)->visible());
    // The count has to stay at 0 and not fall to -1, the value that marks an item as never owned.
    canvas().DecrementItemCount(8);
    EXPECT_EQ(profile.itemCounts[ITEM_COLOUR_BOMB_0 + 2], 0) << "an empty slot uses nothing";
}

TEST_F(Tray, AColourBombFromTheTrayRemovesItsColour) {
    startPlaying(MODE_CLASSIC, true);
    canvas().getUserData()->itemCounts[ITEM_COLOUR_BOMB_0 + 1] = 1;
    canvas().PopulatePowerupTray();
    layBoard({"1.1.1.0.0...", "010101010101", "............"});
    // Slot 7 holds colour bomb 1, the colour written as 1 in the rows laid above.
    sprite::Sprite* slot = canvas().tray.get(7);
    game->press(slot->getX() + 10, slot->getY() + 10);
    for (int c = 0; c < Board::kColumns; ++c) {
        EXPECT_NE(board().blocks[c][1], 1);
        EXPECT_NE(board().blocks[c][2], 1);
    }
    EXPECT_EQ(canvas().getUserData()->itemCounts[ITEM_COLOUR_BOMB_0 + 1], 0);
    EXPECT_TRUE(board().specialUsed);
}

TEST_F(Tray, TheHourglassFromTheTrayRunsItsMeterDownAndEnds) {
    startPlaying(MODE_CLASSIC, true);
    canvas().getUserData()->itemCounts[ITEM_HOURGLASS] = 1;
    canvas().PopulatePowerupTray();
    sprite::Sprite* slot = canvas().tray.get(1);
    game->press(slot->getX() + 10, slot->getY() + 10);
    ASSERT_TRUE(board().hourglassActive);
    // 56 is the empty frame of slot 1: the only hourglass is spent as soon as it starts, not when
    // it runs out.
    EXPECT_EQ(frameOf(canvas(), 1), 56);
    sprite::Sprite* bar = dynamic_cast<sprite::Sprite*>(named("pausetimerbar"));
    ASSERT_NE(bar, nullptr);
    game->step(75);
    // Half the frames left: half the bar, ending at its right edge.
    // getClip hands over a reference.
    lang::Ref<util::RectangleNM> clip = lang::Ref<util::RectangleNM>::adopt(bar->getClip());
    ASSERT_NE(clip.get(), nullptr);
    EXPECT_NEAR(clip->width, bar->getWidth() / 2, 2);
    // The right edge stays put while the width shrinks, so the left edge of the clip has to move
    // right.
    EXPECT_EQ(clip->x + clip->width, bar->getX() + bar->getWidth());
    // 75 and 80 steps make 155, just past the 150 that follow from half being left at 75.
    game->step(80);
    EXPECT_FALSE(board().hourglassActive);
    EXPECT_FALSE(bar->visible());
}

TEST_F(Tray, TheStackTakesTenBombsAndClosesUpWhenOneIsUsed) {
    startPlaying(MODE_COUNTDOWN);
    // The codes repeat in threes: BLOCK_COLOUR_BOMB, + 1, + 2, then the first again.
    for (int i = 0; i < 11; ++i) canvas().addTrayPowerup(BLOCK_COLOUR_BOMB + i % 3);
    for (int i = 0; i < Tumbelo4Canvas::kStackPlaces; ++i) ASSERT_NE(canvas().powerupStack.get(i), nullptr);
    canvas().clearPowerupStack();
    for (int i = 0; i < 3; ++i) canvas().addTrayPowerup(BLOCK_COLOUR_BOMB + i);
    // The bombs get time to come to rest, so that the height read below is a final one.
    game->step(20);
    sprite::Sprite* second = canvas().powerupStack.get(1);
    sprite::Sprite* third = canvas().powerupStack.get(2);
    const int secondY = second->getY();
    canvas().removeTrayPowerup(0);
    // The same sprites move up one index, they aren't made anew: first, second, third becomes
    // second, third, null.
    EXPECT_EQ(canvas().powerupStack.get(0), second);
    EXPECT_EQ(canvas().powerupStack.get(1), third);
    EXPECT_EQ(canvas().powerupStack.get(2), nullptr);
    game->step(20);
    EXPECT_EQ(second->getY(), secondY) << "nothing above the oldest moves down";
    // A random bomb is of a colour in play.
    canvas().addTrayPowerup(-1);
    // The removal left index 2 free, so the new bomb is found there. With five colours in play its
    // code may be BLOCK_COLOUR_BOMB to BLOCK_COLOUR_BOMB + 4.
    const int code = static_cast<BlockSprite*>(canvas().powerupStack.get(2))->getType();
    EXPECT_GE(code, BLOCK_COLOUR_BOMB);
    EXPECT_LT(code, BLOCK_COLOUR_BOMB + board().colours);
}

TEST_F(Tray, ARestartedFreePlayLevelGetsBackTheStackItStartedWith) {
    startPlaying(MODE_COUNTDOWN);
    canvas().addTrayPowerup(BLOCK_COLOUR_BOMB + 2);
    // The order matters: the bomb added before this call belongs to the level's start, the one
    // added after it must be gone after the restart.
    board().ResetGrid(false);  // the level starts with one bomb
    canvas().addTrayPowerup(BLOCK_COLOUR_BOMB + 1);
    canvas().restartLevel();
    ASSERT_NE(canvas().powerupStack.get(0), nullptr);
    // The two bombs differ in colour, so + 2 here proves that the earlier one came back.
    EXPECT_EQ(static_cast<BlockSprite*>(canvas().powerupStack.get(0))->getType(), BLOCK_COLOUR_BOMB + 2);
    EXPECT_EQ(canvas().powerupStack.get(1), nullptr);
}

}  // namespace
