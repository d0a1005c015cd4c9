/*
 * Runs the two challenge dialogs on small hand-built screens, without a data file. Each screen
 * gets its named children through add and is then bound; after that the tests press at coordinates
 * and read back the action, or show the dialog and inspect its children. FailureDialog gathers the
 * children the failure screen needs, together with a profile record that a test may attach or
 * leave out.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/canvas/UserData.h"
#include "game/quest/ChallengeFailureDialog.h"
#include "game/quest/StartChallengeDialog.h"
#include "game/quest/tests/QuestScreenFixtures.h"

using namespace questtest;
using sprite::ButtonSprite;

namespace {

struct FailureDialog : Screen<ChallengeFailureDialog> {
    FailureDialog() : Screen(400, 300, true) {
        add("numberswhatdoyou", number(200, 100));
        add("failuretxt", plain(20, 20, 300, 60));
        add("btryagain", button(20, 240));
        add("bexitchallenge", button(120, 240));
        add("bunlockchallenge", button(220, 240));
        bind();
    }
    std::string message() {
        // No picture reads as an empty string, which is how a message that was never set shows up
        // in the checks.
        window::Image* image = child<sprite::Sprite>("failuretxt")->getImage();
        return image ? image->getImageSource().c_str() : "";
    }
    UserData profile;
};

}  // namespace

TEST(StartChallengeDialog, okStartsTheGameAndOtherButtonsKeepTheirNames) {
    Screen<StartChallengeDialog> intro(300, 200, true);
    intro.add("buttonok", button(10, 150));
    intro.add("ButtonOK2", button(100, 150));
    intro.add("bhelp", button(200, 150));
    intro.bind();
    // Presses land five pixels inside a button: 15, 155 for the one placed at 10, 150.
    EXPECT_EQ(intro.pressAt(15, 155), "startgame");
    EXPECT_EQ(intro.pressAt(105, 155), "ButtonOK2") << "the whole name is compared";
    EXPECT_EQ(intro.pressAt(205, 155), "bhelp");
    EXPECT_EQ(intro.press(50, 50), sprite::DialogSprite::DIALOG_SWALLOWED);
    // This point lies outside the 300 x 200 dialog, yet the press must not pass through to
    // whatever is behind it.
    EXPECT_EQ(intro.press(500, 500), sprite::DialogSprite::DIALOG_SWALLOWED) << "modal";

    Screen<StartChallengeDialog> named(300, 200, true);
    named.add("BUTTONOK", button(10, 150));
    named.bind();
    EXPECT_EQ(named.pressAt(15, 155), "startgame") << "letter case does not matter";

    // First and last are read back with distinct values, so a shifted or reversed order would
    // show.
    intro.dialog->SetParameters(2, 11, 12, 13, 14);
    EXPECT_EQ(intro.dialog->parameter(0), 2);
    EXPECT_EQ(intro.dialog->parameter(4), 14);
}

TEST(ChallengeFailureDialog, theUnlockIsOfferedOnlyForAPricedChallengeNeverWon) {
    struct Case {
        const char* what;
        bool completedBefore;
        int price;
        bool offered;
    };
    // A price of 0 still counts as a price; just kNoPrice or an earlier win withdraws the offer.
    const Case cases[] = {
        {"priced, never won", false, 40, true},
        {"won before", true, 40, false},
        {"no price", false, ChallengeFailureDialog::kNoPrice, false},
        {"free", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailureDialog d;
        // Hidden while the inputs are set, because it is show(true) that works out the offer from
        // them.
        d.dialog->show(false);
        d.dialog->completedBefore = c.completedBefore;
        d.dialog->profile = &d.profile;
        d.dialog->SetUnlockPrice(c.price);
        d.dialog->show(true);
        // The number is set even when it isn't offered, so its value and its visibility are
        // checked apart.
        EXPECT_EQ(d.child<sprite::NumberSprite>("numberswhatdoyou")->getNumber(), c.price);
        EXPECT_EQ(d.shown("numberswhatdoyou"), c.offered);
        EXPECT_EQ(d.message(), c.offered ? "+challengefailuretxt" : "+challengefailuretxt2");
        auto* unlock = d.child<ButtonSprite>("bunlockchallenge");
        // A refused unlock stays in view but disabled, rather than vanishing.
        EXPECT_TRUE(unlock->visible());
        EXPECT_EQ(unlock->getState(), c.offered ? ButtonSprite::BUTTON_UP : ButtonSprite::BUTTON_DISABLED);
    }

    // No profile is attached here, so showing must leave the message empty and the unlock button
    // up, even with no price.
    FailureDialog bare;
    bare.dialog->show(false);
    bare.dialog->SetUnlockPrice(ChallengeFailureDialog::kNoPrice);
    bare.dialog->show(true);
    EXPECT_TRUE(bare.dialog->visible());
    EXPECT_EQ(bare.message(), "") << "without a profile record the children stay as they were";
    EXPECT_EQ(bare.child<ButtonSprite>("bunlockchallenge")->getState(), ButtonSprite::BUTTON_UP);
}

TEST(ChallengeFailureDialog, buttonsAnswerTheCanvasActionsInAnyLetterCase) {
    FailureDialog d;
    d.dialog->profile = &d.profile;
    d.dialog->SetUnlockPrice(10);
    d.dialog->show(true);
    EXPECT_EQ(d.pressAt(25, 245), "retrychallenge");
    EXPECT_EQ(d.pressAt(125, 245), "bexitchallenge");
    EXPECT_EQ(d.pressAt(225, 245), "unlockcurrentchallenge");

    // The mixed-case "bTryAgain" must still be recognised, while "bclose", which the dialog has no
    // action for, comes back under its own name.
    Screen<ChallengeFailureDialog> renamed(400, 300, true);
    renamed.add("bTryAgain", button(20, 240));
    renamed.add("bclose", button(120, 240));
    renamed.bind();
    EXPECT_EQ(renamed.pressAt(25, 245), "retrychallenge");
    EXPECT_EQ(renamed.pressAt(125, 245), "bclose");
    EXPECT_EQ(renamed.press(700, 500), sprite::DialogSprite::DIALOG_SWALLOWED);
}
