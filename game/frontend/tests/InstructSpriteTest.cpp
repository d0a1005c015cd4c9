/*
 * Tests the instructions dialog by pressing its buttons through a canvas that records the
 * resulting actions. An empty action means the dialog dealt with the press itself, while a name is
 * what it passed on to the canvas. The first test follows the page buttons and the way back home,
 * and the second covers the presses that leave the dialog or close it. Both start from a screen
 * that has been put in its home state.
 */
#include "game/frontend/InstructSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/tests/ProfileOptionsFixtures.h"

using frontend_fixtures::makeButton;
using frontend_fixtures::makeDialog;
using frontend_fixtures::makeSprite;
using frontend_fixtures::RecordingCanvas;
using frontend_fixtures::SubFile;
using lang::Ref;
using sprite::ButtonSprite;

namespace {

constexpr int kDialogX = 50, kDialogY = 30;

// The dialog as its sub-file builds it: the background, the three page buttons, back, credits,
// close and a button the dialog does not know; the page at 20, 20.
struct InstructScreen {
    // The children and numbers must be in the sub-file before setData reads them, and goToHome
    // comes last because it works on the page and buttons that setData has bound.
    InstructScreen() {
        SubFile sub;
        sub.put(*dialog, "bg", makeSprite(0, 0, 700, 540).get());
        // The page buttons stand at y 280, 340 and 400; being 44 high, they leave gaps of 16, so a
        // press can only hit one.
        int y = 280;
        for (const char* name : {"differentmodes", "howtoplayquest", "piecesinstructions"}) {
            sub.put(*dialog, name, makeButton(250, y, 200, 44).get());
            y += 60;
        }
        sub.put(*dialog, "backinstructions", makeButton(30, 480, 150, 44).get());
        sub.put(*dialog, "bcredits", makeButton(275, 480, 150, 44).get());
        sub.put(*dialog, "bclose", makeButton(640, 16, 44, 44).get());
        sub.put(*dialog, "bother", makeButton(520, 480, 150, 44).get());
        sub.setNumbers({20, 20});
        dialog->setData(sub);
        canvas.addDialog("instruct", *dialog);
        dialog->goToHome();
    }
    // Gives null for a name that is not a button of the dialog; enabled() and press() use the
    // result unchecked, so they need a name put in above.
    ButtonSprite* button(const char* name) {
        return dynamic_cast<ButtonSprite*>(dialog->getSpriteBase(name));
    }
    bool enabled(const char* name) { return button(name)->getState() != ButtonSprite::BUTTON_DISABLED; }
    // Returns the last action of this press alone, or "-" when the canvas recorded none, which
    // keeps that case apart from the empty action. The point is 10 pixels inside the button:
    // "bclose" at (640, 16) is pressed at canvas point (50 + 640 + 10, 30 + 16 + 10) = (700, 56).
    std::string press(const char* name) {
        ButtonSprite* b = button(name);
        canvas.actions.clear();
        canvas.press(kDialogX + b->getX() + 10, kDialogY + b->getY() + 10);
        return canvas.actions.empty() ? "-" : canvas.actions.back();
    }
    void expectHome() {
        EXPECT_FALSE(dialog->getPage()->visible());
        for (const char* page : {"differentmodes", "howtoplayquest", "piecesinstructions"})
            EXPECT_TRUE(enabled(page));
        EXPECT_FALSE(enabled("backinstructions"));
    }

    // Declared before the dialog, so it is destroyed after the screen's own reference to the
    // dialog is dropped.
    RecordingCanvas canvas;
    Ref<InstructSprite> dialog = makeDialog<InstructSprite>(kDialogX, kDialogY, 700, 540);
};

}  // namespace

TEST(InstructSprite, pagesOpenOverTheBackgroundAndBackReturnsHome) {
    const struct {
        const char* button;
        const char* picture;
    } pages[] = {
        {"differentmodes", "+page3_instructions"},
        {"howtoplayquest", "+page2_instructions"},
        {"piecesinstructions", "+page4_instructions"},
    };
    InstructScreen s;
    s.expectHome();
    sprite::Sprite* page = s.dialog->getPage();
    EXPECT_EQ(page->getX(), 20);
    EXPECT_EQ(page->getY(), 20);
    EXPECT_EQ(s.dialog->elementAt(0), s.dialog->getSpriteBase("bg"));
    EXPECT_EQ(s.dialog->elementAt(1), page) << "directly above the background, below the buttons";

    // Only compared as an address, never read, since the dialog may have let the earlier picture
    // go.
    window::Image* before = nullptr;
    for (const auto& p : pages) {
        SCOPED_TRACE(p.button);
        EXPECT_EQ(s.press(p.button), "") << "answered by the dialog: no action";
        ASSERT_NE(page->getImage(), nullptr);
        EXPECT_STREQ(page->getImage()->getImageSource().c_str(), p.picture);
        EXPECT_NE(page->getImage(), before) << "loaded afresh";
        before = page->getImage();
        EXPECT_TRUE(page->visible());
        for (const auto& other : pages) EXPECT_FALSE(s.enabled(other.button));
        EXPECT_TRUE(s.enabled("backinstructions"));
        // The page buttons cannot be pressed while a page shows.
        s.press(pages[0].button);
        // In the second and third rounds the open picture differs from the one this button loads,
        // so a press that got through would show here.
        EXPECT_STREQ(page->getImage()->getImageSource().c_str(), p.picture);
        EXPECT_EQ(s.press("backinstructions"), "");
        s.expectHome();
    }

    // Opening the dialog again goes home whatever page was open.
    s.press("howtoplayquest");
    // Called directly with a page still open, without going through the back button.
    s.dialog->goToHome();
    s.expectHome();
}

TEST(InstructSprite, creditsCloseAndOtherButtonsReachTheCanvas) {
    InstructScreen s;
    EXPECT_EQ(s.press("bcredits"), "showcredits");
    EXPECT_EQ(s.press("bother"), "bother");
    // This press goes straight to the canvas and not through s.press(), so the earlier actions
    // have to be cleared by hand. The point (5, 5) is outside because the dialog starts at (50,
    // 30).
    s.canvas.actions.clear();
    s.canvas.press(5, 5);
    EXPECT_EQ(s.canvas.actions, std::vector<std::string>{""}) << "a press outside is swallowed";
    // Closing comes last, as the hidden dialog could not answer the other presses.
    EXPECT_EQ(s.press("bclose"), "CLOSED");
    EXPECT_FALSE(s.dialog->visible());
}
