// Coins and rewards on the game's container: the coin displays' layout, the coins a tough block
// throws, the rewards screen's count-up and its trophy list step by step, the press that shows it all
// at once, and the trophy win that zooms or waits its turn.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/MagnifySprite.h"
#include "engine/NewFontSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/tests/FlowFixture.h"
#include "game/quest/Challenge.h"

namespace {

using flowfixture::FlowCanvas;

// Drives the canvas's reward code directly and reads back what it leaves in sprites, profile
// fields, lists, sounds and named actions. Time is counted in frames: a test starts something,
// lets framesUntil run the game to an action's arrival and compares the number of frames. Most of
// the reward code depends on state that a test must set first, above all board.gameState and the
// wins in trophiesWon. The trophy list then works from rewardList, counts down rewardsLeft and
// puts the sprites it makes into rewardSprites, whose order the tests rely on.
class CanvasRewards : public FlowCanvas {
protected:
    // Trophy ids count from 0 but the sprite names count from 1, so id 10 is the sprite
    // "trophy11". Action names use both forms: "sendtrophytosun11" belongs to id 10, while
    // "showtrophy13" carries id 13 itself.
    MagnifySprite* trophy(int id) {
        return named<MagnifySprite>(("trophy" + std::to_string(id + 1)).c_str());
    }
    // Appends without clearing, in win order, and keeps duplicates: an id given twice stands for
    // two wins of that trophy.
    void won(std::initializer_list<int> ids) {
        for (const int id : ids) canvas().trophiesWon.addElement(id);
    }
    // Frames until an action has arrived (at most limit frames); the frames it took.
    int framesUntil(const std::string& action, int limit = 200) {
        // Arrivals before the call don't count, so the same action can be awaited several times in
        // a row without clearing the log.
        const int before = actionsSeen(action);
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (actionsSeen(action) > before) return n;
        }
        // -1 can equal no expected frame count and fails the "greater than 0" checks, so a missing
        // action can't pass as an early one.
        return -1;
    }
};

TEST_F(CanvasRewards, aCoinDisplayIsOneLineCentredOnItsAnchor) {
    struct Display {
        sprite::Sprite* icon;
        sprite::Sprite* sign;
        sprite::NumberSprite* number;
        int x, y;
    };
    Tumbelo4Canvas& c = canvas();
    // Zero, one digit, four digits and a negative number: the row has to be centred again for each
    // width, and -50 must show as 0.
    for (const int coins : {0, 7, 1234, -50}) {
        SCOPED_TRACE(coins);
        c.UpdateConsoleCoinUI(coins);
        c.UpdateCoinWinUI(coins);
        for (const Display& d :
             {Display{c.consoleCoinDisplay, c.consoleCoinSign, c.consoleCoinNumber, 710, 30},
              Display{c.coinWinAnimation, c.coinWinSign, c.coinWinNumber, 400, 140}}) {
            EXPECT_EQ(d.number->getNumber(), std::max(coins, 0)) << "never a negative count";
            // The width of the number follows its digits, so it is read after the update and not
            // assumed.
            const int numberWidth = d.number->getNumberWidth();
            const int width = d.icon->getWidth() + d.sign->getWidth() + numberWidth;
            // The whole row is centred, not the icon. With widths of 20, 10 and 31 the row is 61
            // wide, half of it is 30 in whole numbers, and an anchor of 710 puts the icon at 680.
            EXPECT_EQ(d.icon->getX(), d.x - width / 2);
            EXPECT_EQ(d.icon->getY(), d.y - d.icon->getHeight() / 2);
            EXPECT_EQ(d.sign->getX(), d.icon->getX() + d.icon->getWidth());
            EXPECT_EQ(d.sign->getY(), d.icon->getY() + (d.icon->getHeight() - d.sign->getHeight()) / 2);
            // The number's x is the middle of its digits, unlike the icon and the sign, which are
            // placed by their left edge. Half its width is therefore added to make the digits
            // start where the sign ends.
            EXPECT_EQ(d.number->getX(), d.sign->getX() + d.sign->getWidth() + numberWidth / 2);
            EXPECT_EQ(d.number->getY(), d.icon->getY() + (d.icon->getHeight() - d.number->getHeight()) / 2);
        }
    }
    // The last update left the display at 0, so the 65 below can only have come from the profile
    // when the display was shown.
    profile().coins = 65;
    c.ShowConsoleCoinUI(true);
    EXPECT_TRUE(c.consoleCoinNumber->visible());
    EXPECT_TRUE(c.consoleCoinDisplay->visible());
    EXPECT_EQ(c.consoleCoinNumber->getNumber(), 65);
    c.ShowConsoleCoinUI(false);
    EXPECT_FALSE(c.consoleCoinSign->visible());
}

TEST_F(CanvasRewards, aToughBlockThrowsItsCoinsTwoFramesApartTowardsTheDisplay) {
    BlockSprite* block = canvas().boardMirror.blockAt(3, 5);
    BlurContainer* frame = canvas().boardFrame;
    for (const int mode : {0, 3, 1}) {
        SCOPED_TRACE(mode);
        // The mode decides how many coins are thrown, so it has to be set before the call.
        canvas().board.gameMode = mode;
        game->clearActions();
        canvas().ShowToughBlockCoin(3, 5);
        const int thrown = canvas().effectList.size();
        if (mode == 3) {
            EXPECT_EQ(thrown, 1);
        } else {
            // The count may lie anywhere from 3 to 7 outside mode 3, so the later checks work from
            // the number found in effectList.
            EXPECT_GE(thrown, 3);
            EXPECT_LE(thrown, 7);
        }
        for (int i = 0; i < thrown; ++i) {
            auto* coin = dynamic_cast<sprite::AnimateSprite*>(canvas().effectList.elementAt(i));
            ASSERT_NE(coin, nullptr);
            EXPECT_TRUE(coin->visible());
            // Block positions are relative to the board frame and coins are placed on the canvas,
            // hence the frame's offset. Centres are compared because coin and block may differ in
            // size.
            EXPECT_EQ(coin->getX() + coin->getWidth() / 2,
                      frame->getX() + block->getX() + block->getWidth() / 2);
            EXPECT_EQ(coin->getY() + coin->getHeight() / 2,
                      frame->getY() + block->getY() + block->getHeight() / 2);
            // The stagger lies in the flight time: the coins start together with 6, 8, 10 and so
            // on steps.
            EXPECT_EQ(coin->getSteps(), 6 + 2 * i);
            EXPECT_GE(canvas().getSpriteZ(coin), 0);
        }
        // Each coin's notice comes as its own timer runs out: frames 6, 8, 10 ...
        std::vector<int> arrivals;
        // Runs two frames past the last landing. Three coins land on frames 6, 8 and 10 and the
        // loop ends at 12.
        for (int f = 1; f <= 6 + 2 * thrown; ++f) {
            const int before = actionsSeen("animatecointototal");
            frames(1);
            // One entry is made per frame however many notices came in it, so two coins landing
            // together would leave the list short of the number thrown.
            if (actionsSeen("animatecointototal") > before) arrivals.push_back(f);
        }
        ASSERT_EQ(static_cast<int>(arrivals.size()), thrown);
        for (int i = 0; i < thrown; ++i) EXPECT_EQ(arrivals[size_t(i)], 6 + 2 * i);

        const auto* first = canvas().effectList.elementAt(0);
        // Empties effectList at once, which also lets the next mode's count start from nothing.
        canvas().CleanUp();
        EXPECT_EQ(canvas().effectList.size(), 0);
        frames(1);
        EXPECT_EQ(canvas().getSpriteZ(dynamic_cast<sprite::SpriteBase*>(const_cast<lang::Object*>(first))),
                  -1);
    }
}

TEST_F(CanvasRewards, theRewardsScreenTotalsTheScoreAndCountsTheCoinsUpInTenths) {
    enterArea("1");
    Challenge* node = areaMap->getCurrentChallenge();
    ASSERT_NE(node, nullptr);
    // Field 12 of the map's current challenge is the coin reward: the 250 set here takes the
    // profile from 100 to 350 below.
    node->fields[12] = 250;
    profile().coins = 100;
    profile().questScore = 9000;
    // The challenge's score is taken from the number on the console: 9000 + 4321 = 13321.
    named<sprite::NumberSprite>("score")->setNumber(4321);
    // Both flags start raised, so finding them lowered afterwards proves that the rewards screen
    // resets them.
    canvas().coinCountUpDone = true;
    canvas().trophyCountStarted = true;
    canvas().ShowChallengeRewards();
    EXPECT_EQ(canvas().board.gameState, 11);
    EXPECT_EQ(profile().questScore, 13321u);
    EXPECT_TRUE(shown("totalquestscoretitle"));
    EXPECT_TRUE(shown("totalquestscore"));
    EXPECT_EQ(named<sprite::NumberSprite>("totalquestscore")->getNumber(), 13321);
    EXPECT_FALSE(canvas().coinCountUpDone);
    EXPECT_FALSE(canvas().trophyCountStarted);
    EXPECT_EQ(soundsPlayed(16), 1);
    EXPECT_EQ(named<sprite::ButtonSprite>("bmenu")->getState(), sprite::ButtonSprite::BUTTON_DISABLED);

    // Credited at once; shown in steps of 25 every 5 frames, with a rising sparkle and sound 30 each.
    EXPECT_EQ(profile().coins, 350u);
    // Lifetime coins grow by the win alone; the 100 coins put into the purse beforehand are not in
    // them.
    EXPECT_EQ(profile().lifetimeCoins, 250u);
    // A step is a tenth of the total, 250 / 10 = 25, and the first step is on the display before a
    // frame has run.
    EXPECT_EQ(canvas().coinWinStep, 25);
    EXPECT_EQ(canvas().coinWinNumber->getNumber(), 25);
    EXPECT_TRUE(canvas().coinWinAnimation->visible());
    EXPECT_TRUE(canvas().coinWinSparkles[0]->visible());
    EXPECT_EQ(canvas().coinWinSparkles[0]->getDestinationY(), canvas().coinWinAnimation->getY() - 144);
    // Seeded with the value already showing, because the loop records a value only when it
    // changes.
    std::vector<int> shownValues{canvas().coinWinNumber->getNumber()};
    while (!canvas().coinCountUpDone && shownValues.size() < 40) {
        ASSERT_EQ(framesUntil("coinwinanimnext", 5), 5);
        if (shownValues.back() != canvas().coinWinNumber->getNumber())
            shownValues.push_back(canvas().coinWinNumber->getNumber());
        // The full total doesn't end the count-up. One more interval of 5 frames passes, then 10
        // frames to the closing action, and after that coinCountUpDone ends the loop.
        if (shownValues.back() == 250) {
            EXPECT_EQ(canvas().consoleCoinNumber->getNumber(), 350) << "the console ends on the true total";
            ASSERT_EQ(framesUntil("coinwinanimnext", 5), 5);
            ASSERT_EQ(framesUntil("coinwinanimdone", 10), 10);
        }
    }
    EXPECT_EQ(shownValues, std::vector<int>({25, 50, 75, 100, 125, 150, 175, 200, 225, 250}));
    // One sound per value shown, the first included: 250 / 25 = 10.
    EXPECT_EQ(soundsPlayed(30), 10);
}

TEST_F(CanvasRewards, smallRewardsCountOneCoinAStepAndTheFiveThousandthCoinWinsTrophy13Once) {
    struct Case {
        int coins;
        int step;
        int shownFirst;  // nothing won shows nothing, not a first step
    };
    // The tenth is cut to a whole number but never below 1: 7 / 10 gives 0 and becomes 1, 25 / 10
    // gives 2. A total of 0 or less counts as 0, keeps the step of 1 and shows 0.
    for (const Case& c :
         {Case{7, 1, 1}, Case{9, 1, 1}, Case{10, 1, 1}, Case{25, 2, 2}, Case{0, 1, 0}, Case{-4, 1, 0}}) {
        canvas().ShowCoinWinAnim(c.coins);
        EXPECT_EQ(canvas().coinWinStep, c.step) << c.coins;
        EXPECT_EQ(canvas().coinWinTotal, std::max(c.coins, 0)) << c.coins;
        EXPECT_EQ(canvas().coinWinNumber->getNumber(), c.shownFirst) << c.coins;
    }
    // The first win of 10 brings the lifetime sum from 4990 to exactly 5000, which is enough. The
    // second goes past it and must not award the trophy again.
    profile().lifetimeCoins = 4990;
    canvas().trophiesWon.removeAllElements();
    canvas().ShowCoinWinAnim(10);
    canvas().ShowCoinWinAnim(10);
    EXPECT_EQ(profile().trophyCounts[13], 1);
    ASSERT_EQ(canvas().trophiesWon.size(), 1);
    EXPECT_EQ(canvas().trophiesWon.elementAt(0), 13);
}

TEST_F(CanvasRewards, theTrophyListDropsEachTrophyThenItsTitleAndItsCount) {
    won({10, 10, 23});
    named<sprite::Sprite>("trophyrewardtitle")->show(false);
    // The state in which ShowChallengeRewards leaves the board, set by hand because the list is
    // started directly here.
    canvas().board.gameState = 11;
    canvas().StartTrophyCountReward(false);
    EXPECT_TRUE(canvas().trophyCountStarted);
    // Three wins make two rows, since wins of the same trophy share one.
    ASSERT_EQ(canvas().rewardList.size(), 2);
    // Counts the rows whose title is still to come, so it drops with "showtrophytitle" and not
    // when a picture starts to fall.
    EXPECT_EQ(canvas().rewardsLeft, 2);
    EXPECT_TRUE(trophy(10)->visible());
    EXPECT_FALSE(trophy(23)->visible());
    EXPECT_EQ(trophy(10)->getX(), 250);
    EXPECT_EQ(trophy(10)->getY(), 211);
    EXPECT_EQ(soundsPlayed(16), 1);

    // 11 frames to drop, then the title; the next trophy a frame later; then the list is done.
    EXPECT_EQ(framesUntil("showtrophytitle"), 11);
    EXPECT_EQ(soundsPlayed(33), 1);
    EXPECT_EQ(canvas().rewardsLeft, 1);
    EXPECT_EQ(canvas().rewardSprites.size(), 3) << "the count sign, the count 2 and the title";
    EXPECT_EQ(framesUntil("shownextreward"), 1);
    EXPECT_TRUE(trophy(23)->visible());
    // Rows lie 58 apart, the first at 211, so the second rests at 269.
    EXPECT_EQ(trophy(23)->getY(), 211 + 58);
    // This drop starts inside the frame that raised "shownextreward" and moves in that frame already.
    EXPECT_EQ(framesUntil("showtrophytitle"), 10);
    EXPECT_EQ(canvas().rewardSprites.size(), 4) << "one win: no count";
    EXPECT_EQ(framesUntil("rewardsdone"), 1);
    EXPECT_EQ(canvas().rewardsLeft, 0);

    // A row won more than once adds its sign, its count and then its title; a row won once adds
    // just the title. Index 1 is thus the first row's count and index 2 its title.
    auto* count = dynamic_cast<sprite::NumberSprite*>(canvas().rewardSprites.elementAt(1));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getNumber(), 2);
    auto* sign = dynamic_cast<sprite::Sprite*>(canvas().rewardSprites.elementAt(0));
    EXPECT_EQ(sign->getX(), 280);
    EXPECT_EQ(count->getX(), 280 + sign->getWidth() + 2);
    auto* title = dynamic_cast<sprite::NewFontSprite*>(canvas().rewardSprites.elementAt(2));
    ASSERT_NE(title, nullptr);
    // The text keys count from 1 like the sprite names, so id 10 takes title 11.
    EXPECT_STREQ(title->getText().c_str(), lang::String::getResourceString("TROPHY_TITLE_11").c_str());
    EXPECT_EQ(title->getX(), 350);
    EXPECT_LT(canvas().getSpriteZ(title), canvas().getSpriteZ(named("trophy1"))) << "beneath the pictures";
    for (int i = 0; i < 12; ++i) frames(1);
    EXPECT_TRUE(trophy(10)->visible()) << "a row stays on the screen";

    canvas().CleanUpRewards();
    EXPECT_EQ(canvas().rewardSprites.size(), 0);
    EXPECT_FALSE(trophy(10)->visible());
    EXPECT_FALSE(shown("totalquestscore"));
    frames(1);
    EXPECT_EQ(canvas().getSpriteZ(title), -1);
}

TEST_F(CanvasRewards, theRewardsScreenAsThePlayerSeesItKeepsEveryTitleOnTheBoard) {
    // A won challenge's rewards over the board, kept in the build tree to look at.
    named("profileinputprompt")->show(false);
    named("blackdrop")->show(false);
    canvas().startMenu->show(false);
    enterArea("1");
    named("mapbigpopupdlg")->show(false);
    // The reward is set on the map's own challenge, not on the new one given to the canvas below,
    // because the map's is the one the rewards screen reads.
    areaMap->getCurrentChallenge()->fields[12] = 120;
    areaMap->show(false);
    lang::Ref<Challenge> node = lang::Ref<Challenge>::adopt(new Challenge);
    lang::assignRef(canvas().challenge, node.get());
    canvas().board.gameMode = 0;
    canvas().showGameArea(true, false);
    named<sprite::NumberSprite>("score")->setNumber(15420);
    // Five wins for four rows. Winning trophy 10 twice, and first, puts a sign and a count ahead
    // of its title in rewardSprites.
    won({10, 10, 23, 21, 13});
    canvas().ShowChallengeRewards();
    // Once the coins are counted the frame tick starts the trophy list.
    ASSERT_GT(framesUntil("rewardsdone", 400), 0);
    EXPECT_TRUE(canvas().trophyCountStarted);
    std::filesystem::create_directories(QUENWICK_BUILD_DIR "/flow-screens");
    EXPECT_TRUE(game->writePng(QUENWICK_BUILD_DIR "/flow-screens/rewards.png"));

    // The longest of the 25 titles still ends inside the board.
    auto* title = dynamic_cast<sprite::NewFontSprite*>(canvas().rewardSprites.elementAt(2));
    ASSERT_NE(title, nullptr);
    // Each text goes into the title of a real row, so its place and font are those of the game.
    for (int n = 1; n <= 25; ++n) {
        title->setText(lang::String::getResourceString(lang::String("TROPHY_TITLE_") + n).c_str());
        EXPECT_LE(title->getX() + title->getWidth(), canvas().boardMirror.right) << n;
    }
}

TEST_F(CanvasRewards, aPressShowsEverythingAtOnceAndAChallengeWithoutTrophiesIsDoneAtOnce) {
    canvas().StartTrophyCountReward(false);
    EXPECT_EQ(framesUntil("rewardsdone"), 1) << "no trophy won";

    // The two wins of 21 are not neighbours and still share a row, at the place of the first: the
    // rows are 21, 12, 15.
    won({21, 12, 21, 15});
    // No count-up has run here, so the win and the purse are set by hand; the press must show
    // exactly these two values.
    canvas().coinWinTotal = 40;
    profile().coins = 140;
    canvas().coinWinAnimation->show(false);
    canvas().board.gameState = 11;
    canvas().rewardList.removeAllElements();
    canvas().StartTrophyCountReward(false);
    frames(3);  // the first trophy still dropping
    // Sets sound 33 back to zero before the press, so a title sound made by showing the rest would
    // be seen.
    game->clearSounds();
    canvas().ShowAllChallengeEndRewards();
    EXPECT_TRUE(canvas().coinCountUpDone);
    EXPECT_TRUE(canvas().coinWinAnimation->visible());
    EXPECT_EQ(canvas().coinWinNumber->getNumber(), 40);
    EXPECT_EQ(canvas().consoleCoinNumber->getNumber(), 140);
    EXPECT_EQ(canvas().rewardsLeft, 0);
    EXPECT_EQ(canvas().rewardSprites.size(), 5) << "three titles, and the sign and count of trophy 21";
    for (const int id : {21, 12, 15}) EXPECT_TRUE(trophy(id)->visible()) << id;
    EXPECT_EQ(soundsPlayed(33), 0) << "no sound for the rest";
    EXPECT_EQ(trophy(15)->getY(), 211 + 2 * 58);
    EXPECT_EQ(framesUntil("rewardsdone"), 1);
    // The interrupted drop's own notice still comes, finds nothing left and ends the list again.
    EXPECT_GT(framesUntil("showtrophytitle", 12), 0);
    EXPECT_EQ(framesUntil("rewardsdone"), 1);
    // The late notice must not add a second title for a row that the press has already finished.
    EXPECT_EQ(canvas().rewardSprites.size(), 5);
}

TEST_F(CanvasRewards, aTrophyWinZoomsOverTheGameOrWaitsForTheOneOnItsWay) {
    // State 6 is play, where the trophy zooms over the board at once.
    canvas().board.gameState = 6;
    canvas().ShowTrophyWin(10);
    MagnifySprite* first = trophy(10);
    EXPECT_TRUE(first->visible());
    EXPECT_EQ(first->getX(), 400);
    EXPECT_EQ(first->getY(), 250);
    EXPECT_EQ(soundsPlayed(29), 1);

    // A second win in the same frame waits 24 frames at a time while the first is on its way in; its
    // fireworks start only once it shows.
    canvas().ShowTrophyWin(13);
    EXPECT_FALSE(trophy(13)->visible());
    EXPECT_EQ(canvas().fireworksLeft, 0);
    EXPECT_EQ(soundsPlayed(29), 1);
    EXPECT_EQ(framesUntil("sendtrophytosun11"), 23) << "the zoom's end";
    // The second win asks again 24 frames after it was made: 23 went by to the end of the first
    // zoom, and this is the next one.
    EXPECT_EQ(framesUntil("showtrophy13"), 1);
    EXPECT_TRUE(trophy(13)->visible());
    EXPECT_EQ(soundsPlayed(29), 2);
    // fireworksLeft is the index of the next burst and runs down to 0, so 19 means that twenty are
    // still to come.
    EXPECT_EQ(canvas().fireworksLeft, 19);
    EXPECT_GT(framesUntil("showfalse", 21), 0);
    EXPECT_FALSE(first->visible()) << "faded out and hidden";

    // Over an area map it waits while the map's pop-up is open, then zooms larger and slower.
    enterArea("2");
    canvas().popUp->show(true);
    ASSERT_TRUE(areaMap->isPopupShowing());
    // Gives the earlier zooms time to run down before the sounds are cleared, so sound 29 then
    // counts the new win alone.
    frames(60);
    game->clearSounds();
    canvas().ShowTrophyWin(1);
    EXPECT_FALSE(trophy(1)->visible());
    // The notice comes while the pop-up is still open, so the trophy stays hidden and waits
    // another 24 frames. It shows at the first notice after the pop-up has closed.
    EXPECT_EQ(framesUntil("showtrophy1"), 24);
    EXPECT_FALSE(trophy(1)->visible());
    canvas().popUp->show(false);
    EXPECT_EQ(framesUntil("showtrophy1"), 24);
    EXPECT_TRUE(trophy(1)->visible());
    EXPECT_EQ(trophy(1)->getX(), 400);
    EXPECT_EQ(trophy(1)->getY(), 275);
    EXPECT_EQ(soundsPlayed(29), 1);
    // The zoom starts inside the frame of its "showtrophy1" and moves in that frame already.
    EXPECT_EQ(framesUntil("trophyholdandfadeout2", 100), 79);

    // Elsewhere nothing shows.
    canvas().board.gameState = 11;
    canvas().ShowTrophyWin(4);
    EXPECT_FALSE(trophy(4)->visible());
}

}  // namespace
