// The screens the canvas enters and the play console it lays out, on the game's container: what each
// screen shows, the music each chooses, the way back from a challenge, the board shake, the
// fireworks, the flashlight and the challenge-failure hint.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "engine/NewFontSprite.h"
#include "engine/ParticleSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/tests/FlowFixture.h"
#include "game/quest/Challenge.h"
#include "game/quest/GameParlorDialog.h"
#include "toolkit/Event.h"
#include "toolkit/Image.h"

namespace {

using flowfixture::FlowCanvas;
using Music = CanvasHarness::MusicCall;

// Puts the canvas into a screen or game mode, by switchState, showGameArea or plain fields, and
// checks which sprites show and what else was changed. Pictures are identified by their image
// names and music by the log of calls the harness keeps. The canvas keeps its state within a test,
// so the loops clear or overwrite what the case before has left, and several tests set a value
// wrong on purpose to prove that it is reset. A challenge needs launch before showGameArea,
// because the layout reads the quest flag and the challenge's style.
class CanvasScreens : public FlowCanvas {
protected:
    // A missing sprite, or one without an image, gives an empty string, so a comparison with a
    // picture's name fails cleanly instead of reading through null.
    std::string pictureOf(const char* name) {
        auto* s = named<sprite::Sprite>(name);
        return s && s->getImage() ? s->getImage()->getImageSource().c_str() : "";
    }
    // A quest challenge of a node type and style, as a launch leaves it.
    void launch(int type, int style = 0) {
        lang::Ref<Challenge> node = lang::Ref<Challenge>::adopt(new Challenge);
        node->fields[Challenge::TYPE] = type;
        node->fields[Challenge::STYLE] = style;
        lang::assignRef(canvas().challenge, node.get());
        // The flag is set here but never lowered, so a case outside the quest has to clear it
        // itself.
        canvas().board.questFlag = true;
    }
};

TEST_F(CanvasScreens, eachScreenShowsItsOwnSpritesAndClearsTheQuestPlace) {
    // The frame is moved off its home of 187, 20 and a shake is left running, so that entering a
    // screen has something to undo.
    canvas().boardFrame->setPosition(190, 17);
    canvas().boardShake = true;
    canvas().boardShakeCountdown = 9;
    canvas().pauseNotifications(true);
    // A stale area and challenge number, which the world map must clear to an empty name and -1.
    canvas().areaName = "3";
    canvas().challengeNumber = 4;
    canvas().switchState(2);
    EXPECT_EQ(canvas().board.gameState, 2);
    EXPECT_TRUE(shown("worldmapdlg"));
    for (const char* hidden : {"startmenudlg", "gameparlordlg", "buttonminimenu", "fancy", "consoletop"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_FALSE(areaMap->visible());
    EXPECT_TRUE(canvas().board.questFlag);
    EXPECT_TRUE(canvas().areaName.isEmpty());
    EXPECT_EQ(canvas().challengeNumber, -1);
    EXPECT_EQ(canvas().boardFrame->getX(), 187);
    EXPECT_EQ(canvas().boardFrame->getY(), 20);
    EXPECT_FALSE(canvas().boardShake);
    EXPECT_EQ(canvas().boardShakeCountdown, 0);

    // The way in through an area: the state becomes 3, and the area's number picks both the map
    // and the console pictures, here those ending in 3.
    enterArea("3");
    EXPECT_EQ(canvas().board.gameState, 3);
    EXPECT_TRUE(areaMap->visible());
    EXPECT_EQ(areaMap->getAreaNumber(), 3);
    EXPECT_FALSE(shown("worldmapdlg"));
    auto* miniMenu = named<sprite::ButtonSprite>("buttonminimenu");
    EXPECT_TRUE(miniMenu->visible());
    EXPECT_NE(miniMenu->getState(), sprite::ButtonSprite::BUTTON_DISABLED);
    EXPECT_EQ(pictureOf("consoletop"), "+iConsoleTop3");
    EXPECT_EQ(pictureOf("consoleleft"), "+iConsoleLeft3");
    EXPECT_STREQ(canvas().areaName.c_str(), "3") << "an area map keeps its place";

    // Back from the shop: the same map, not built again.
    named("shopdlg")->show(true);
    // State 4 shows the area map again without rebuilding it, so the node count has to be the same
    // before and after.
    const int nodes = areaMap->getNodeCount();
    canvas().switchState(4);
    EXPECT_EQ(canvas().board.gameState, 4);
    EXPECT_FALSE(shown("shopdlg"));
    EXPECT_TRUE(areaMap->visible());
    EXPECT_EQ(areaMap->getNodeCount(), nodes);

    canvas().switchState(5);
    EXPECT_EQ(canvas().board.gameState, 5);
    EXPECT_TRUE(shown("gameparlordlg"));
    EXPECT_FALSE(areaMap->visible());
    EXPECT_FALSE(shown("buttonminimenu"));
    // The parlor lies outside the quest: it lowers the flag the world map raised, forgets the area
    // and uses console pictures with the fixed number 11.
    EXPECT_FALSE(canvas().board.questFlag);
    EXPECT_TRUE(canvas().areaName.isEmpty());
    EXPECT_EQ(pictureOf("consoletop"), "+iConsoleTop11");
    EXPECT_EQ(pictureOf("consolebottom"), "+iConsoleBottom11");

    canvas().switchState(1);
    EXPECT_EQ(canvas().board.gameState, 1);
    EXPECT_TRUE(shown("startmenudlg"));
    // No frame has run since the switch, so a menu that fades in must still be well below full
    // alpha.
    EXPECT_LT(canvas().startMenu->getAlpha(), 128) << "later entries fade the menu in";
    for (const char* hidden : {"worldmapdlg", "gameparlordlg", "buttonminimenu"}) EXPECT_FALSE(shown(hidden));
    EXPECT_FALSE(areaMap->visible());

    canvas().switchState(12);
    EXPECT_EQ(canvas().board.gameState, 12) << "any other state is only stored";
}

TEST_F(CanvasScreens, theConsoleIsLaidOutForTheGameModeAndClearedAgain) {
    struct Case {
        int mode;
        bool quest;
        const char* label;
    };
    // The mode alone picks the label: 0 and 1 share one, while 3, 5 and 6 have their own. Quest
    // and other games are mixed because other parts of the console depend on the quest flag.
    for (const Case& c : {Case{0, true, "+iConsoleLinesLeft"}, Case{1, false, "+iConsoleLinesLeft"},
                          Case{3, true, "+iConsoleBlocks"}, Case{5, false, "+iConsoleLines"},
                          Case{6, false, "+iConsoleSeconds"}}) {
        SCOPED_TRACE(c.mode);
        canvas().board.gameMode = c.mode;
        if (c.quest) {
            launch(NODE_CLASSIC);
        } else {
            // Needed because the quest case before it left the flag raised.
            canvas().board.questFlag = false;
        }
        // A leftover score, which the layout of a challenge must set back to 0.
        canvas().board.score = 700;
        // Both flags are raised so that the checks below show the layout lowering them.
        canvas().boardFrame->blurRequest = true;
        canvas().boardFrame->forceCompositing = true;
        canvas().showGameArea(true, true);
        EXPECT_FALSE(canvas().boardFrame->blurRequest);
        EXPECT_FALSE(canvas().boardFrame->forceCompositing) << "the board draws straight to the screen";
        EXPECT_EQ(pictureOf("consolelinesleft"), c.label);
        for (const char* name : {"consoleframe", "consolescore", "consolelinesleft", "consoletop",
                                 "consoleleft", "fancy", "score", "linesleft", "bmenu"})
            EXPECT_TRUE(shown(name)) << name;
        EXPECT_TRUE(canvas().modeTitles->visible());
        // Shown in the quest in any of these modes, and outside it for mode 6 alone; the cases
        // with modes 1 and 5 expect it hidden.
        EXPECT_EQ(shown("consolebombholder"), c.quest || c.mode == 6);
        EXPECT_EQ(shown("consoletrophyholderpulse"), c.quest);
        EXPECT_EQ(shown("level"), !c.quest) << "the quest shows no level";
        EXPECT_EQ(canvas().consoleCoinNumber->visible(), c.quest);
        if (c.quest) {
            EXPECT_EQ(canvas().board.score, 0) << "a challenge starts from 0";
        }
        EXPECT_EQ(shown("buttonconsoleundo"), c.mode == 3);
        sprite::AnimateSprite* title = canvas().modeTitles;
        EXPECT_EQ(title->getFrame(), c.mode);
        // The title's position is relative to the board frame, so the two are added. With the
        // frame at 187, 20 the title sits at 2, 70 inside it, or at 2, 230 in mode 1.
        EXPECT_EQ(canvas().boardFrame->getX() + title->getX(), 189);
        EXPECT_EQ(canvas().boardFrame->getY() + title->getY(), c.mode == 1 ? 250 : 90);
        EXPECT_NE(named<sprite::ButtonSprite>("bpause")->getState(), sprite::ButtonSprite::BUTTON_DISABLED);

        // Clearing must undo the layout whatever the mode was, so the same list of names is
        // checked after every case.
        canvas().showGameArea(false, false);
        for (const char* name :
             {"consoleframe", "consolescore", "consolelinesleft", "consoletop", "fancy", "score", "level",
              "linesleft", "consolebombholder", "consoletrophyholderpulse", "buttonconsoleundo",
              "challengename", "poweruptraynum3"})
            EXPECT_FALSE(shown(name)) << name;
        EXPECT_FALSE(canvas().modeTitles->visible());
        EXPECT_FALSE(canvas().consoleCoinNumber->visible());
        for (const char* button : {"bpause", "bmenu"}) {
            EXPECT_EQ(named<sprite::ButtonSprite>(button)->getState(), sprite::ButtonSprite::BUTTON_DISABLED);
            EXPECT_FALSE(shown(button)) << "nothing of play stays over the screens";
        }
    }
}

TEST_F(CanvasScreens, aDarkChallengeIsPlayedThroughTheFlashlightThatFollowsThePointer) {
    canvas().board.gameMode = 0;
    // Style 2 is the dark one: the overlay and the flashlight come with it, and with style 0 both
    // stay away.
    launch(NODE_CLASSIC, 2);
    canvas().showGameArea(true, true);
    EXPECT_TRUE(shown("playareaoverlay"));
    EXPECT_EQ(canvas().flashlight, named("flashlight"));
    EXPECT_TRUE(canvas().flashlight->visible());

    lang::Ref<window::Event> e =
        lang::Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_MOVE, nullptr));
    e->x = 300;
    e->y = 260;
    canvas().MoveFlashlight(*e);
    sprite::Sprite* light = canvas().flashlight;
    // The light is centred on the pointer by taking off half its width and height in whole
    // numbers.
    EXPECT_EQ(light->getX(), 300 - light->getWidth() / 2);
    EXPECT_EQ(light->getY(), 260 - light->getHeight() / 2);

    // Owning the large flashlight lights more; a plain challenge has no dark.
    canvas().showGameArea(false, false);
    // Which flashlight is used is settled during the layout, so the console is cleared and laid
    // out again after the item is given.
    profile().itemCounts[ITEM_LARGE_FLASHLIGHT] = 1;
    canvas().showGameArea(true, true);
    EXPECT_EQ(canvas().flashlight, named("flashlightlarge"));
    EXPECT_TRUE(canvas().flashlight->visible());
    canvas().showGameArea(false, false);
    launch(NODE_CLASSIC, 0);
    canvas().showGameArea(true, true);
    EXPECT_FALSE(shown("playareaoverlay"));
    EXPECT_FALSE(canvas().flashlight->visible());
    // The move is also sent when there is no dark; the test asks no more than that the call
    // returns.
    canvas().MoveFlashlight(*e);
}

TEST_F(CanvasScreens, eachScreenPicksItsMusicAndAClipThatHoldsItIsNotLoadedAgain) {
    // The clips hold the world map's music and area 1's when the data is bound; clip 0 is current.
    const auto musicFor = [this](int state, const char* area, int mode) {
        game->clearMusic();
        canvas().board.gameState = state;
        canvas().areaName = area;
        canvas().board.gameMode = mode;
        canvas().music(true);
        return game->music();
    };
    EXPECT_EQ(musicFor(2, "", 0), std::vector<Music>({{'o', 0, ""}}));
    // Clip 1 already holds area 1's music, so clip 0 is stopped and clip 1 takes over without a
    // load.
    EXPECT_EQ(musicFor(3, "4", 0), std::vector<Music>({{'s', 0, ""}, {'o', 1, ""}}))
        << "area 4 plays area 1's";
    // Area 9 uses that same music and clip 1 is already current, so nothing is stopped or loaded.
    EXPECT_EQ(musicFor(4, "9", 0), std::vector<Music>({{'o', 1, ""}}));
    EXPECT_EQ(musicFor(3, "1", 0), std::vector<Music>({{'o', 1, ""}}));
    // Neither clip holds area 2's music. It is loaded into clip 0, the one not in use, and pushes
    // out the world map's, which the next check therefore has to load again, into clip 1.
    EXPECT_EQ(musicFor(3, "2", 0),
              std::vector<Music>({{'s', 1, ""}, {'s', 0, ""}, {'l', 0, "+audioArea2"}, {'o', 0, ""}}));
    EXPECT_EQ(musicFor(2, "", 0),
              std::vector<Music>({{'s', 0, ""}, {'s', 1, ""}, {'l', 1, "+audioWorldMap"}, {'o', 1, ""}}));

    struct Case {
        int state;
        const char* area;
        int mode;
        const char* item;
    };
    // On a map the area's name decides and the mode doesn't matter; states 8 and 19 have their own
    // piece; in play the mode decides, with 0 and 1 sharing one piece and 2 and 6 another.
    for (const Case& c :
         {Case{3, "10", 0, "+audioArea10"}, Case{4, "7", 2, "+audioArea7"}, Case{8, "", 0, "+m4"},
          Case{19, "", 3, "+audioQuestComplete"}, Case{6, "", 0, "+m1"}, Case{16, "", 1, "+m1"},
          Case{6, "", 2, "+m3"}, Case{6, "", 6, "+m3"}, Case{5, "", 4, "+m3"}}) {
        SCOPED_TRACE(c.item);
        const std::vector<Music> calls = musicFor(c.state, c.area, c.mode);
        ASSERT_FALSE(calls.empty());
        for (const Music& call : calls) {
            // A load is checked but not required: several cases in a row want the same piece, and
            // then the clip that holds it is simply used again.
            if (call.what == 'l') {
                EXPECT_EQ(call.item, c.item);
            }
        }
        // Whether it was loaded or found, the wanted piece must be in the current channel, and the
        // last call must be the one that plays that channel.
        EXPECT_STREQ(canvas().musicNames[canvas().musicChannel].c_str(), c.item);
        EXPECT_EQ(calls.back(), (Music{'o', canvas().musicChannel, ""}));
    }

    game->clearMusic();
    canvas().music(false);
    // Both clips are paused, not just the current one.
    EXPECT_EQ(game->music(), std::vector<Music>({{'p', 0, ""}, {'p', 1, ""}}));

    // The parlor leaves the music as it is; the start menu pauses it.
    game->clearMusic();
    canvas().switchState(5);
    EXPECT_TRUE(game->music().empty());
    canvas().switchState(1);
    EXPECT_EQ(game->music(), std::vector<Music>({{'p', 0, ""}, {'p', 1, ""}}));
}

TEST_F(CanvasScreens, aShakeMovesTheBoardByItsAmplitudeAndEndsAtHome) {
    // rand() values whose product with 12345 is odd (a sideways step), even (an upward one) and
    // negative and odd (no step): 200001 × 12345 overflows a signed 32-bit product.
    static const int script[] = {1, 2, 200001};
    // Static because a lambda without captures can't reach a local variable. It therefore outlives
    // the test and is set back to 0 before use, so that a repeated run starts at the first value
    // again.
    static int next = 0;
    next = 0;
    canvas().shakeRandom = [] { return script[next++ % 3]; };
    BlurContainer& frame = *canvas().boardFrame;
    canvas().boardShake = true;
    canvas().boardShakeCountdown = 20;
    int moves = 0;
    for (int tick = 1; tick <= 20; ++tick) {
        SCOPED_TRACE(tick);
        const int x = frame.getX();
        const int y = frame.getY();
        canvas().UpdateBoardShake();
        const int countdown = 20 - tick;
        // The amplitude follows the countdown after it has dropped: 3 for ticks 1 to 4 (19 down to
        // 16), 2 for ticks 5 to 8 (15 down to 12), then 1.
        const int amplitude = countdown >= 16 ? 3 : countdown >= 12 ? 2 : 1;
        // The last tick takes no step but brings the board home, which is checked after the loop.
        if (countdown == 0) break;
        switch ((tick - 1) % 3) {
            case 0:
                // A step sets the place from home and not from the last place, so the offsets
                // can't add up. It swaps sides: tick 1 goes from 187 to 184, tick 4 from 184 to
                // 190, tick 7 from 190 to 185.
                EXPECT_EQ(frame.getX(), x > 186 ? 187 - amplitude : 187 + amplitude);
                EXPECT_EQ(frame.getY(), y);
                break;
            case 1:
                EXPECT_EQ(frame.getX(), x);
                // The same swap up and down around 20: tick 2 goes from 20 to 17, and tick 5, with
                // amplitude 2, from 17 to 22.
                EXPECT_EQ(frame.getY(), y > 19 ? 20 - amplitude : 20 + amplitude);
                break;
            default:
                EXPECT_EQ(frame.getX(), x);
                EXPECT_EQ(frame.getY(), y);
                break;
        }
        moves += frame.getX() != x || frame.getY() != y;
    }
    EXPECT_LE(moves, 19);
    EXPECT_FALSE(canvas().boardShake);
    EXPECT_EQ(frame.getX(), 187);
    EXPECT_EQ(frame.getY(), 20);
    canvas().shakeRandom = &std::rand;
}

TEST_F(CanvasScreens, fireworksBurstOneAfterAnotherOnATimerOfTheirOwn) {
    BlockSprite* firstBlock = canvas().boardMirror.blockAt(0, 0);
    // Remembered so that the loop can show that the fireworks' timer leaves the block's own steps
    // alone.
    const int blockSteps = firstBlock->getSteps();
    std::vector<int> bursts;
    canvas().ShowFireworks(200);  // more than there are firework sprites
    // The request for 200 is cut to the 50 sprites there are, and the count is the index of the
    // next burst, so it starts at 49.
    EXPECT_EQ(canvas().fireworksLeft, 49);
    EXPECT_EQ(soundsPlayed(34), 0) << "no burst yet";
    for (int frame = 0; frame < 800 && canvas().fireworksLeft >= 0; ++frame) {
        // A burst is a firework that was hidden before the frame and shows after it; those still
        // burning from earlier frames are kept out by this set.
        std::set<int> before;
        for (int i = 0; i < Tumbelo4Canvas::kFireworks; ++i)
            if (canvas().fireworks[i]->visible()) before.insert(i);
        frames(1);
        for (int i = 0; i < Tumbelo4Canvas::kFireworks; ++i)
            if (canvas().fireworks[i]->visible() && !before.count(i)) bursts.push_back(i);
        EXPECT_EQ(firstBlock->getSteps(), blockSteps) << "the board's blocks are no timers";
    }
    ASSERT_EQ(bursts.size(), 50u);
    // The sprites are used from the highest index down to 0, each of them once.
    for (size_t i = 0; i < bursts.size(); ++i) EXPECT_EQ(bursts[i], 49 - static_cast<int>(i));
    EXPECT_EQ(soundsPlayed(34), 50);
    for (sprite::ParticleSprite* f : canvas().fireworks) {
        // Bursts stay within 200 of x 400 and within 150 of y 300.
        EXPECT_GE(f->getX(), 200);
        EXPECT_LE(f->getX(), 600);
        EXPECT_GE(f->getY(), 150);
        EXPECT_LE(f->getY(), 450);
    }
    // Extra frames for the last burst's notice; it must start no further burst, so the count stays
    // at 50.
    frames(20);
    EXPECT_EQ(actionsSeen("shownextfirework"), 50);
    canvas().ShowFireworks(-1);  // no sequence left: nothing
    EXPECT_EQ(soundsPlayed(34), 50);

    game->clearSounds();
    canvas().board.effectsOn = false;
    canvas().ShowFireworks(5);
    frames(30);
    EXPECT_EQ(soundsPlayed(34), 0) << "no fireworks without the effects";
}

TEST_F(CanvasScreens, theWayBackFromAChallengeRecordsItsResultAndSavesTheRecord) {
    // The profile gets a name before any result is recorded, as the record is saved and read back
    // further down.
    canvas().setProfileName("Gus");
    enterArea("1");
    const int node = areaMap->getCurrentNode();
    canvas().challengeNumber = node;
    struct Case {
        int before;
        int score;
        int after;
    };
    // The best result becomes the larger of the old one and the score, and at least 1. A win with
    // 0 points is thus recorded as 1, 5000 replaces 1200, and 300 leaves 5000 as it is.
    for (const Case& c : {Case{0, 0, 1}, Case{-2, 0, 1}, Case{1200, 5000, 5000}, Case{5000, 300, 5000}}) {
        SCOPED_TRACE(c.score);
        // The records count areas from 0, so area "1" is row 0.
        profile().challengeRecords[0][node].bestResult = c.before;
        canvas().board.score = c.score;
        canvas().board.gameState = 11;
        game->clearMusic();
        canvas().GoBackToAreaMap(true);
        EXPECT_EQ(profile().challengeRecords[0][node].bestResult, c.after);
        EXPECT_EQ(canvas().board.gameState, 4);
        EXPECT_FALSE(canvas().coinWinAnimation->visible());
    }
    // Wipes the profile in memory, so the 5000 found after reading can only come from the saved
    // record.
    canvas().initializeUserData();
    ASSERT_TRUE(canvas().ReadProfileData()) << "saved on the way back";
    EXPECT_EQ(profile().challengeRecords[0][node].bestResult, 5000);

    // A place outside the areas or nodes writes no record.
    const UserData before = profile();
    // Nodes run from 0 to 34 and areas from 1 to 10. These pairs lie just outside: node 35, node
    // -1, area 0, which would be row -1, and area 11, which would be row 10.
    for (const auto& [area, number] :
         {std::pair{"1", 35}, std::pair{"1", -1}, std::pair{"0", 0}, std::pair{"11", 3}}) {
        canvas().areaName = area;
        canvas().challengeNumber = number;
        canvas().GoBackToAreaMap(true);
    }
    // Compares the whole table, 10 areas of 35 nodes, so a write that landed in a wrong place is
    // found as well.
    for (int a = 0; a < 10; ++a)
        for (int n = 0; n < 35; ++n)
            EXPECT_EQ(profile().challengeRecords[a][n].bestResult, before.challengeRecords[a][n].bestResult);
}

TEST_F(CanvasScreens, theFailureHintNamesWhatHelpsInTheChallengesMode) {
    struct Case {
        int type;
        const char* key;
        const char* mode;
    };
    // Three types have a hint of their own. The others share one text in which "*mode*" is
    // replaced by a mode name, and that name needn't resemble the type's: the countdown type gives
    // "Victory".
    for (const Case& c : {Case{NODE_PUZZLE, "CHALLENGE_FAILURE_HINT_TEXT_PUZZLE", nullptr},
                          Case{NODE_STRATEGY, "CHALLENGE_FAILURE_HINT_TEXT_STRATEGY", nullptr},
                          Case{NODE_SLIDER, "CHALLENGE_FAILURE_HINT_TEXT_SLIDER", nullptr},
                          Case{NODE_CLASSIC, "CHALLENGE_FAILURE_HINT_TEXT", "Classic"},
                          Case{NODE_RELAPSE, "CHALLENGE_FAILURE_HINT_TEXT", "Relapse"},
                          Case{NODE_COUNTDOWN, "CHALLENGE_FAILURE_HINT_TEXT", "Victory"}}) {
        SCOPED_TRACE(c.key);
        launch(c.type);
        // Hidden first, so that finding it visible afterwards shows that the hint itself brought
        // it up.
        named("blackdrop")->show(false);
        canvas().ShowChallengeFailureHint();
        PopUpDialog& hint = *canvas().popUp;
        EXPECT_TRUE(hint.visible());
        EXPECT_TRUE(shown("blackdrop"));
        EXPECT_EQ(hint.getMode(), PopUpDialog::MODE_FAILURE_HINT);
        EXPECT_EQ(hint.getX(), 400 - hint.getWidth() / 2);
        EXPECT_EQ(hint.getY(), 300 - hint.getHeight() / 2);
        lang::String expected = lang::String::getResourceString(c.key);
        // If the text were missing, both sides of the later comparison could be empty and agree
        // without showing a hint.
        ASSERT_FALSE(expected.isEmpty()) << "the game's texts hold the hint";
        EXPECT_FALSE(lang::String::getResourceString("CHALLENGE_FAILURE_HINT_TITLE").isEmpty());
        if (c.mode) {
            EXPECT_NE(expected.indexOf("*mode*"), -1);
            expected.replace("*mode*", c.mode);
        }
        auto* text = dynamic_cast<sprite::NewFontSprite*>(hint.getSpriteBase("text"));
        ASSERT_NE(text, nullptr);
        // The pop-up wraps the text into its width.
        lang::String shownText = text->getText();
        // Wrapping puts a line break where a space was, so turning the breaks back into spaces
        // gives the text as it was before.
        shownText.replace("\n", " ");
        EXPECT_STREQ(shownText.c_str(), expected.c_str());
        EXPECT_EQ(shownText.indexOf("*mode*"), -1);
        hint.show(false);
    }
}

TEST_F(CanvasScreens, aDialogIsOpenWhileAnyOfPlaysMenusAndPromptsShows) {
    EXPECT_FALSE(canvas().ADialogIsOpen());
    for (const char* name :
         {"menu", "instruct", "hscores", "options", "replay", "questmenu", "challengefailuredlg"}) {
        // One at a time, with the others hidden, so each of them is shown to be enough by itself.
        named(name)->show(true);
        EXPECT_TRUE(canvas().ADialogIsOpen()) << name;
        named(name)->show(false);
    }
    EXPECT_FALSE(canvas().ADialogIsOpen());
}

}  // namespace

namespace {

// Plays through the screens and writes pictures of them into the build tree to be looked at. It
// builds on CanvasScreens for launch, and apart from the pop-up's layout it checks little more
// than that the pictures could be written.
class FlowPictures : public CanvasScreens {
protected:
    void picture(const char* name) {
        std::filesystem::create_directories(QUENWICK_BUILD_DIR "/flow-screens");
        EXPECT_TRUE(game->writePng(std::string(QUENWICK_BUILD_DIR "/flow-screens/") + name + ".png")) << name;
    }
    // A quest challenge of area 3 started and played up to its first move.
    void playChallenge(int mode, int type, int style) {
        // The prompt, the map's pop-up and the canvas's pop-up would otherwise lie over the board
        // in the pictures.
        named("profileinputprompt")->show(false);
        enterArea("3");
        named("mapbigpopupdlg")->show(false);
        canvas().popUp->show(false);
        profile().coins = 275;
        canvas().board.gameMode = mode;
        launch(type, style);
        // Long enough to stay in play while the pictures are taken.
        canvas().board.challenge.lines = 40;
        // Mode, challenge and its number of lines are set before the start. The console is laid
        // out after it, and the area map is then hidden so that the board can be seen.
        canvas().startGame(1, 1, 0);
        canvas().showGameArea(true, false);
        areaMap->show(false);
        // Runs the opening until play begins in state 6, for at most 300 frames.
        for (int i = 0; i < 300 && canvas().board.gameState != 6; ++i) frames(1);
    }
};

TEST_F(FlowPictures, theFlowsScreensAsThePlayerSeesThem) {
    named("profileinputprompt")->show(false);
    profile().coins = 1275;
    enterArea("3");
    canvas().UpdateCoinUI();
    frames(240);
    picture("area-map");
    {
        // The area's first pop-up: title, text and OK button one below the other, inside the frame.
        auto* popUp = static_cast<sprite::DialogSprite*>(named("mapbigpopupdlg"));
        ASSERT_TRUE(popUp->visible());
        const auto bounds = [popUp](const char* child) {
            // The children's places are relative to the pop-up, which is why the button's lower
            // edge is compared with the pop-up's height alone.
            return util::RectangleNM(popUp->getSpriteBase(child)->getBounding());
        };
        const util::RectangleNM title = bounds("title"), text = bounds("text"), ok = bounds("PopUpOk");
        // An upper part must end before the next begins; touching edges are allowed.
        EXPECT_LE(title.y + title.height, text.y);
        EXPECT_LE(text.y + text.height, ok.y);
        EXPECT_LE(ok.y + ok.height, popUp->getHeight());
        EXPECT_LE(text.width, popUp->getWidth());
    }
    playChallenge(0, NODE_CLASSIC, 0);
    picture("quest-console");
    canvas().ShowTrophyWin(13);
    // In play the zoom takes 23 frames, so after 9 the trophy is caught on its way in.
    frames(9);
    picture("trophy-win");
    frames(30);
    picture("fireworks");
    frames(200);
    canvas().ShowToughBlockCoin(3, 4);
    // The first coin lands on frame 6 and the second on frame 8, so frame 7 catches the coins at
    // different stages.
    frames(7);
    picture("tough-block-coins");
    // Coins, reward sprites and console are cleared before the next challenge, so they don't show
    // up in its pictures.
    canvas().CleanUp();
    canvas().CleanUpRewards();
    canvas().showGameArea(false, false);

    playChallenge(1, NODE_RELAPSE, 0);
    picture("relapse-console");
    // The game runs on without input until the rewards come up in state 11, for at most 2000
    // frames; the 120 after that give the coins and trophies time to appear.
    for (int i = 0; i < 2000 && canvas().board.gameState != 11; ++i) frames(1);
    frames(120);
    picture("relapse-rewards");
    // 150 coins count in steps of 15: 15 at once, 30 after 5 frames and 45 after 10, so the
    // picture is taken in the middle of the count.
    canvas().ShowCoinWinAnim(150);
    frames(12);
    picture("coin-count-up");
    canvas().CleanUpRewards();
    canvas().showGameArea(false, false);

    playChallenge(0, NODE_CLASSIC, 2);
    lang::Ref<window::Event> e =
        lang::Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_MOVE, nullptr));
    e->x = 330;
    e->y = 430;
    canvas().MoveFlashlight(*e);
    // The light has moved already, but a frame is run so that the picture is drawn with it in its
    // new place.
    frames(1);
    picture("flashlight");
    canvas().ShowChallengeFailureHint();
    frames(30);
    picture("failure-hint");
}

}  // namespace
