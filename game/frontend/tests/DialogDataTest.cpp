// The profile list, name prompt, options and instructions as the game's own container builds them:
// each dialog is of its class, every child it binds is of the kind it expects, and the layouts its
// code makes from the data fit the pictures drawn for them.

#include <gtest/gtest.h>

#include <string>

#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/TextSprite.h"
#include "engine/User.h"
#include "game/frontend/InstructSprite.h"
#include "game/frontend/OptionsSprite.h"
#include "game/frontend/ProfileInputPrompt.h"
#include "game/frontend/ProfileList.h"
#include "game/frontend/tests/GameDataSuite.h"
#include "toolkit/Image.h"

using lang::Ref;
using sprite::ButtonSprite;

namespace {

// The data file is loaded once: each test works on a dialog of its own.
class GameData : public GameDataSuite {
protected:
    // Looks an object up in the loader's name table and casts it to the class wanted. One of
    // another class gives null, so the tests assert the result before using it.
    template <class T>
    static T* named(const char* name) {
        return dynamic_cast<T*>(loader->getNameTable()->get(lang::String(name)));
    }
    template <class T>
    static T* child(sprite::DialogSprite& d, const char* name) {
        // A fatal assertion cannot be used in a function that returns a value. A child of the
        // wrong kind is therefore noted as a failure with its name, and null is handed back.
        auto* c = dynamic_cast<T*>(d.getSpriteBase(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Whether the child lies wholly inside the dialog.
    static bool inside(sprite::DialogSprite& d, sprite::Sprite& s) {
        // Positions count from the dialog's own corner, so the child is compared with 0 and the
        // dialog's size. An edge that just touches the border is still inside.
        return s.getX() >= 0 && s.getY() >= 0 && s.getX() + s.getWidth() <= d.getWidth() &&
               s.getY() + s.getHeight() <= d.getHeight();
    }
};

}  // namespace

TEST_F(GameData, profileListRowsFillItsPanel) {
    ProfileList* list = named<ProfileList>("profilelist");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->visible());
    for (const char* name : {"accept", "delete", "new", "bsup", "bsdown", "profilecancel"})
        EXPECT_TRUE(inside(*list, *child<ButtonSprite>(*list, name))) << name;
    child<sprite::NewFontSprite>(*list, "message");
    // The question before deleting is a dialog inside the list. Its two buttons are looked up in
    // it, not in the list.
    auto* confirm = child<sprite::DialogSprite>(*list, "profileConfirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->visible());
    child<ButtonSprite>(*confirm, "deleteProfile");
    child<ButtonSprite>(*confirm, "cancelDelete");

    // Seven names are more than the five rows, so no row may stay empty. An option whose key is
    // the name and a backslash is enough to make a profile. The user belongs to the whole suite,
    // so these profiles remain for tests that run later.
    for (const char* p : {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus"})
        user->setStringOption(lang::String(p) + "\\", "");
    // The list takes its profiles from the user, so they have to exist before this call.
    list->setUser(user);
    list->setCurrentProfile("Bob");
    ButtonSprite* first = child<ButtonSprite>(*list, "bprofilename1");
    ButtonSprite* last = child<ButtonSprite>(*list, "bprofilename5");
    // Four rows lie between the first top and the last, so the distance must be exactly four
    // heights. A row picture of another height would leave gaps or overlap.
    EXPECT_EQ(last->getY(), first->getY() + 4 * first->getHeight()) << "the rows touch";
    EXPECT_TRUE(inside(*list, *last));
    // The rows end before the scroll button begins, so neither covers the other.
    EXPECT_LE(last->getX() + last->getWidth(), child<ButtonSprite>(*list, "bsdown")->getX());
    for (int i = 0; i < ProfileList::kRows; ++i) EXPECT_FALSE(list->rowName(i).isEmpty()) << i;
    // The row of the current profile is the disabled one. Bob is second of the seven names, which
    // puts him in row 2.
    EXPECT_EQ(child<ButtonSprite>(*list, "bprofilename2")->getState(), ButtonSprite::BUTTON_DISABLED);
}

TEST_F(GameData, promptCentresItsSubmitButtonForTheFirstProfile) {
    ProfileInputPrompt* prompt = named<ProfileInputPrompt>("profileinputprompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(child<sprite::NewFontSprite>(*prompt, "name")->isEditing());
    child<sprite::NewFontSprite>(*prompt, "message");
    ButtonSprite* submit = child<ButtonSprite>(*prompt, "bsubmitprofile");
    ButtonSprite* cancel = child<ButtonSprite>(*prompt, "bcanceladdprofile");
    // The flag is set before show, which places the buttons by it. For the other layout the prompt
    // is hidden and shown again.
    prompt->cancelAllowed = 1;
    prompt->show(true);
    EXPECT_LE(submit->getX() + submit->getWidth(), cancel->getX()) << "side by side";
    EXPECT_TRUE(inside(*prompt, *cancel));
    prompt->show(false);
    prompt->cancelAllowed = 0;
    prompt->show(true);
    // With no cancel button beside it, the submit button's middle falls on the prompt's middle.
    EXPECT_EQ(submit->getX() + submit->getWidth() / 2, prompt->getWidth() / 2);
    EXPECT_FALSE(cancel->visible());
}

TEST_F(GameData, optionsKnobsRunAlongTheirGrooves) {
    OptionsSprite* options = named<OptionsSprite>("options");
    ASSERT_NE(options, nullptr);
    for (const char* name : {"sliderMusic", "sliderFX", "normal", "hard", "full", "hiliting", "specialFX"})
        child<sprite::Sprite>(*options, name);
    child<ButtonSprite>(*options, "bclose");
    EXPECT_STREQ(child<sprite::TextSprite>(*options, "version")->getText().c_str(), "v3.11");
    // No sound objects are passed, so the knobs are placed from the user's volumes alone.
    options->setUserAndSounds(user, nullptr, nullptr, nullptr);
    auto* music = child<sprite::Sprite>(*options, "sliderMusic");
    auto* effects = child<sprite::Sprite>(*options, "sliderFX");
    // The two conversions must undo each other at both ends of the range, or a knob at its stop
    // would not give silence or full volume.
    EXPECT_EQ(options->volumeAtKnob(options->knobXOfVolume(0)), 0);
    EXPECT_EQ(options->volumeAtKnob(options->knobXOfVolume(255)), 255);
    // This test sets no volume, so the knobs stand where a user without a choice finds them:
    // effects at 255 and music at 100.
    EXPECT_EQ(effects->getX(), options->knobXOfVolume(255));
    EXPECT_EQ(music->getX(), options->knobXOfVolume(100));
    for (sprite::Sprite* knob : {music, effects}) {
        // Music starts at 100, so both knobs are moved to full volume to check that end of the
        // groove against the dialog's border.
        knob->setPosition(options->knobXOfVolume(255), knob->getY());
        EXPECT_TRUE(inside(*options, *knob));
    }
}

TEST_F(GameData, instructionPagesCoverTheFirstScreenButNotItsButtons) {
    InstructSprite* instruct = named<InstructSprite>("instruct");
    ASSERT_NE(instruct, nullptr);
    instruct->goToHome();
    auto* bg = child<sprite::Sprite>(*instruct, "bg");
    // After going home the page is the element at index 1, so its position can be read although no
    // page is showing.
    EXPECT_EQ(instruct->elementAt(1), instruct->getPage());
    for (const char* page : {"+page2_instructions", "+page3_instructions", "+page4_instructions"}) {
        SCOPED_TRACE(page);
        // The reference made by new is taken over, so each picture is freed at the end of its
        // turn.
        Ref<window::Image> image = Ref<window::Image>::adopt(new window::Image(lang::String(page)));
        ASSERT_TRUE(image->valid());
        // Only the page's position comes from the dialog; the size comes from each picture, since
        // the three need not be equally large.
        EXPECT_LE(instruct->getPage()->getX() + image->getWidth(), bg->getWidth());
        // The buttons that stay while a page shows lie beside it.
        const int pageBottom = instruct->getPage()->getY() + image->getHeight();
        EXPECT_LE(pageBottom, child<ButtonSprite>(*instruct, "backinstructions")->getY());
        EXPECT_LE(pageBottom, child<ButtonSprite>(*instruct, "bcredits")->getY());
    }
    // A page button has no look while disabled, so none shows over a page.
    for (const char* button : {"differentmodes", "howtoplayquest", "piecesinstructions"})
        EXPECT_EQ(child<ButtonSprite>(*instruct, button)->stateFrames[ButtonSprite::BUTTON_DISABLED], -1)
            << button;
}
