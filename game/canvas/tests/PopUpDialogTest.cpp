/*
 * Drives a pop-up dialog without the game canvas and checks its layout, the timing of its OK
 * button, its answers to presses, its bobbing and its copying. A fixture builds the dialog with a
 * real button and text fields of a fixed measure, and binds them by name, so expected positions
 * can be worked out by hand. The tests set the mode or the skinned flag first, then the text or
 * the visibility, because the later calls act on what was set before. Time passes through a
 * stepper, frame by frame, and presses go straight into the dialog's mouse handler.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/NewFontSprite.h"
#include "engine/tests/SpriteFixtures.h"
#include "game/canvas/PopUpDialog.h"
#include "toolkit/Event.h"

using fixtures::Record;
using fixtures::solid;
using fixtures::Stepper;
using lang::Ref;
using sprite::ButtonSprite;

namespace {

// A text field with a fixed measure: 10 pixels a character on one line, so that layouts can be
// checked to the pixel. It remembers the width it was last wrapped at.
struct MeasuredText : sprite::NewFontSprite {
    util::RectangleNM& getBounding() override {
        // "Title" measures 50 x 20, while an empty text has no height and so adds nothing to a
        // layout. The box is a member because the caller gets a reference to it.
        box = util::RectangleNM(getX(), getY(), 10 * getText().length(), getText().length() > 0 ? 20 : 0);
        return box;
    }
    // Notes the width without breaking the text, so the measure stays one line high whatever width
    // the dialog asks for.
    void wrapToWidth(int width) override { wrappedAt = width; }
    util::RectangleNM box;
    int wrappedAt = -1;
};

struct Names : sprite::DataLoader {
    void put(const char* name, sprite::SpriteBase* s) {
        // The table is made at the first name put, so a Names without entries has none.
        if (!nameTable_) nameTable_ = new util::Hashtable;
        nameTable_->put(name, s);
    }
};

// A 400 x height pop-up with a 100 x 30 OK button, bound as the data file binds it.
struct PopUp {
    // The 300-pixel strip holds three 100-pixel button frames side by side. The children are added
    // under their names first and setData comes last, since it binds them through the name table.
    explicit PopUp(int height = 200) {
        Record frame({}, {0, 0, 400, height});
        dialog->init(frame.images, frame.ints);
        Ref<window::Image> strip = solid(300, 30, 0xFF3060C0);
        Record button({strip.get()}, {0, 0, 3, 1, 1, 0, 2, 1});
        ok->init(button.images, button.ints);
        Names names;
        for (auto [name, s] : {std::pair<const char*, sprite::Sprite*>{"title", title.get()},
                               {"text", text.get()},
                               {"textsmall", small.get()},
                               {"PopUpOk", ok.get()}}) {
            // The fixture's Ref members give back their own reference when the fixture goes, so
            // one more is counted for the dialog before it gets the child.
            s->addRef();
            dialog->add(name, s);
            names.put(name, s);
        }
        dialog->setData(names);
    }
    // Hands a mouse press at the point to the dialog and returns its answer, one of the DIALOG_
    // codes.
    int pressAt(int x, int y) {
        Ref<window::Event> e =
            Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_DOWN, nullptr));
        e->x = x;
        e->y = y;
        return dialog->mouseDown(e.get());
    }
    Ref<PopUpDialog> dialog = Ref<PopUpDialog>::adopt(new PopUpDialog);
    Ref<MeasuredText> title = Ref<MeasuredText>::adopt(new MeasuredText);
    Ref<MeasuredText> text = Ref<MeasuredText>::adopt(new MeasuredText);
    Ref<MeasuredText> small = Ref<MeasuredText>::adopt(new MeasuredText);
    Ref<ButtonSprite> ok = Ref<ButtonSprite>::adopt(new ButtonSprite);
};

}  // namespace

TEST(PopUpDialog, skinAndOkDelayTables) {
    // Indexed by area number. Area 0 and a negative area both fall back to skin 1.
    const int skins[] = {1, 1, 2, 3, 1, 4, 4, 5, 6, 1, 6, 1};
    for (int area = 0; area <= 11; ++area) EXPECT_EQ(PopUpDialog::skinOfArea(area), skins[area]) << area;
    EXPECT_EQ(PopUpDialog::skinOfArea(-3), 1);
    // Frames until OK is enabled, indexed by mode. Both 0 and -1 can mean no wait: the OK test
    // below finds the button up at once for a mode with each.
    const int delays[] = {35, 30, 45, 60, -1, 0, 30, -1, -1};
    for (int mode = 0; mode <= 8; ++mode) EXPECT_EQ(PopUpDialog::okDelayOfMode(mode), delays[mode]) << mode;
}

TEST(PopUpDialog, bodyFieldFollowsTheSkinnedFlag) {
    for (int skinned : {0, 1}) {
        PopUp p;
        // The flag has to be set before setText, which picks the field to fill by it: "text" when
        // skinned, "textsmall" when not.
        p.dialog->skinned = skinned;
        p.dialog->setText("Hello", false);
        MeasuredText& used = skinned ? *p.text : *p.small;
        MeasuredText& other = skinned ? *p.small : *p.text;
        EXPECT_STREQ(used.getText().c_str(), "Hello");
        EXPECT_TRUE(used.visible());
        EXPECT_FALSE(other.visible());
    }
}

TEST(PopUpDialog, textLayoutKeepsTheRecordedSizeOrGrowsOnlyTheHeight) {
    PopUp p;
    p.dialog->skinned = 1;
    p.dialog->setTitle("Title", false);
    // The wrap width is the pop-up's 400 less 70, and the title's x is the middle of the width,
    // 200.
    EXPECT_EQ(p.title->wrappedAt, 330);
    EXPECT_EQ(p.title->getX(), 200);
    EXPECT_EQ(p.title->getY(), 38);

    p.dialog->setText("Fits", false);
    EXPECT_EQ(p.dialog->getWidth(), 400);
    EXPECT_EQ(p.dialog->getHeight(), 200) << "20 + 20 + 30 + 100 fits in 200";
    EXPECT_EQ(p.text->wrappedAt, 330);
    // With a title and a text 20 high and an OK button 30 high this is 74 + 20 - 10 = 84.
    EXPECT_EQ(p.text->getY(), (200 - 20 - 30 - 2) / 2 + 20 - 20 / 2);

    // A shorter recorded height: the same text needs 170.
    PopUp low(150);
    low.dialog->skinned = 1;
    low.dialog->setTitle("Title", false);
    low.dialog->setText("Grows", false);
    EXPECT_EQ(low.dialog->getWidth(), 400);
    // 20 + 20 + 30 + 100 = 170 is more than the recorded 150, so the height grows to it while the
    // width stays.
    EXPECT_EQ(low.dialog->getHeight(), 170);
}

TEST(PopUpDialog, autosizedTextSizesThePopUpAroundTitleAndText) {
    PopUp p;
    p.dialog->skinned = 1;
    p.dialog->setTitle("Tip", false);
    p.dialog->setText("Twelve chars", true);
    // Autosized text is wrapped at 250, not at the 330 used for a recorded size.
    EXPECT_EQ(p.text->wrappedAt, 250);
    // The title is 3 characters, 30 pixels, and the text 12 characters, 120 pixels: the width
    // becomes 230, the height 80, and the text is centred at 115.
    EXPECT_EQ(p.dialog->getWidth(), 30 + 120 + 80);
    EXPECT_EQ(p.dialog->getHeight(), 20 + 20 + 40);
    EXPECT_EQ(p.text->getX(), (30 + 120 + 80) / 2);
    EXPECT_EQ(p.text->getY(), 20);
}

TEST(PopUpDialog, okButtonWaitsForItsModeThenFadesIn) {
    {
        PopUp p;
        p.dialog->SetMode(PopUpDialog::MODE_HINT_PAGES);
        p.dialog->show(true);
        EXPECT_EQ(p.ok->getState(), ButtonSprite::BUTTON_UP) << "mode 4: enabled at once";
    }
    PopUp p;
    p.dialog->SetMode(PopUpDialog::MODE_EXPLANATION);
    p.dialog->PlaceOkButton();
    // The button is centred, (400 - 100) / 2 = 150, with its lower edge 41 pixels above the
    // bottom: y runs from 129 to 159.
    EXPECT_EQ(p.ok->getX(), 150);
    EXPECT_EQ(p.ok->getY(), 200 - 30 - 41);
    p.dialog->show(true);
    EXPECT_EQ(p.ok->getState(), ButtonSprite::BUTTON_DISABLED);
    Stepper step(*p.dialog);
    // The delay is 60 frames, so the check after 59 pins the last waiting frame and the next step
    // enables the button, still fully transparent.
    for (int i = 0; i < 59; ++i) step.step();
    EXPECT_EQ(p.ok->getState(), ButtonSprite::BUTTON_DISABLED) << "still waiting after 59 frames";
    step.step();
    EXPECT_EQ(p.ok->getState(), ButtonSprite::BUTTON_UP);
    EXPECT_EQ(p.ok->getAlpha(), 0);
    for (int i = 0; i < 30; ++i) step.step();
    // Half of full opacity after 30 frames of fading.
    EXPECT_EQ(p.ok->getAlpha(), 128);
    EXPECT_EQ(p.ok->getX(), 150) << "the delay is a timer, not a move";

    PopUp now;
    now.dialog->SetMode(PopUpDialog::MODE_FAILURE_HINT);
    now.dialog->show(true);
    EXPECT_EQ(now.ok->getState(), ButtonSprite::BUTTON_UP) << "a delay of 0 frames enables OK at once";
}

TEST(PopUpDialog, pressesOnOkHideThePopUpAndAnswerPopUpOk) {
    PopUp p;
    p.dialog->SetMode(PopUpDialog::MODE_HINT_PAGES);
    p.dialog->PlaceOkButton();
    p.dialog->show(false);
    EXPECT_EQ(p.pressAt(10, 10), sprite::DialogSprite::DIALOG_MISS) << "hidden: ignored";
    p.dialog->show(true);
    EXPECT_EQ(p.pressAt(10, 10), sprite::DialogSprite::DIALOG_SWALLOWED) << "inside, on no button";
    EXPECT_TRUE(p.dialog->visible());
    EXPECT_EQ(p.pressAt(500, 500), sprite::DialogSprite::DIALOG_MISS);
    // A modal pop-up also swallows presses outside its frame, which a moment ago were misses.
    p.dialog->modal = true;
    EXPECT_EQ(p.pressAt(500, 500), sprite::DialogSprite::DIALOG_SWALLOWED);
    // Lies inside the button, which covers 150 to 250 across and 129 to 159 down.
    EXPECT_EQ(p.pressAt(160, 140), sprite::DialogSprite::DIALOG_BUTTON);
    EXPECT_STREQ(p.dialog->actionString.c_str(), "PopUpOk");
    EXPECT_FALSE(p.dialog->visible());
}

TEST(PopUpDialog, bobbingSwingsOnePixelAroundItsHome) {
    Ref<PopUpDialog> unplaced = Ref<PopUpDialog>::adopt(new PopUpDialog);
    unplaced->initialize(true);
    unplaced->show(true);
    Stepper still(*unplaced);
    for (int i = 0; i < 8; ++i) still.step();
    EXPECT_EQ(unplaced->getY(), 0) << "never positioned: no bobbing";

    PopUp p;
    p.dialog->initialize(true);
    p.dialog->setPosition(50, 100);
    p.dialog->show(true);
    Stepper step(*p.dialog);
    std::string path;
    // Records y only in frames where it changes, so the path shows the order of the one-pixel
    // moves and not how long each place is held.
    for (int i = 0; i < 22; ++i) {
        const int before = p.dialog->getY();
        step.step();
        if (p.dialog->getY() != before) path += std::to_string(p.dialog->getY()) + " ";
    }
    EXPECT_EQ(path, "101 100 99 98 99 100 ");
    EXPECT_EQ(p.dialog->getX(), 50);
}

TEST(PopUpDialog, aCopyHasCopiesOfTheChildrenAndItsOwnState) {
    PopUp p;
    p.dialog->skinned = 1;
    p.dialog->SetMode(PopUpDialog::MODE_EXPLANATION);
    // The source has a mode and a skinned flag other than 0, so the zeros below show that neither
    // is carried over.
    Ref<PopUpDialog> c = Ref<PopUpDialog>::adopt(static_cast<PopUpDialog*>(p.dialog->copy()));
    EXPECT_STREQ(c->classname(), "PopUpDialog");
    EXPECT_EQ(c->mode, 0);
    EXPECT_EQ(c->skinned, 0);
    for (const char* name : {"title", "text", "textsmall", "PopUpOk"}) {
        sprite::SpriteBase* child = c->getSpriteBase(name);
        ASSERT_NE(child, nullptr) << name;
        EXPECT_NE(child, p.dialog->getSpriteBase(name)) << name;
    }
    // Showing the copy must enable the copy's own button, which proves that its bindings lead to
    // the copied children.
    c->SetMode(PopUpDialog::MODE_HINT_PAGES);
    c->show(true);
    EXPECT_EQ(static_cast<ButtonSprite*>(c->getSpriteBase("PopUpOk"))->getState(), ButtonSprite::BUTTON_UP);
}
