/*
 * Exercises the parlor where the player picks a game mode and a level. Parlor lays out seven
 * columns of named children, binds them and attaches an option store for the levels; tests feed
 * item counts to update, which opens or locks each mode, and then press, hover or show. The tables
 * of words, items and pickers share one index, mode number less one. Levels come from the store
 * during update, so options have to be set before it is called.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/UserData.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/tests/QuestScreenFixtures.h"

using namespace questtest;
using sprite::ButtonSprite;

namespace {

// These words form the names of the children, as in "title", "cover", "b" and "num" plus the word,
// so they must match what the dialog looks up.
const char* const kWords[GameParlorDialog::kModes] = {"classic", "relapse",    "strategy", "puzzle",
                                                      "slider",  "continuous", "countdown"};
// Positions in the profile's item counts: mode 5, the slider, opens through counts[16].
const int kItems[GameParlorDialog::kModes] = {20, 21, 22, 23, 16, 18, 19};
// Puzzle, continuous and countdown have no levels to choose, so they get neither arrows nor a
// number.
const bool kPicker[GameParlorDialog::kModes] = {true, true, true, false, true, false, false};

// Mode k (1 to 7) in column k - 1: its locked cover and click area at the top, its start button
// below, then its arrows and its number.
int columnX(int k) {
    return 100 * (k - 1);
}

struct Parlor : Screen<GameParlorDialog> {
    Parlor() {
        for (int k = 1; k <= GameParlorDialog::kModes; ++k) {
            const std::string w = kWords[k - 1];
            const int x = columnX(k);
            add("title" + w, framed(x, 0, 2));
            add("cover" + w, plain(x, 20, 90, 100));
            add("lock" + std::to_string(k), plain(x + 40, 50));
            add("rectbutton" + std::to_string(k), rectButton(x, 20, 90, 100));
            add("b" + w, button(x, 150));
            // Hints are numbered one behind the modes: mode 2 uses "mustplay1", and classic has
            // none.
            if (k > 1) add("mustplay" + std::to_string(k - 1), plain(x, 130));
            if (kPicker[k - 1]) {
                add("arrowback" + w, button(x, 200));
                add("arrownext" + w, button(x + 50, 200));
                add("num" + w, number(x + 45, 230));
            }
        }
        add("bMainMenu", button(700, 500));
        bind();
        store->loadOptions("TumbeloIV");
        dialog->setUser(store.get());
    }
    // A profile record's item counts with the given modes' unlock items at 1 and the rest never owned.
    std::array<int16_t, UserData::kItems> counts(std::initializer_list<int> openModes) {
        std::array<int16_t, UserData::kItems> c;
        // -1 stands for never owned, which has to lock a mode just as 0 does.
        c.fill(-1);
        for (int k : openModes) c[kItems[k - 1]] = 1;
        return c;
    }
    int shownLevel(const std::string& w) { return child<sprite::NumberSprite>("num" + w)->getNumber(); }
    std::string pressButton(const std::string& name) {
        auto* b = child<ButtonSprite>(name);
        // Takes the button's own position, so tests don't depend on the column layout; five pixels
        // in is well inside it.
        return pressAt(b->getX() + 5, b->getY() + 5);
    }
    // Options are kept under the player's name, so a level is stored as "Ann\" plus the mode's
    // key.
    void setOption(const char* key, int value) { store->setIntOption(lang::String("Ann\\") + key, value); }

    RecordingCanvas canvas;
    Ref<sprite::User> store = Ref<sprite::User>::adopt(new sprite::User("", ""));
};

// The canvas's pop-up with its four children, as the data file binds it.
struct WarningPopUp : Screen<PopUpDialog> {
    WarningPopUp() : Screen(400, 200) {
        add("title", text());
        add("text", text());
        add("textsmall", text());
        add("PopUpOk", button(0, 0, 100, 30));
        bind();
        // Starts hidden, so that a visible pop-up later can only mean that the parlor raised it.
        dialog->show(false);
    }
};

}  // namespace

TEST(GameParlorDialog, updateOpensExactlyTheModesWhoseUnlockItemIsOne) {
    struct Case {
        const char* what;
        std::array<int16_t, UserData::kItems> counts;
        std::array<bool, 7> open;
    };
    Parlor p;
    // Starts from a new profile and sets counts that a simple "above zero" test would get wrong: 2
    // must leave strategy locked.
    std::array<int16_t, UserData::kItems> odd = p.counts({1});
    odd[kItems[1]] = 0;  // relapse: 0 is locked
    odd[kItems[2]] = 2;  // strategy: only 1 opens a mode
    odd[kItems[4]] = 1;  // slider open
    const Case cases[] = {
        {"a new profile", p.counts({1}), {true, false, false, false, false, false, false}},
        {"everything bought and won",
         p.counts({1, 2, 3, 4, 5, 6, 7}),
         {true, true, true, true, true, true, true}},
        {"counts other than 1", odd, {true, false, false, false, true, false, false}},
        {"nothing", p.counts({}), {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.dialog->update(c.counts.data());
        bool anyOpen = false;
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE(kWords[k - 1]);
            const std::string w = kWords[k - 1];
            const bool open = c.open[k - 1];
            anyOpen = anyOpen || open;
            EXPECT_EQ(p.child<sprite::AnimateSprite>("title" + w)->getFrame(), open ? 0 : 1);
            EXPECT_EQ(p.shown("cover" + w), !open);
            EXPECT_EQ(p.shown("lock" + std::to_string(k)), !open);
            auto* click = p.child<ButtonSprite>("rectbutton" + std::to_string(k));
            // The click area works the other way round from the start button: shown and enabled
            // while the mode is locked, gone once it opens.
            EXPECT_EQ(click->visible(), !open);
            EXPECT_EQ(click->getState() != ButtonSprite::BUTTON_DISABLED, !open);
            EXPECT_EQ(p.child<ButtonSprite>("b" + w)->getState(),
                      open ? ButtonSprite::BUTTON_UP : ButtonSprite::BUTTON_DISABLED);
            if (!kPicker[k - 1]) continue;
            for (const char* arrow : {"arrowback", "arrownext"}) {
                auto* a = p.child<ButtonSprite>(arrow + w);
                EXPECT_EQ(a->visible(), open) << arrow;
                // The state of an arrow is checked just for open modes, since a hidden arrow takes
                // no press in whatever state it is.
                if (open) {
                    EXPECT_EQ(a->getState(), ButtonSprite::BUTTON_UP) << arrow;
                }
            }
            EXPECT_EQ(p.shown("num" + w), open);
            EXPECT_EQ(p.child<sprite::NumberSprite>("num" + w)->getAlignment(), 1);
        }
        // allLocked has to follow from the same counts as the children, so one open mode is enough
        // to make it false.
        EXPECT_EQ(p.dialog->allLocked(), !anyOpen);
        EXPECT_EQ(p.child<ButtonSprite>("bMainMenu")->getState(), ButtonSprite::BUTTON_UP);
    }
    // Called after a case that ended all locked, this checks mainly that a null record is
    // accepted.
    p.dialog->update(nullptr);
    EXPECT_TRUE(p.dialog->allLocked()) << "no record: every mode locked";
}

TEST(GameParlorDialog, showingTheParlorWithEveryModeLockedWarnsOnceOverTheBackdrop) {
    TestContainer items;
    // The texts must be in the container before it is opened and before the parlor asks for them.
    items.text("GAME_PARLOR_TOTALLY_LOCKED_TITLE", "All locked");
    items.text("GAME_PARLOR_TOTALLY_LOCKED_TEXT", "Play the quest");
    items.open();
    Parlor p;
    WarningPopUp popUp;
    Ref<sprite::Sprite> backdrop = plain(0, 0, 800, 600);
    backdrop->show(false);
    p.dialog->setPopUp(popUp.dialog.get(), backdrop.get());
    // Hidden first, because the warning depends on the parlor going from hidden to visible.
    p.dialog->show(false);

    p.dialog->update(p.counts({1}).data());
    p.dialog->show(true);
    EXPECT_FALSE(popUp.dialog->visible()) << "classic is open";
    p.dialog->show(false);

    p.dialog->update(p.counts({}).data());
    p.dialog->show(true);
    EXPECT_TRUE(p.dialog->visible());
    EXPECT_TRUE(backdrop->visible());
    ASSERT_TRUE(popUp.dialog->visible());
    EXPECT_EQ(popUp.dialog->skinned, 1);
    EXPECT_EQ(popUp.dialog->getMode(), PopUpDialog::MODE_ALL_MODES_LOCKED);
    EXPECT_EQ(popUp.child<MeasuredText>("title")->text(), "All locked");
    EXPECT_EQ(popUp.child<MeasuredText>("text")->text(), "Play the quest");
    // 400 and 300 are the middle of the 800 x 600 screen, less half the pop-up's size.
    EXPECT_EQ(popUp.dialog->getX(), 400 - popUp.dialog->getWidth() / 2);
    EXPECT_EQ(popUp.dialog->getY(), 300 - popUp.dialog->getHeight() / 2);

    // The player dismisses it; a fade-out passes through show(true) on the visible parlor.
    popUp.dialog->show(false);
    p.dialog->fadeOut();
    EXPECT_FALSE(popUp.dialog->visible()) << "the warning comes only with the parlor coming into view";
}

TEST(GameParlorDialog, levelPickersStepWithinOneAndTheStoredMaximum) {
    Parlor p;
    // Stored before update, which is what copies the level into the picker.
    p.setOption("trad_currentLevel", 3);
    p.dialog->update(p.counts({1, 2, 3, 5}).data());
    EXPECT_EQ(p.shownLevel("classic"), 3);
    std::string shown;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.pressButton("arrownextclassic"), "arrownextclassic") << "the arrows keep their names";
        shown += std::to_string(p.shownLevel("classic")) + " ";
    }
    // From 3 the steps give 4 and 5; the third press changes nothing.
    EXPECT_EQ(shown, "4 5 5 ") << "the maximum defaults to 5";
    p.pressButton("arrowbackclassic");
    EXPECT_EQ(p.shownLevel("classic"), 4);
    // The action carries the level on show, 4, and not the stored 3.
    EXPECT_EQ(p.pressButton("bclassic"), "startclassic4");
    EXPECT_EQ(p.store->getIntOption("Ann\\trad_currentLevel", 0), 3)
        << "the canvas stores the level it starts";

    // A stored maximum of 7 replaces the default 5, and the picker already stands on it, so the
    // next arrow has no effect.
    p.setOption("strat_maxLevel", 7);
    p.setOption("strat_currentLevel", 7);
    p.dialog->update(p.counts({1, 2, 3, 5}).data());
    p.pressButton("arrownextstrategy");
    EXPECT_EQ(p.shownLevel("strategy"), 7);
    // Six presses take 7 down to 1; the other two try to go below.
    for (int i = 0; i < 8; ++i) p.pressButton("arrowbackstrategy");
    EXPECT_EQ(p.shownLevel("strategy"), 1) << "never below 1";
    EXPECT_EQ(p.pressButton("bstrategy"), "startstrategy1");
    // Relapse never had a level stored, so it reads 1 whatever strategy was set to.
    EXPECT_EQ(p.shownLevel("relapse"), 1) << "each mode has its own options";
    EXPECT_EQ(p.pressButton("bslider"), "startslider1");
}

TEST(GameParlorDialog, storedLevelsAreHeldToTheirRanges) {
    struct Case {
        int current, max;  // 0: not stored
        int shown, highest;
    };
    // The level is held between 1 and the maximum, and the maximum between 5 and 999. So 12 with
    // no maximum shows 5, 12 of 20 stays 12, and a stored maximum of 2 counts as 5, which leaves
    // level 3 as it is.
    const Case cases[] = {
        {0, 0, 1, 5},
        {-4, 0, 1, 5},
        {12, 0, 5, 5},
        {12, 20, 12, 20},
        {3, 2, 3, 5},
        {1, -1, 1, 5},
        {2000000000, 2000000000, 999, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.max));
        // A new parlor for each case, so options stored by one don't reach the next.
        Parlor p;
        if (c.current) p.setOption("relapse_currentLevel", c.current);
        if (c.max) p.setOption("relapse_maxLevel", c.max);
        p.dialog->update(p.counts({1, 2}).data());
        EXPECT_EQ(p.shownLevel("relapse"), c.shown);
        // The bound of 1000 presses ends the loop if the picker sticks below the expected top.
        for (int i = 0; i < 1000 && p.shownLevel("relapse") < c.highest; ++i)
            p.pressButton("arrownextrelapse");
        // One press more than needed shows that the level stops at the top instead of passing it
        // or wrapping round.
        p.pressButton("arrownextrelapse");
        EXPECT_EQ(p.shownLevel("relapse"), c.highest);
    }
}

TEST(GameParlorDialog, startButtonsAnswerTheCanvasActions) {
    Parlor p;
    p.dialog->update(p.counts({1, 2, 3, 4, 5, 6, 7}).data());
    EXPECT_EQ(p.pressButton("bpuzzle"), "startpuzzle");
    EXPECT_EQ(p.pressButton("bcontinuous"), "startcontinuous");
    EXPECT_EQ(p.pressButton("bcountdown"), "startcountdown");
    // Modes with a picker add the level to the action, here the default 1; the three above have
    // none to add.
    EXPECT_EQ(p.pressButton("brelapse"), "startrelapse1");
    EXPECT_EQ(p.pressButton("bMainMenu"), "exitgameparlor");

    p.dialog->update(p.counts({1}).data());
    // 130, 60 falls on relapse's cover, which spans 100 to 190 across and 20 to 120 down.
    EXPECT_EQ(p.pressAt(columnX(2) + 30, 60), "rectbutton2") << "a locked mode's cover keeps its name";
    EXPECT_EQ(p.press(columnX(2) + 5, 155), sprite::DialogSprite::DIALOG_SWALLOWED)
        << "a locked mode's start button takes no press";
}

TEST(GameParlorDialog, theHintOfALockedModeShowsWhileThePointerRestsOnIt) {
    Parlor p;
    // Nothing has called update yet, so the hints must be hidden from binding on.
    for (int hint = 1; hint <= 6; ++hint) EXPECT_FALSE(p.shown("mustplay" + std::to_string(hint))) << hint;
    p.dialog->update(p.counts({1, 4, 5, 6, 7}).data());  // relapse and strategy locked

    p.move(columnX(2) + 10, 50);
    EXPECT_TRUE(p.shown("mustplay1"));
    // Still inside the same click area, so the hint must neither vanish nor change.
    p.move(columnX(2) + 60, 90);
    EXPECT_TRUE(p.shown("mustplay1")) << "moving within the mode";
    p.move(columnX(3) + 10, 50);
    EXPECT_TRUE(p.shown("mustplay2"));
    EXPECT_FALSE(p.shown("mustplay1"));
    // Moving onto an open mode has to clear the hint left by the locked one beside it.
    p.move(columnX(4) + 10, 50);
    EXPECT_FALSE(p.shown("mustplay2")) << "the open puzzle mode has no hint";
    EXPECT_FALSE(p.shown("mustplay3"));

    // Leaving the parlor with a hint up, then coming back with the mode opened.
    p.move(columnX(3) + 10, 50);
    EXPECT_TRUE(p.shown("mustplay2"));
    // The pointer hasn't moved, so update itself must take down a hint whose mode has just opened.
    p.dialog->update(p.counts({1, 3, 4, 5, 6, 7}).data());
    EXPECT_FALSE(p.shown("mustplay2"));
    // The same point as before; the hint must now stay away because the mode's state has changed,
    // not the pointer's place.
    p.move(columnX(3) + 10, 50);
    EXPECT_FALSE(p.shown("mustplay2")) << "strategy is open now";
}
