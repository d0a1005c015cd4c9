// The dispatcher's branches around the quest's screens on the real container: what a pop-up's OK asked
// for, the area map's mini menu, the trophy room, the credits and the quest end, the way between the
// maps, the rewards screen's gate, and the default handler behind the chain.

#include <thread>

#include "engine/ButtonSprite.h"
#include "engine/RectSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/tests/DispatcherFixture.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/ProfileList.h"
#include "game/quest/Flag.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/QuestEndAnimation.h"
#include "game/quest/TrophyRoom.h"

namespace {

using dispatcherfixture::DispatcherTest;
using dispatcherfixture::ListeningDialog;

class DispatcherScreens : public DispatcherTest {
protected:
    bool mapBackdrop() { return canvas().areaMap->getBackdrop()->visible(); }
    // The canvas's own pop-up as the one pressed, in a mode, the map's backdrop up behind it.
    PopUpDialog& pressedPopUp(int mode) {
        PopUpDialog& popUp = *canvas().popUp;
        popUp.SetMode(mode);
        canvas().areaMap->ShowBlackDrop(true);
        return popUp;
    }
};

TEST_F(DispatcherScreens, APopUpsOkDoesWhatItsModeAskedFor) {
    Map& map = enterArea(1, 1);
    MapNodeSprite& current = *map.getNode(1);
    ASSERT_FALSE(current.completed);

    // Shop hints and tooltips: nothing of the canvas's.
    for (const int mode : {int{PopUpDialog::MODE_HINT_PAGES}, int{PopUpDialog::MODE_TOOLTIP}, 9}) {
        act("PopUpOk", &pressedPopUp(mode));
        EXPECT_TRUE(mapBackdrop()) << mode;
        EXPECT_FALSE(current.completed) << mode;
    }
    // A parlor unlock or an explanation records the success that waited for it.
    act("PopUpOk", &pressedPopUp(PopUpDialog::MODE_PARLOR_UNLOCK));
    EXPECT_TRUE(current.completed);
    EXPECT_FALSE(mapBackdrop());
    // Area information, area unlocked: the map's backdrop goes.
    for (const int mode : {PopUpDialog::MODE_AREA_INTRO, PopUpDialog::MODE_AREA_UNLOCKED}) {
        act("PopUpOk", &pressedPopUp(mode));
        EXPECT_FALSE(mapBackdrop()) << mode;
    }

    // A failure hint: the backdrop stays while a dialog of play is open, the pop-up goes.
    setShown("challengefailuredlg", true);
    canvas().popUp->show(true);
    act("PopUpOk", &pressedPopUp(PopUpDialog::MODE_FAILURE_HINT));
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_FALSE(canvas().popUp->visible());
    setShown("challengefailuredlg", false);
    act("PopUpOk", &pressedPopUp(PopUpDialog::MODE_ALL_MODES_LOCKED));
    EXPECT_FALSE(shown("blackdrop"));

    // No pop-up, no mode: nothing.
    act("PopUpOk");
}

TEST_F(DispatcherScreens, AreaOnesFirstPlayExplainsTheShopAndTheCasinoBeforeTheyOpen) {
    struct Case {
        std::vector<int> way;    // 1-based nodes won before, in order
        int node;                // won now
        std::vector<int> modes;  // the pop-ups it shows, one after the other
        int kind;                // what the last one explains, shut until its OK
    };
    const Case cases[] = {
        {{2, 3}, 4, {PopUpDialog::MODE_PARLOR_UNLOCK, PopUpDialog::MODE_EXPLANATION}, NODE_SHOP},
        {{2, 3, 4, 6}, 7, {PopUpDialog::MODE_EXPLANATION}, NODE_CASINO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // A fresh profile's first play of area 1, every pop-up answered as the player does.
        canvas().initializeUserData();
        lang::Ref<window::Image> background =
            lang::Ref<window::Image>::adopt(new window::Image(lang::String("+iBackground1")));
        Map& map = *canvas().areaMap;
        map.initialize(background.get(), "1", &profile(), &store());
        canvas().areaName = "1";
        map.show(true);
        canvas().popUp->show(false);
        act("PopUpOk", &pressedPopUp(PopUpDialog::MODE_AREA_INTRO));
        const auto play = [&](int node) {
            for (int i = 0; i < 300 && map.isMovePending(); ++i) game().step();
            ASSERT_FALSE(map.getNode(node - 1)->locked) << node;
            if (map.getCurrentNode() != node - 1) {
                ASSERT_NE(map.ActivateChallenge(node - 1, false), nullptr);
            }
            for (int i = 0; i < 300 && map.isMovePending(); ++i) game().step();
            canvas().challengeNumber = node - 1;
            canvas().board.score = 700;
            canvas().GoBackToAreaMap(true);
        };
        for (const int node : c.way) {
            play(node);
            while (canvas().popUp->visible()) {
                canvas().popUp->show(false);
                act("PopUpOk", canvas().popUp);
            }
        }
        const auto kindShut = [&] { return c.kind == NODE_SHOP ? map.ShopIsLocked() : map.CasinoIsLocked(); };
        ASSERT_TRUE(kindShut());
        play(c.node);
        for (const int mode : c.modes) {
            ASSERT_TRUE(canvas().popUp->visible()) << mode;
            EXPECT_EQ(canvas().popUp->getMode(), mode);
            EXPECT_FALSE(map.getNode(c.node - 1)->completed) << "the success waits for the last OK";
            EXPECT_TRUE(kindShut());
            canvas().popUp->show(false);
            act("PopUpOk", canvas().popUp);
        }
        EXPECT_FALSE(canvas().popUp->visible());
        EXPECT_TRUE(map.getNode(c.node - 1)->completed);
        EXPECT_FALSE(kindShut()) << "it opens beside the node the success opened";
        EXPECT_FALSE(mapBackdrop());
    }
}

TEST_F(DispatcherScreens, TheMiniMenuOpensAndClosesOverTheMapsBackdropAndLeadsOn) {
    enterArea(2, 0);
    act("buttonminimenu");
    EXPECT_TRUE(shown("mapminimenudlg"));
    EXPECT_TRUE(mapBackdrop());
    act("buttonminimenu");
    EXPECT_FALSE(shown("mapminimenudlg"));
    EXPECT_FALSE(mapBackdrop());

    act("buttonminimenu");
    pressChild("mapminimenudlg", "bminitrophyroom");
    EXPECT_FALSE(shown("mapminimenudlg"));
    EXPECT_FALSE(mapBackdrop());
    auto* room = named<TrophyRoom>("trophyroom");
    EXPECT_TRUE(room->visible());
    EXPECT_EQ(room->profile, &profile());
    act("btrophyclose");
    EXPECT_FALSE(room->visible());
    EXPECT_EQ(canvas().board.gameState, 3) << "the room opened from the map only closes";

    act("buttonminimenu");
    pressChild("mapminimenudlg", "bminiinstructions");
    EXPECT_TRUE(shown("instruct"));
    EXPECT_FALSE(shown("mapminimenudlg"));

    act("buttonminimenu");
    act("bminiworldmap");
    EXPECT_EQ(canvas().board.gameState, 2);
    EXPECT_FALSE(shown("mapminimenudlg"));
    act("buttonminimenu");
    act("bminimainmenu");
    EXPECT_EQ(canvas().board.gameState, 1);
}

TEST_F(DispatcherScreens, TheCreditsShowTheAreasUpToTheFirstLockedOne) {
    struct Case {
        std::vector<int> unlocked;  // areas 2 to 10 that are open
        int backgrounds;
    };
    const Case cases[] = {{{}, 1}, {{2, 3, 4}, 4}, {{2, 3, 4, 6, 7}, 4}, {{2, 3, 4, 5, 6, 7, 8, 9, 10}, 10}};
    auto* ending = named<QuestEndAnimation>("questenddlg");
    for (const Case& c : cases) {
        for (int a = 2; a <= 10; ++a) profile().areaRecords[a - 1].unlocked = 0;
        for (const int a : c.unlocked) profile().areaRecords[a - 1].unlocked = 1;
        canvas().board.gameState = 1;
        act("showcredits");
        EXPECT_TRUE(ending->visible());
        EXPECT_EQ(ending->backgroundCount(), c.backgrounds);
        EXPECT_EQ(ending->variant(), QuestEndAnimation::CONGRATULATIONS);
        // The credits alone leave the game state: their exit only closes them.
        act("bcreditsexit");
        EXPECT_FALSE(ending->visible());
        EXPECT_EQ(canvas().board.gameState, 1);
    }
}

class DispatcherQuestEnd : public DispatcherScreens {
protected:
    // The rewards screen after the quest's last challenge, area 10's node 35, with every other node
    // of the area won or not.
    void winLastChallenge(bool othersWon, int score) {
        for (ProgressRecord& r : profile().challengeRecords[9]) r.bestResult = othersWon ? 1 : 0;
        profile().challengeRecords[9][34].bestResult = 0;
        enterArea(10, 34);
        canvas().board.questFlag = true;
        canvas().challengeNumber = 34;
        canvas().board.score = score;
        canvas().board.gameState = 11;
    }
};

TEST_F(DispatcherQuestEnd, TheLastChallengeEndsTheQuestWithTheCastleTrophyWhenItCompletesTheArea) {
    winLastChallenge(true, 4200);
    profile().questScore = 123456;
    act("buttonrewardscontinue");
    EXPECT_EQ(canvas().board.gameState, 19);
    auto* ending = named<QuestEndAnimation>("questenddlg");
    EXPECT_TRUE(ending->visible());
    EXPECT_EQ(ending->variant(), QuestEndAnimation::CASTLE_TROPHY) << "the last node counts as completed";
    EXPECT_EQ(ending->backgroundCount(), 10);
    EXPECT_EQ(profile().trophyCounts[9], 1) << "the castle trophy, counted once";
    EXPECT_EQ(profile().trophyCounts[17], 1) << "the quest completed";
    EXPECT_TRUE(canvas().areaMap->getNode(34)->completed);
    EXPECT_EQ(profile().challengeRecords[9][34].bestResult, 4200);

    // A second press finds the quest end, not the rewards screen.
    act("buttonrewardscontinue");
    EXPECT_EQ(canvas().board.gameState, 19);
    EXPECT_EQ(profile().trophyCounts[17], 1);

    // Its trophy room, then the room's close, end the sequence on the start menu.
    act("btntrophies");
    EXPECT_FALSE(ending->visible());
    EXPECT_TRUE(shown("trophyroom"));
    act("btrophyclose");
    EXPECT_FALSE(shown("trophyroom"));
    EXPECT_EQ(canvas().board.gameState, 1);
}

TEST_F(DispatcherQuestEnd, AQuestEndedAgainCongratulatesAndKeepsTheBestResultAtLeastOne) {
    struct Case {
        int best;
        int score;
        int expected;
    };
    const Case cases[] = {{-3, 0, 1}, {900, 500, 900}, {900, 1200, 1200}};
    for (const Case& c : cases) {
        profile().trophyCounts[17] = 1;
        winLastChallenge(false, c.score);
        profile().challengeRecords[9][34].bestResult = c.best;
        act("buttonrewardscontinue");
        auto* ending = named<QuestEndAnimation>("questenddlg");
        EXPECT_EQ(ending->variant(), QuestEndAnimation::CONGRATULATIONS);
        EXPECT_EQ(profile().trophyCounts[17], 1);
        EXPECT_EQ(profile().trophyCounts[9], 0) << "the area is not complete";
        EXPECT_EQ(profile().challengeRecords[9][34].bestResult, c.expected)
            << c.best << ", score " << c.score;
        act("bcreditsexit");
        EXPECT_EQ(canvas().board.gameState, 1) << "the ending's exit ends the quest";
        EXPECT_FALSE(ending->visible());
    }
}

TEST_F(DispatcherScreens, TheRewardsScreensStepsActOnlyOnTheRewardsScreen) {
    auto* next = named<sprite::ButtonSprite>("buttonrewardscontinue");
    next->enable(false);
    canvas().board.gameState = 4;
    act("rewardsdone");
    EXPECT_EQ(next->getState(), sprite::ButtonSprite::BUTTON_DISABLED) << "a late notice enables nothing";
    act("buttonrewardscontinue");
    EXPECT_EQ(canvas().board.gameState, 4);

    canvas().board.gameState = 11;
    act("rewardsdone");
    EXPECT_NE(next->getState(), sprite::ButtonSprite::BUTTON_DISABLED);
}

TEST_F(DispatcherScreens, TheWorldMapsChoiceEntersOnlyAnAreaOfTheQuest) {
    for (const char* refused :
         {"showareamap", "showareamap0", "showareamap11", "showareamap03", "showareamap2x"}) {
        canvas().board.gameState = 2;
        canvas().areaName = "";
        act(refused);
        EXPECT_EQ(canvas().board.gameState, 2) << refused;
        EXPECT_TRUE(canvas().areaName.isEmpty()) << refused;
    }
    act("showareamap10");
    EXPECT_EQ(canvas().board.gameState, 3);
    EXPECT_STREQ(canvas().areaName.c_str(), "10");
}

TEST_F(DispatcherScreens, ACompletedAreaSendsTheWorldMapsFlagOnToTheNextArea) {
    profile().areaRecords[1].unlocked = 1;
    canvas().worldMap->initialize(nullptr, lang::String("WorldMap"), &profile(), &store());
    canvas().areaName = "1";
    act("movetonextworldmaparea", canvas().worldMap->getFlag());
    EXPECT_EQ(canvas().board.gameState, 2);
    EXPECT_EQ(canvas().worldMap->getCurrentNode(), 1) << "area 2's node";

    canvas().areaName = "";
    canvas().board.gameState = 3;
    act("movetonextworldmaparea");
    EXPECT_EQ(canvas().board.gameState, 3) << "without an area there is nowhere to go on from";
}

TEST_F(DispatcherScreens, WhatNoTestTakesIsOfferedToTheVisibleDialogs) {
    lang::Ref<ListeningDialog> listener = lang::Ref<ListeningDialog>::adopt(new ListeningDialog);
    listener->show(true);
    canvas().addSprite("listener", listener.get(), -1);
    for (const char* action :
         {"casinoplay", "popupok", "highscore:bmode", "preloadMap", "PopUpOk", "startgame"})
        act(action);
    EXPECT_EQ(listener->offered,
              (std::vector<std::string>{"casinoplay", "popupok", "highscore:bmode", "preloadMap"}))
        << "the chain's own actions stop there; the preload goes on to the dialogs";
}

TEST_F(DispatcherScreens, TheHighScoreDialogsButtonsReachItAndTheHighScoresOpenOnTheGamesMode) {
    auto* scores = named<HighScoreSprite>("hscores");
    canvas().board.gameMode = 4;
    act("bhighscore");
    EXPECT_TRUE(scores->visible());
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_STREQ(scores->getModeKey().c_str(), "M4");
    act("HighScore:bmode", scores);
    EXPECT_STREQ(scores->getModeKey().c_str(), "M5");
    act("highscore:bmode", scores);
    EXPECT_STREQ(scores->getModeKey().c_str(), "M5") << "the prefix counts case";
}

TEST_F(DispatcherScreens, TheProfileButtonOpensTheListOnTheCurrentProfile) {
    canvas().setProfileName("Anna");
    auto* list = named<ProfileList>("profilelist");
    lang::String name("Anna");
    ASSERT_TRUE(list->addProfile(name));
    act("bchangeprofile");
    EXPECT_TRUE(list->visible());
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_STREQ(list->getChosenName().c_str(), "Anna");
}

TEST_F(DispatcherScreens, TheStartButtonBuildsTheWorldMapFromTheCurrentRecord) {
    profile().areaRecords[2].unlocked = 1;
    act("buttonstart");
    EXPECT_EQ(canvas().worldMap->getCurrentNode(), 2) << "the flag stands on the last open area";
    EXPECT_EQ(canvas().board.gameState, 2);
}

// While the rewards screen waits, the area map's pictures come back without the canvas monitor; the
// map's own steps then keep them, also when it was hidden only a moment before.
TEST_F(DispatcherScreens, ThePreloadedMapKeepsItsPicturesUntilItShows) {
    Map& map = enterArea(3, 0);
    window::Image* background = map.getBackground()->getImage();
    map.show(false);
    game().step();
    ASSERT_FALSE(background->valid()) << "a hidden map lets its pictures go";

    act("preloadMap", &canvas());
    EXPECT_TRUE(background->valid());
    game().step(3);
    EXPECT_TRUE(background->valid());
    map.fadeIn();
    game().step(3);
    EXPECT_TRUE(background->valid());

    // Hidden in the same frame as the preload: the hidden map's one unload is not still to come.
    map.show(false);
    act("preloadMap", &canvas());
    game().step(3);
    EXPECT_TRUE(background->valid());
}

// A branch that throws leaves the canvas as it was for the next action: the monitor free, the error on
// stderr.
TEST_F(DispatcherScreens, AnExceptionInABranchIsReportedAndGoesNoFurther) {
    struct Throwing : SoundSink {
        void play(int) override { throw new lang::Exception("the sound broke"); }
        void loop(int) override {}
        void stop(int) override {}
    } throwing;
    canvas().setSoundSink(&throwing);
    profile().coins = 10;
    testing::internal::CaptureStderr();
    act("coinreachedlocation");
    const std::string reported = testing::internal::GetCapturedStderr();
    canvas().setSoundSink(nullptr);
    EXPECT_NE(reported.find("coinreachedlocation"), std::string::npos) << reported;
    EXPECT_NE(reported.find("the sound broke"), std::string::npos) << reported;
    EXPECT_EQ(profile().coins, 10u) << "the branch stopped where it threw";

    bool entered = false;
    std::thread other([&] {
        lang::Lock lock(canvas(), true);
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered) << "the monitor was left on the way out";
}

}  // namespace
