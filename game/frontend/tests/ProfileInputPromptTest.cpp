/*
 * Drives the profile name prompt with key codes and pointer presses routed through a game canvas,
 * then reads back the name, the message, the sounds and the actions sent. PromptScreen assembles
 * the dialog, gives it a user backed by a temporary store and puts it on the canvas, which shows
 * it. From there a test types or presses, and the outcome is looked up in the list of actions the
 * canvas recorded. An empty action and no action at all are different results, and several
 * expectations rest on that difference.
 */
#include "game/frontend/ProfileInputPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "engine/tests/StoreFolder.h"
#include "engine/tests/TextFixtures.h"
#include "game/frontend/tests/ProfileOptionsFixtures.h"

using frontend_fixtures::makeButton;
using frontend_fixtures::makeDialog;
using frontend_fixtures::RecordingCanvas;
using frontend_fixtures::SubFile;
using lang::Ref;
using sprite::ButtonSprite;

namespace {

// Where the dialog sits on the canvas. Its children are placed relative to it, so a press on a
// child adds these to the child's own position.
constexpr int kPromptX = 200, kPromptY = 185;
constexpr int kReturn = 13, kBackspace = 8;

// The prompt as its sub-file builds it, 400 wide, shown on a canvas that writes down its actions.
struct PromptScreen {
    // The order matters. The children are bound before setData, and the prompt is hidden before
    // addDialog shows it, so that this showing is one from hidden and already sees the
    // cancelAllowed flag.
    explicit PromptScreen(int cancelAllowed = 1) {
        SubFile sub;
        sub.put(*prompt, "name", name.get());
        sub.put(*prompt, "message", message.get());
        sub.put(*prompt, "bsubmitprofile", makeButton(50, 165, 150, 44).get());
        sub.put(*prompt, "bcanceladdprofile", makeButton(215, 165, 150, 44).get());
        prompt->setData(sub);
        prompt->setUser(user.get());
        prompt->show(false);
        prompt->cancelAllowed = cancelAllowed;
        canvas.addDialog("profileinputprompt", *prompt);
    }
    // Gives null when the prompt has no child of that name or the child is not a button; the tests
    // use the result unchecked, so the name must be one bound in the constructor.
    ButtonSprite* button(const char* n) { return dynamic_cast<ButtonSprite*>(prompt->getSpriteBase(n)); }
    // The cast makes a byte above 127 negative even where plain char is unsigned, which is the
    // form the prompt expects: 0xE9 is 233 and arrives as 233 - 256 = -23.
    void type(const std::string& text) {
        for (char c : text) canvas.key(static_cast<signed char>(c));
    }
    // The action that reached the canvas, "-" for none.
    std::string last() { return canvas.actions.empty() ? "-" : canvas.actions.back(); }

    // Members are built in this order and destroyed in reverse, so the folder must come before the
    // user opened from it and outlive it.
    StoreFolder folder;
    Ref<sprite::User> user = folder.open();
    RecordingCanvas canvas;
    Ref<ProfileInputPrompt> prompt = makeDialog<ProfileInputPrompt>(kPromptX, kPromptY, 400, 230);
    Ref<sprite::NewFontSprite> name = Ref<sprite::NewFontSprite>::adopt(new sprite::NewFontSprite);
    Ref<sprite::NewFontSprite> message = Ref<sprite::NewFontSprite>::adopt(new sprite::NewFontSprite);
};

}  // namespace

TEST(ProfileInputPrompt, keysEditTheName) {
    const struct {
        const char* what;
        // Raw codes instead of a string, so that a case can send values which fit no char, such as
        // 1122.
        std::vector<int> keys;
        const char* text;
    } cases[] = {
        {"letters, digits, blank, '-' and '.'", {'A', 'n', ' ', '-', '.', '7'}, "An -.7"},
        {"the eighth character is ignored", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "abcdefg"},
        {"backspace removes the last", {'A', 'b', kBackspace}, "A"},
        {"backspace on nothing does nothing", {kBackspace, kBackspace, 'Z'}, "Z"},
        {"other characters are ignored", {'/', '\\', '_', '*', 1122, 28, 127, 3}, ""},
        {"accented letters arrive as negative bytes", {-23, 'l', 'e'}, "\xE9le"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PromptScreen s;
        s.prompt->show(true);
        for (int k : c.keys) s.canvas.key(k);
        EXPECT_STREQ(s.prompt->getName().c_str(), c.text);
        EXPECT_TRUE(s.canvas.actions.empty()) << "no key but Return sends anything";
    }
    // No second show(true) here: being added to the canvas is enough to put the field into
    // editing.
    PromptScreen s;
    EXPECT_TRUE(s.name->isEditing());
    EXPECT_EQ(s.name->getKerning(), -1);
}

TEST(ProfileInputPrompt, returnSubmitsEvenAnEmptyName) {
    PromptScreen s;
    s.prompt->show(true);
    s.canvas.key(kReturn);
    EXPECT_EQ(s.last(), "bsubmitprofile");
    // The canvas merely records the submit and leaves the prompt open, so the same field goes on
    // taking keys.
    s.type("Ann");
    s.canvas.key(kReturn);
    EXPECT_EQ(s.last(), "bsubmitprofile");
    EXPECT_STREQ(s.prompt->getName().c_str(), "Ann");
}

TEST(ProfileInputPrompt, buttonsFollowTheCancelAllowedFlag) {
    for (int cancelAllowed : {0, 1}) {
        SCOPED_TRACE(cancelAllowed);
        PromptScreen s(cancelAllowed);
        s.prompt->show(true);
        ButtonSprite* submit = s.button("bsubmitprofile");
        ButtonSprite* cancel = s.button("bcanceladdprofile");
        EXPECT_TRUE(submit->visible());
        // With cancel hidden, submit moves to the middle of the 400 wide dialog: 200 - 75 = 125.
        // Otherwise it stays at the 50 it was built with.
        EXPECT_EQ(submit->getX(), cancelAllowed ? 50 : 400 / 2 - 150 / 2);
        EXPECT_EQ(submit->getY(), 165);
        EXPECT_EQ(cancel->visible(), cancelAllowed == 1);
        EXPECT_EQ(cancel->getState() == ButtonSprite::BUTTON_UP, cancelAllowed == 1);
        // The first profile must be named: the hidden cancel button takes no press.
        s.canvas.press(kPromptX + 215 + 75, kPromptY + 165 + 22);
        // The press lands at x 215 + 75 = 290 inside the dialog, beyond the centred submit button,
        // which ends at 125 + 150 = 275. It hits nothing active, yet still reaches the canvas as
        // an empty action, hence "" and not "-".
        EXPECT_EQ(s.last(), cancelAllowed ? "bcanceladdprofile" : "");
        s.canvas.press(kPromptX + submit->getX() + 10, kPromptY + 165 + 22);
        EXPECT_EQ(s.last(), "bsubmitprofile");
    }
}

// The name is checked before it leaves the prompt: refused names stay with a message and the sound of
// a refusal; a stored profile's name in another case takes that profile's spelling.
TEST(ProfileInputPrompt, submittingChecksTheName) {
    // The prompt's messages are looked up by key, so the table has to exist while the screens
    // below are in use.
    fixtures::StringTable strings({{"PROFILE_NAME_BLANKS", "No blanks at either end."},
                                   {"PROFILE_NAME_REFUSED", "Please choose another name."},
                                   {"PROFILE_NAME_EMPTY", "Type a name."},
                                   {"PROFILE_NAME_TOO_LONG", "Seven at most."}});
    const struct {
        const char* typed;
        char send;           // 'r' Return, 'b' the submit button, '-' nothing
        const char* action;  // "-": none reached the canvas
        const char* name;    // the name the canvas then reads
        const char* message;
    } cases[] = {
        {"bOB", 'r', "bsubmitprofile", "Bob", ""},
        {"bOB", 'b', "bsubmitprofile", "Bob", ""},
        {"Bobby", 'r', "bsubmitprofile", "Bobby", ""},
        {" Ann", 'r', "-", " Ann", "No blanks at either end."},
        {"Ann ", 'b', "", "Ann ", "No blanks at either end."},
        {"..", 'r', "-", "..", "Please choose another name."},
        {".", 'b', "", ".", "Please choose another name."},
        // Sent all the same: the canvas keeps the prompt open.
        {"", 'r', "bsubmitprofile", "", "Type a name."},
        {"", 'b', "bsubmitprofile", "", "Type a name."},
        // The eighth character is not taken, and the line says why.
        {"Annabel", '-', "-", "Annabel", ""},
        {"Annabell", '-', "-", "Annabel", "Seven at most."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PromptScreen s;
        // A key ending in a backslash is what makes a profile exist in the store. It is the
        // spelling that "bOB" must come back with, while "Bobby" must not match it.
        s.user->setStringOption("Bob\\", "");
        s.prompt->show(true);
        s.type(c.typed);
        if (c.send == 'b') {
            // Inside the submit button, which covers x 50 to 200 and y 165 to 209 as long as
            // cancelling is allowed.
            s.canvas.press(kPromptX + 60, kPromptY + 180);
        } else if (c.send == 'r') {
            s.canvas.key(kReturn);
        }
        // A name refused on Return leaves no action, but one refused on the button still yields
        // the empty action of the press itself: " Ann" gives "-", "Ann " gives "".
        EXPECT_EQ(s.last(), c.action);
        EXPECT_STREQ(s.prompt->getName().c_str(), c.name);
        // Refused here means that a message is due, not that nothing was sent: the empty name is
        // submitted and gets a message as well.
        const bool refused = *c.message != '\0';
        EXPECT_EQ(s.message->visible(), refused);
        if (refused) {
            EXPECT_STREQ(s.message->getText().c_str(), c.message);
            // Comparing the whole list also catches a sound played twice, which would give {1, 1}.
            EXPECT_EQ(s.canvas.sounds.played, std::vector<int>{1});
            // Typing on clears the message.
            s.canvas.key(*c.typed ? kBackspace : 'Z');
            // Backspace serves the cases with text because at seven characters another letter
            // would be ignored and bring the message back. The empty field has nothing to remove,
            // so it gets a letter.
            EXPECT_FALSE(s.message->visible());
        } else {
            EXPECT_TRUE(s.canvas.sounds.played.empty());
        }
    }
}

// Only the change from hidden to shown clears the field. A repeated show(true) must leave typed
// text alone, which is also why the other tests can call it on a prompt the canvas has already
// shown.
TEST(ProfileInputPrompt, showingFromHiddenStartsWithAnEmptyField) {
    PromptScreen s;
    s.prompt->show(true);
    s.type("Ann");
    s.prompt->show(true);
    EXPECT_STREQ(s.prompt->getName().c_str(), "Ann") << "shown already: kept";
    s.prompt->show(false);
    s.prompt->show(true);
    EXPECT_STREQ(s.prompt->getName().c_str(), "");
}
