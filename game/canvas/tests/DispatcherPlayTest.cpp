// The dispatcher's branches around play on the real container, the canvas stepped frame by frame: a
// quest node launched by type, the game starts, the pause and the in-game menu, play's notices, the
// coins of a tough block, and the end of a game with and without a score service on 127.0.0.1.

#include <string>
#include <vector>

#include "corelib/net/URL.h"
#include "engine/AnimateSprite.h"
#include "engine/NewFontSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/tests/DispatcherFixture.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/frontend/tests/ScoreServicePeer.h"
#include "game/quest/Challenge.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/PuzzleChooser.h"
#include "game/quest/StartChallengeDialog.h"

namespace {

using dispatcherfixture::DispatcherTest;

// Each test sets board fields or posts earlier actions to reach a situation, posts the action
// under test by name and reads back the game state, the mode and which dialogs show. States are
// plain numbers: 3 is the area map, 5 the parlor, 6 a game in play, 7 game over, 14 the pause and
// 17 the challenge intro. Whatever hangs on a timer, a movement or a fade happens only while
// frames are stepped. DispatcherGameEnd below adds the score service and follows the prompts from
// one answer to the next.
class DispatcherPlay : public DispatcherTest {};

// ---- A quest node launched from the area map

TEST_F(DispatcherPlay, ALaunchPreparesTheNodeUnderTheFlagByItsType) {
    // Areas count from 1 and nodes from 0: enterArea subtracts 1 from the area to find its records
    // but hands the node on as it is.
    struct Case {
        int area;
        int node;  // index, from 0
        int mode;  // -1: no game
        int state;
        bool intro;
        const char* open;  // the dialog a shop or casino opens
    };
    const Case cases[] = {
        {1, 1, 0, 17, false, nullptr},      // classic: the challenge intro
        {2, 3, 1, 3, false, nullptr},       // relapse
        {2, 4, 2, 3, true, nullptr},        // strategy: its intro dialog waits for OK
        {2, 7, 6, 3, false, nullptr},       // countdown
        {1, 10, 4, 3, false, nullptr},      // slider
        {3, 14, 0, 17, false, nullptr},     // mixed: starts as classic
        {1, 4, -1, 3, false, "shopdlg"},    // shop
        {1, 7, -1, 3, false, "casinodlg"},  // casino
    };
    // One canvas serves all the cases, so what a case opens or sets is still there for the next
    // unless it is put back.
    for (const Case& c : cases) {
        SCOPED_TRACE("area " + std::to_string(c.area) + " node " + std::to_string(c.node));
        Map& map = enterArea(c.area, c.node);
        Challenge* challenge = map.getChallenge(c.node);
        ASSERT_NE(challenge, nullptr);
        // No case expects 99, so a shop or casino that set a mode would be noticed, and so would a
        // game that left the mode alone.
        canvas().board.gameMode = 99;
        // The strategy case leaves the backdrop up, and the check against c.intro in the case
        // after it needs it down.
        setShown("blackdrop", false);
        // The number an action carries is not what is launched: the node under the flag is.
        act("LaunchChallengeLaunchChallenge30", &map);
        EXPECT_EQ(canvas().challengeNumber, c.node);
        EXPECT_EQ(canvas().challenge, challenge);
        // The board must carry the odds of the node under the flag. Odds kept from the case before
        // would fail here wherever the two nodes differ.
        const Board::SpecialOdds& odds = canvas().board.odds;
        EXPECT_EQ(odds.colourBomb, challenge->field(Challenge::ODDS_COLOUR_BOMB));
        EXPECT_EQ(odds.superBomb, challenge->field(Challenge::ODDS_SUPER_BOMB));
        EXPECT_EQ(odds.hourglass, challenge->field(Challenge::ODDS_HOURGLASS));
        EXPECT_EQ(odds.rowBlaster, challenge->field(Challenge::ODDS_ROW_BLASTER));
        EXPECT_EQ(odds.rowColumnBlaster, challenge->field(Challenge::ODDS_ROW_COLUMN_BLASTER));
        EXPECT_EQ(odds.tough, challenge->field(Challenge::ODDS_TOUGH_BLOCK));
        EXPECT_EQ(odds.scramble, challenge->field(Challenge::ODDS_SCRAMBLE));
        EXPECT_EQ(canvas().board.challenge.lines, challenge->field(Challenge::LINES));
        EXPECT_EQ(canvas().board.challenge.nodeType, challenge->field(Challenge::TYPE));
        EXPECT_EQ(canvas().board.gameState, c.state);
        if (c.mode >= 0) {
            EXPECT_EQ(canvas().board.gameMode, c.mode);
            EXPECT_STREQ(named<sprite::NewFontSprite>("challengename")->getText().c_str(),
                         challenge->title.c_str());
        } else {
            EXPECT_EQ(canvas().board.gameMode, 99) << "a shop or casino plays no game";
        }
        EXPECT_EQ(shown("startchallengedlg"), c.intro);
        EXPECT_EQ(shown("blackdrop"), c.intro);
        if (c.open) {
            EXPECT_TRUE(shown(c.open));
            EXPECT_FALSE(map.visible()) << "the dialog replaces the map";
            // The open shop or casino is closed by hand, so that it does not lie over the map of
            // the next case.
            setShown(c.open, false);
        }
        setShown("startchallengedlg", false);
    }
}

TEST_F(DispatcherPlay, AQuestPuzzleNodePlaysItsStoredPuzzle) {
    // Node 3 is the fourth of area 1, which is why its stored puzzle is named with a 4.
    Map& map = enterArea(1, 3);
    act("LaunchChallenge3", &map);
    EXPECT_EQ(canvas().board.gameMode, 3) << "+puzzle1_4 is in the container";
    EXPECT_EQ(canvas().board.puzzleMoves, 0);
}

TEST_F(DispatcherPlay, AStrategyIntroCarriesTheNodesNumbersAndWaitsForItsOk) {
    Map& map = enterArea(2, 4);
    act("LaunchChallenge4", &map);
    auto* intro = named<StartChallengeDialog>("startchallengedlg");
    const Challenge& c = *map.getChallenge(4);
    EXPECT_EQ(intro->parameter(0), 2);
    // Parameters 1 to 4 are the four challenge fields from INTRO_FIRST on, shifted by one because
    // parameter 0 comes before them.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(intro->parameter(i + 1), c.field(Challenge::INTRO_FIRST + i));
    // A classic launch starts by timer after 30 frames; twice that many pass here, so a timer set
    // for the strategy node as well would have shown itself.
    game().step(60);
    EXPECT_TRUE(intro->visible()) << "no start arrives by itself";
    pressChild("startchallengedlg", "buttonok");
    EXPECT_FALSE(intro->visible());
    EXPECT_FALSE(shown("blackdrop"));
}

TEST_F(DispatcherPlay, ALaunchWithoutANodeUnderTheFlagIsRefused) {
    // No area has been entered, so the map has no current node. The 3 in the action must not be
    // taken in its place, and -1 stays as the sign that nothing was launched.
    canvas().challengeNumber = -1;
    act("LaunchChallenge3");
    EXPECT_EQ(canvas().challengeNumber, -1) << "the area map holds no node yet";
    EXPECT_EQ(canvas().challenge, nullptr);
}

// ---- Game starts

TEST_F(DispatcherPlay, TheParlorsStartsSetTheModeAndLeaveTheParlor) {
    // The mode follows from the word after "start"; a digit at the end, as in startclassic3 or
    // startslider5, does not change the mode expected.
    struct Case {
        const char* action;
        int mode;
    };
    const Case cases[] = {{"startclassic3", 0}, {"startrelapse2", 1},   {"startstrategy", 2},
                          {"startslider5", 4},  {"startcontinuous", 5}, {"startcountdown", 6}};
    for (const Case& c : cases) {
        // Shown again on each pass because the start before has hidden it; otherwise the check
        // that the parlor closes would hold without the action doing anything.
        canvas().gameParlor->show(true);
        act(c.action);
        EXPECT_EQ(canvas().board.gameMode, c.mode) << c.action;
        EXPECT_FALSE(canvas().gameParlor->visible()) << c.action;
    }
    canvas().gameParlor->show(true);
    // The loop ends on mode 6, so 4 is a fresh mark: the refused action must leave both the mode
    // and the open parlor as they are.
    canvas().board.gameMode = 4;
    act("startheadtohead2");
    EXPECT_EQ(canvas().board.gameMode, 4) << "there is no head-to-head game";
    EXPECT_TRUE(canvas().gameParlor->visible());
}

TEST_F(DispatcherPlay, TheQuickStartsPlayFreeWhereverTheirButtonsAre) {
    // The names differ in letter case and still start their modes: GreenStart 0, redstart 4,
    // YELLOWSTART 6.
    const struct {
        const char* action;
        int mode;
    } cases[] = {{"GreenStart", 0}, {"redstart", 4}, {"YELLOWSTART", 6}};
    for (const auto& c : cases) {
        // The flag, the start menu and the board frame are each set to the opposite of what is
        // checked afterwards, so every check depends on the action.
        canvas().board.questFlag = true;
        canvas().startMenu->show(true);
        canvas().boardFrame->show(false);
        act(c.action);
        EXPECT_EQ(canvas().board.gameMode, c.mode) << c.action;
        EXPECT_FALSE(canvas().board.questFlag) << c.action << ": no challenge's goals for a free game";
        EXPECT_FALSE(canvas().startMenu->visible()) << c.action << ": the game plays under the start menu";
        EXPECT_TRUE(canvas().boardFrame->visible()) << c.action << ": the board is not shown";
    }
}

TEST_F(DispatcherPlay, ThePuzzleChooserOpensOverTheParlorAndStartsOnlyAPuzzleItHolds) {
    canvas().gameParlor->show(true);
    act("startpuzzle7");
    auto* chooser = named<PuzzleChooser>("puzzlechooserdlg");
    EXPECT_TRUE(chooser->visible());
    EXPECT_FALSE(canvas().gameParlor->visible());
    canvas().board.gameMode = 0;
    // What can be tested depends on the puzzles the chooser holds. With none, the start is refused
    // and mode 0 stays; otherwise a puzzle must be selected first, and the start sets mode 3 and
    // closes the chooser.
    if (chooser->puzzleCount() == 0) {
        act("bPuzzleChooserStart");
        EXPECT_TRUE(chooser->visible()) << "no puzzle to start";
        EXPECT_EQ(canvas().board.gameMode, 0);
    } else {
        ASSERT_TRUE(chooser->SetSelectedPuzzle(1));
        act("bPuzzleChooserStart");
        EXPECT_FALSE(chooser->visible());
        EXPECT_EQ(canvas().board.gameMode, 3);
    }
    // After a successful start the chooser is hidden, so it is shown again to give the back button
    // something to close. Back leads to state 5, the parlor.
    chooser->show(true);
    act("bPuzzleChooserBack");
    EXPECT_FALSE(chooser->visible());
    EXPECT_EQ(canvas().board.gameState, 5);
}

TEST_F(DispatcherPlay, TheLaunchsTimerStartsTheChallengeThirtyFramesLaterOnce) {
    Map& map = enterArea(1, 1);
    act("LaunchChallenge1", &map);
    // The backdrop serves as the signal: it is raised after the launch, and the start of the game
    // takes it down. It is still up after 29 frames and gone after the 30th.
    setShown("blackdrop", true);
    game().step(29);
    EXPECT_TRUE(shown("blackdrop")) << "not yet";
    game().step(1);
    EXPECT_FALSE(shown("blackdrop")) << "\"startgame\" arrived from the menu button";
    // The button's notice is gone: moving it again starts nothing.
    setShown("blackdrop", true);
    auto* menu = named<sprite::AnimateSprite>("bmenu");
    // The button is sent to the place where it already stands, so arriving changes nothing on the
    // screen. Had the start notice still been attached, it would come within the five frames and
    // lower the backdrop.
    menu->setDestination(menu->getX(), menu->getY(), 2);
    game().step(5);
    EXPECT_TRUE(shown("blackdrop"));
}

// ---- Pause, the in-game menu and play's notices

TEST_F(DispatcherPlay, TheMenuOutsidePlayOnlyShowsAndClosesAndNeverPauses) {
    // State 5 is not play, so bmenu shows the menu and its backdrop but does not turn the state
    // into 14.
    canvas().board.gameState = 5;
    act("bmenu");
    EXPECT_TRUE(shown("menu"));
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_EQ(canvas().board.gameState, 5);
    act("bcancel", canvas().getSpriteBase("menu"));
    EXPECT_FALSE(shown("menu"));
    EXPECT_FALSE(shown("blackdrop"));

    // Spelled otherwise: shown in any state, the state remembered, no quest menu.
    canvas().board.gameState = 3;
    // The quest flag is up, yet this spelling opens the ordinary menu: BMenu does not take the
    // same branch as bmenu.
    canvas().board.questFlag = true;
    act("BMenu");
    EXPECT_TRUE(shown("menu"));
    EXPECT_FALSE(shown("questmenu"));
    EXPECT_EQ(canvas().menuReturnState, 3);

    // The pause button during the intro leaves a request; paused already, nothing.
    canvas().board.gameState = 17;
    act("bpause");
    EXPECT_TRUE(canvas().pauseRequest);
    canvas().pauseRequest = false;
    canvas().board.gameState = 14;
    // A pause taken from play stores 14 here. The 6 must survive a second bpause, or cancelling
    // the menu would no longer lead back to the game.
    canvas().menuReturnState = 6;
    act("bpause");
    EXPECT_FALSE(canvas().pauseRequest);
    EXPECT_EQ(canvas().menuReturnState, 6);
}

TEST_F(DispatcherPlay, AClosingDialogLeavesTheOpenMenuAndTheGameOverPromptInPlace) {
    canvas().board.gameState = 14;
    canvas().menuReturnState = 6;
    setShown("menu", true);
    setShown("blackdrop", true);
    // The sender matters: closing the options over a menu opened from play resumes the game, while
    // closing the instructions leaves the menu and the pause as they were.
    act("CLOSED", canvas().getSpriteBase("instruct"));
    EXPECT_TRUE(shown("menu")) << "the open menu keeps the pause";
    EXPECT_TRUE(shown("blackdrop"));

    setShown("menu", false);
    // At game over with no menu open the same action has another effect: the closed score table
    // brings up the replay prompt and its backdrop.
    canvas().board.gameState = 7;
    canvas().board.gameMode = 0;
    setShown("blackdrop", false);
    act("CLOSED", canvas().getSpriteBase("hscores"));
    EXPECT_TRUE(shown("replay")) << "the table closed at game over offers the replay";
    EXPECT_TRUE(shown("blackdrop"));

    // The options re-read what the dialog stored.
    store().setIntOption("hiliteBlocks", 0);
    // State 1 is neither the pause nor game over, so no prompt follows: the stored option is read
    // again and the backdrop left by the replay prompt goes down.
    canvas().board.gameState = 1;
    act("CLOSED", canvas().getSpriteBase("options"));
    EXPECT_FALSE(canvas().highlightOption);
    EXPECT_FALSE(shown("blackdrop"));
}

TEST_F(DispatcherPlay, ATitleFadesOneStepAFrameAndIsHiddenAtNothing) {
    auto* title = named<sprite::NewFontSprite>("challengename");
    title->show(true);
    title->setColorBalance(2, 128, 128, 128);
    // The notice repeats each frame with the title as its sender, which tells the handler what to
    // fade. From an alpha of 2 the frames give 1, then 0 with the title still visible, and the
    // third hides it.
    canvas().setNotify(1, lang::String("fadefont"),
                       sprite::GameCanvas2::NOTIFY_REPEAT | sprite::GameCanvas2::NOTIFY_REPLACE |
                           sprite::GameCanvas2::NOTIFY_MATCH_OBJECTS,
                       title, nullptr);
    game().step();
    EXPECT_EQ(title->getAlpha(), 1);
    game().step();
    EXPECT_EQ(title->getAlpha(), 0);
    EXPECT_TRUE(title->visible());
    game().step();
    EXPECT_FALSE(title->visible());
    // Its notice is gone: shown again, it stays.
    title->setColorBalance(60, 128, 128, 128);
    title->show(true);
    // With the notice still running, three frames would have taken the alpha from 60 to 57.
    game().step(3);
    EXPECT_EQ(title->getAlpha(), 60);

    setShown("allgone", true);
    act("HIDEALLBLOCKS");
    EXPECT_FALSE(shown("allgone"));
}

TEST_F(DispatcherPlay, ASpriteAtTheEndOfAnyShowfalseIsHiddenAndNotifiesNoMore) {
    // The second name only begins with showfalse, so it is the start of the action's name that
    // counts, not the whole of it.
    for (const char* action : {"showfalse", "showfalseagain"}) {
        auto* sparkle = named<sprite::AnimateSprite>("consolecoinwinanim");
        sparkle->show(true);
        act(action, sparkle);
        EXPECT_FALSE(sparkle->visible()) << action;
    }
}

// ---- A tough block's coins

TEST_F(DispatcherPlay, AThrownCoinFliesToTheConsoleAndPaysOneCoinTheFiveThousandthWinsATrophyOnce) {
    auto* coin = named<sprite::AnimateSprite>("mapcoinui");
    // The reference held here keeps the copy alive for the checks after the flight, whatever the
    // canvas does with its own.
    lang::Ref<sprite::AnimateSprite> thrown =
        lang::Ref<sprite::AnimateSprite>::adopt(static_cast<sprite::AnimateSprite*>(coin->copy()));
    canvas().addSprite(nullptr, thrown.get(), -1);
    thrown->setPosition(300, 300);
    thrown->show(true);
    profile().coins = 7;
    // One short of 5000, so this single coin crosses the mark: the purse goes from 7 to 8, the
    // lifetime count from 4999 to 5000, and trophy 13 is won.
    profile().lifetimeCoins = 4999;
    game().clearSounds();

    act("animatecointototal", thrown.get());
    EXPECT_EQ(thrown->getDestinationX(), canvas().consoleCoinDisplay->getX());
    EXPECT_EQ(thrown->getDestinationY(), canvas().consoleCoinDisplay->getY());
    EXPECT_EQ(thrown->getAlphaDestination(), 160);
    // The coin is still in the air after 16 frames and has arrived by the 18th; it is paid on
    // arrival and not when it is thrown.
    game().step(16);
    EXPECT_TRUE(thrown->visible());
    game().step(2);
    EXPECT_FALSE(thrown->visible()) << "arrived: \"coinreachedlocation\"";
    EXPECT_EQ(profile().coins, 8u);
    EXPECT_EQ(profile().lifetimeCoins, 5000u);
    EXPECT_EQ(profile().trophyCounts[13], 1);
    ASSERT_EQ(canvas().trophiesWon.size(), 1);
    EXPECT_EQ(canvas().trophiesWon.elementAt(0), 13);
    EXPECT_EQ(game().sounds(), (std::vector<CanvasHarness::SoundCall>{{'p', 30}}));

    // Posted without a sender, the arrival still pays, 8 to 9. The lifetime count is past 5000 by
    // now, and the list of trophies must not grow again.
    act("coinreachedlocation");
    EXPECT_EQ(profile().coins, 9u);
    EXPECT_EQ(canvas().trophiesWon.size(), 1) << "trophy 13 is won once";
}

// ---- The end of a free game and the score prompts

class DispatcherGameEnd : public DispatcherTest {
protected:
    // A free game paused by the menu, with a score.
    void pausedFreeGame(int mode, int score) {
        canvas().board.questFlag = false;
        canvas().board.gameMode = mode;
        canvas().board.score = score;
        canvas().board.gameState = 14;
        // The pause was taken from a game in play. That is what makes bquit offer the score; from
        // states 5, 7 and 3 it offers nothing.
        canvas().stateBeforePause = 6;
        setShown("menu", true);
        setShown("blackdrop", true);
    }
    // The fields are set directly, so no prompt comes up by itself; a test that needs the replay
    // prompt shows it.
    void gameOver(int mode, int score) {
        canvas().board.questFlag = false;
        canvas().board.gameMode = mode;
        canvas().board.score = score;
        canvas().board.gameState = 7;
    }
    // Whether the score service answers, as the last game start found out.
    void probe(const std::string& host) {
        // The order counts: the host must be set before refresh asks it, and wait lets the answer
        // come in before a test posts an action that depends on it.
        net::URL::setScoreHost(lang::String(host.c_str()));
        canvas().getScoreService().refresh();
        canvas().getScoreService().wait();
    }
    void TearDown() override {
        // The host is set through a static call and does not belong to the canvas, so it would
        // carry over into later tests if it were not reset here.
        net::URL::setScoreHost(lang::String());
        DispatcherTest::TearDown();
    }
};

TEST_F(DispatcherGameEnd, QuittingAFreeGameOffersTheScoreServiceOnlyWhenItAnswers) {
    ScoreServicePeer peer;
    probe(peer.host());
    ASSERT_TRUE(canvas().getScoreService().reachable());
    pausedFreeGame(0, 1200);
    act("bquit");
    EXPECT_TRUE(shown("globalask"));
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_FALSE(shown("menu"));
    // This flag remembers that the player is leaving. Because of it the closed score table leads
    // to the parlor, state 5, and not to the replay prompt.
    EXPECT_TRUE(canvas().leaveToParlor);
    EXPECT_EQ(canvas().board.gameState, 14) << "the prompts are answered from the pause";

    act("bnoglobal", canvas().getSpriteBase("globalask"));
    EXPECT_FALSE(shown("globalask"));
    EXPECT_TRUE(shown("hscores")) << "the empty table takes the score";
    EXPECT_EQ(canvas().board.gameState, 14) << "the table leads on once it closes";
    act("CLOSED", canvas().getSpriteBase("hscores"));
    EXPECT_EQ(canvas().board.gameState, 5);
}

TEST_F(DispatcherGameEnd, QuittingWithoutAServiceOrAScoreGoesStraightOn) {
    probe("");
    pausedFreeGame(0, 1200);
    act("bquit");
    EXPECT_FALSE(shown("globalask"));
    EXPECT_TRUE(shown("hscores")) << "the local table at once";
    act("CLOSED", canvas().getSpriteBase("hscores"));
    EXPECT_EQ(canvas().board.gameState, 5);
    // CLOSED was posted without pressing the table's button, so the table is put away by hand
    // before the second case.
    setShown("hscores", false);

    // A score of 0 has nothing to offer: bquit reaches state 5 by itself, with no CLOSED in
    // between.
    pausedFreeGame(0, 0);
    act("bquit");
    EXPECT_FALSE(shown("globalask"));
    EXPECT_EQ(canvas().board.gameState, 5);
}

TEST_F(DispatcherGameEnd, QuitOutsideAGameOffersNoOldScore) {
    ScoreServicePeer peer;
    probe(peer.host());
    for (const int state : {5, 7, 3}) {
        // The service answers and there is a score, so only the state can be what holds the offer
        // back.
        canvas().board.score = 900;
        canvas().board.questFlag = false;
        canvas().board.gameState = state;
        setShown("menu", true);
        act("bquit");
        EXPECT_FALSE(shown("menu")) << state;
        EXPECT_FALSE(shown("globalask")) << state;
        EXPECT_EQ(canvas().board.gameState, state);
        EXPECT_FALSE(canvas().leaveToParlor) << state;
    }
}

TEST_F(DispatcherGameEnd, TheReplayAnswersLeadToTheLevelOrThroughTheScorePromptToTheParlor) {
    probe("");
    // Mode 0 goes from the refused replay straight to the parlor; mode 3, further down, passes
    // through the score prompt first.
    gameOver(0, 300);
    setShown("replay", true);
    act("bnoreplay");
    EXPECT_FALSE(shown("replay"));
    EXPECT_EQ(canvas().board.gameState, 5);

    // A puzzle's score is offered first; without a service the local table follows at once.
    gameOver(3, 300);
    setShown("replay", true);
    act("bnoreplay");
    EXPECT_FALSE(shown("globalask"));
    EXPECT_EQ(canvas().board.gameState, 5);

    ScoreServicePeer peer;
    probe(peer.host());
    gameOver(3, 300);
    // Refusing the replay draws a new seed even though the state stays at 7 while the prompt waits
    // for its answer.
    const int seed = canvas().boardSeed;
    act("bnoreplay");
    EXPECT_TRUE(shown("globalask"));
    EXPECT_EQ(canvas().board.gameState, 7);
    EXPECT_NE(canvas().boardSeed, seed) << "a new board next time";

    gameOver(0, 300);
    setShown("blackdrop", true);
    setShown("replay", true);
    act("byesreplay");
    EXPECT_FALSE(shown("blackdrop"));
}

TEST_F(DispatcherGameEnd, TheOtherNoLeadsToTheParlorTheReplayOrJustAway) {
    struct Case {
        bool leave;
        int state;
        int after;
        bool replay;
        bool backdrop;
    };
    // Leaving wins over the state: at game over it leads to 5. Without it, state 7 brings the
    // replay prompt with its backdrop, and the pause, 14, just loses the prompt.
    const Case cases[] = {
        {true, 7, 5, false, false}, {false, 7, 7, true, true}, {false, 14, 14, false, false}};
    auto* prompt = named("globalask");
    for (const Case& c : cases) {
        canvas().leaveToParlor = c.leave;
        canvas().board.gameState = c.state;
        // The second case leaves the replay prompt open, which would spoil the check of the third.
        setShown("replay", false);
        setShown("blackdrop", true);
        prompt->show(true);
        act("bnosubmit", prompt);
        EXPECT_FALSE(prompt->visible());
        EXPECT_EQ(canvas().board.gameState, c.after);
        EXPECT_EQ(shown("replay"), c.replay);
        EXPECT_EQ(shown("blackdrop"), c.backdrop);
    }
}

// A free classic game from the parlor to its end, frame by frame: one prompt at a time, each leading
// to the next as the player answers through the dialogs' buttons.
TEST_F(DispatcherGameEnd, AFreeGamesEndOffersTheServiceThenTheTableThenTheReplay) {
    ScoreServicePeer peer;
    // Only the host is set here, with no probe: starting the game is what asks the service, so the
    // wait has to come after startclassic1.
    net::URL::setScoreHost(lang::String(peer.host().c_str()));
    canvas().setProfileName("Anna");
    act("gameparlorbutton");
    act("startclassic1");
    canvas().getScoreService().wait();
    // The intro runs until state 6. The limit of 300 frames makes a start that never gets there
    // fail at the check below instead of looping forever.
    for (int i = 0; i < 300 && canvas().board.gameState != 6; ++i) game().step();
    ASSERT_EQ(canvas().board.gameState, 6);
    canvas().board.score = 5000;
    canvas().showGameOver(true);
    game().step(120);
    ASSERT_TRUE(shown("globalask")) << "the service answered at the game's start";
    EXPECT_FALSE(shown("hscores"));
    EXPECT_FALSE(shown("replay"));

    pressChild("globalask", "byesglobal");
    EXPECT_FALSE(shown("globalask"));
    EXPECT_TRUE(shown("hscores"));
    EXPECT_FALSE(shown("replay")) << "the table first";
    // The score is sent in the background, so the requests must be finished before the peer's
    // table is read.
    named<HighScoreSprite>("hscores")->waitForRequests();
    const std::vector<ScoreServicePeer::Entry> sent = peer.table("M0");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Anna");
    EXPECT_EQ(sent[0].score, 5000);

    game().step(30);
    pressChild("hscores", "close");
    EXPECT_FALSE(shown("hscores"));
    EXPECT_TRUE(shown("replay"));
    EXPECT_TRUE(shown("blackdrop"));
    pressChild("replay", "byesreplay");
    EXPECT_FALSE(shown("replay"));
    EXPECT_EQ(canvas().board.gameState, 16) << "the level again";
}

TEST_F(DispatcherGameEnd, WithoutAServiceTheGamesEndOffersTheTableThenTheReplay) {
    probe("");
    canvas().setProfileName("Anna");
    act("gameparlorbutton");
    act("startclassic1");
    for (int i = 0; i < 300 && canvas().board.gameState != 6; ++i) game().step();
    ASSERT_EQ(canvas().board.gameState, 6);
    canvas().board.score = 5000;
    canvas().showGameOver(true);
    game().step(120);
    EXPECT_FALSE(shown("globalask"));
    ASSERT_TRUE(shown("hscores"));
    game().step(30);
    pressChild("hscores", "close");
    EXPECT_TRUE(shown("replay"));
    // In mode 0 the refusal offers no score again and goes directly to the parlor.
    pressChild("replay", "bnoreplay");
    EXPECT_EQ(canvas().board.gameState, 5) << "the parlor";
}

TEST_F(DispatcherGameEnd, StatisticsThatOutliveTheirScreenAreDropped) {
    // The statistics belong to state 13. In state 7 their late notice changes nothing, while in 13
    // it hides the console text and moves on to 16.
    canvas().board.gameMode = 3;
    canvas().board.gameState = 7;
    act("STATSDONE");
    EXPECT_EQ(canvas().board.gameState, 7);

    canvas().board.gameState = 13;
    setShown("consoletext", true);
    act("STATSDONE");
    EXPECT_EQ(canvas().board.gameState, 16) << "the next puzzle starts";
    EXPECT_FALSE(shown("consoletext"));
}

}  // namespace
