/*
 * Checks buttons whose state picks the frame they show, and how records, enabling, hiding, pointer
 * moves and hit tests act on that state. The stateFrames table maps a state to a frame index, and
 * -1 there hides the button without disabling it, so visibility and readiness for presses are
 * checked apart. Several tests start from recordButton, the others construct their button
 * themselves. RectButtonSprite is the variant that has an area but no image. Hit tests and pointer
 * moves take points in the same space as the button's position.
 */
#include "engine/ButtonSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "engine/RectButtonSprite.h"
#include "engine/tests/SpriteFixtures.h"

using fixtures::picture;
using fixtures::Record;
using fixtures::solid;
using fixtures::Stepper;
using lang::Ref;
using sprite::ButtonSprite;
using sprite::RectButtonSprite;

namespace {

// The record (10, 20, 3, 1, over 1, up 0, disabled 2) over three 10 x 10 frames, optionally with a start
// state.
Ref<ButtonSprite> recordButton(std::vector<int> extra = {}) {
    // Shared by the buttons of every call. The 30-pixel strip splits into three frames of 10,
    // which gives the button its width.
    static Ref<window::Image> art = solid(30, 10, 0xFFFF0000u);
    Record record({art.get()}, {10, 20, 3, 1, 1, 0, 2});
    // Each extra number goes behind the seven fixed ones, so the first of them lands in the
    // optional start state.
    for (int n : extra) {
        record.ints.setSize(record.ints.length + 1);
        record.ints[record.ints.length - 1] = n;
    }
    Ref<ButtonSprite> b = Ref<ButtonSprite>::adopt(new ButtonSprite);
    EXPECT_TRUE(b->init(record.images, record.ints));
    return b;
}

}  // namespace

TEST(ButtonSprite, RecordButtonIsHiddenAndDisabledUntilEnabled) {
    Ref<ButtonSprite> b = recordButton();
    EXPECT_FALSE(b->visible());
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_DISABLED);
    EXPECT_EQ(b->getWidth(), 10);
    EXPECT_EQ(b->getNumFrames(), 3);
    b->enable(true);
    EXPECT_TRUE(b->visible()) << "a state with a frame shows the button";
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP);
    EXPECT_EQ(b->getFrame(), 0);

    // The button covers x 10 to 19 and y 20 to 29. The second move stays inside and must still
    // return true: the result tells that the pointer is over the button, not that the state
    // changed.
    struct Move {
        int x, y;
        bool over;
        int state, frame;
    };
    for (const Move m : {Move{15, 25, true, ButtonSprite::BUTTON_OVER, 1}, Move{16, 26, true, ButtonSprite::BUTTON_OVER, 1},
                         Move{40, 25, false, ButtonSprite::BUTTON_UP, 0}}) {
        SCOPED_TRACE(std::to_string(m.x) + ", " + std::to_string(m.y));
        EXPECT_EQ(b->onMouseMove(m.x, m.y), m.over);
        EXPECT_EQ(b->getState(), m.state);
        EXPECT_EQ(b->getFrame(), m.frame);
    }
    b->enable(false);
    EXPECT_EQ(b->getFrame(), 2);
    EXPECT_FALSE(b->onMouseMove(15, 25)) << "a disabled button follows no pointer";
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_DISABLED);
}

TEST(ButtonSprite, StartStateShowsTheButtonAtOnce) {
    // A start value of 1 leaves the button up and enabled without a call to enable.
    Ref<ButtonSprite> b = recordButton({1});
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP);
    EXPECT_TRUE(b->hittestAndEnabled(10, 20));
}

TEST(ButtonSprite, ShortRecordsKeepTheDefaults) {
    Ref<window::Image> art = solid(30, 10, 0xFFFF0000u);
    // Every length from 0 to 6 is accepted. From length 3 on the record itself asks for 0 frames,
    // and the button must still count at least one.
    for (int count = 0; count < 7; ++count) {
        SCOPED_TRACE(count);
        Record record({art.get()}, {5, 5, 0, 0, 0, 0, 0});
        record.ints.setSize(count);
        Ref<ButtonSprite> b = Ref<ButtonSprite>::adopt(new ButtonSprite);
        EXPECT_TRUE(b->init(record.images, record.ints));
        EXPECT_GE(b->getNumFrames(), 1);
        b->enable(true);
        EXPECT_EQ(b->getFrame(), 0);
    }
    // The record is complete but has no image, so even the button's own corner (1, 2) is no hit on
    // the image.
    Record noImage({}, {1, 2, 3, 1, 1, 0, 2, 1});
    Ref<ButtonSprite> b = Ref<ButtonSprite>::adopt(new ButtonSprite);
    EXPECT_TRUE(b->init(noImage.images, noImage.ints));
    EXPECT_FALSE(b->hittestImage(1, 2));
}

// Being selected outranks being up: enabling and leaving with the pointer both return to the
// selected state. Only disabling ends it here.
TEST(ButtonSprite, SelectionSurvivesEnablingAndHover) {
    Ref<ButtonSprite> b = recordButton({1});
    b->stateFrames[ButtonSprite::BUTTON_SELECTED] = 2;
    b->setState(ButtonSprite::BUTTON_SELECTED);
    b->enable(true);
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_SELECTED);
    EXPECT_TRUE(b->onMouseMove(12, 22)) << "over, though it has no selected-over frame";
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_SELECTED);
    EXPECT_EQ(b->getFrame(), 2);
    // The table is read again on the next move, so the same point that left the state alone before
    // now switches it to the selected-over one.
    b->stateFrames[ButtonSprite::BUTTON_SELECTED_OVER] = 1;
    EXPECT_TRUE(b->onMouseMove(12, 22));
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_SELECTED_OVER);
    b->unloadImage();
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_SELECTED) << "unloading drops the hover look";
    EXPECT_NE(b->getImage(), nullptr);
    // The point lies outside, and leaving must not fall back to the up state.
    EXPECT_FALSE(b->onMouseMove(0, 0));
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_SELECTED);
    b->enable(false);
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_DISABLED);
}

TEST(ButtonSprite, HidingDisablesAndShowingDoesNotEnable) {
    Ref<ButtonSprite> b = recordButton({1});
    // Hiding through show changes the state, so a later show(true) brings back the look only and
    // enable(true) is needed before the button takes presses.
    b->show(false);
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_DISABLED);
    EXPECT_FALSE(b->hittestAndEnabled(10, 20));
    b->show(true);
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_DISABLED);

    // Without a frame for the up state, enabling moves to that state but leaves nothing to show.
    b->stateFrames[ButtonSprite::BUTTON_UP] = -1;
    b->enable(true);
    EXPECT_FALSE(b->visible()) << "a state without a frame hides the button";
    EXPECT_TRUE(b->hittestAndEnabled(10, 20)) << "yet it takes presses while enabled";
    // A state outside the known ones is ignored, and the button keeps the state it had.
    b->setState(7);
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP) << "no such state";
}

TEST(ButtonSprite, OpaquePixelsDecideWhenTheBoundingFlagIsCleared) {
    // The 4 x 2 picture splits into two 2 x 2 frames. Frame 0 is clear at its top left pixel,
    // frame 1 at its top right, so the same point can hit in one state and miss in another.
    Ref<ButtonSprite> b =
        Ref<ButtonSprite>::adopt(new ButtonSprite(picture({".RR.", "RRRR"}).get(), 2, 1, 1, 0, 0, -1, -1));
    b->enable(true);
    b->setPosition(4, 4);
    // With the flag still set the whole rectangle counts, including the clear pixel at (4, 4).
    EXPECT_TRUE(b->hittestAndEnabled(4, 4));
    b->hitByBounding = false;
    EXPECT_FALSE(b->hittestAndEnabled(4, 4)) << "the transparent corner of the current frame";
    EXPECT_TRUE(b->hittestAndEnabled(5, 4));
    EXPECT_TRUE(b->hittestImageAndEnabled(5, 4));
    b->setState(ButtonSprite::BUTTON_OVER);
    EXPECT_FALSE(b->hittest(5, 4)) << "frame 1 is transparent there";
    EXPECT_TRUE(b->hittest(4, 4));
}

// The frame table and the state are carried over, but hitByBounding is true again in the copy even
// though the original had it cleared. Code that copies a button tested by pixels must clear the
// flag again.
TEST(ButtonSprite, CopyKeepsFramesAndStateButHitsByItsRectangle) {
    Ref<ButtonSprite> b = recordButton({1});
    b->hitByBounding = false;
    b->stateFrames[ButtonSprite::BUTTON_SELECTED] = 2;
    Ref<ButtonSprite> c = Ref<ButtonSprite>::adopt(static_cast<ButtonSprite*>(b->copy()));
    EXPECT_STREQ(c->classname(), "ButtonSprite");
    EXPECT_EQ(c->getState(), ButtonSprite::BUTTON_UP);
    EXPECT_EQ(c->stateFrames[ButtonSprite::BUTTON_SELECTED], 2);
    EXPECT_EQ(c->stateFrames[ButtonSprite::BUTTON_OVER], 1);
    EXPECT_TRUE(c->hitByBounding);
    // The state belongs to each button alone, so changing the copy leaves the original up.
    c->setState(ButtonSprite::BUTTON_OVER);
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP);
    EXPECT_FALSE(b->hitByBounding);
}

TEST(RectButtonSprite, HitsExactlyItsAreaAndNeverMarks) {
    // The numbers are x, y, width, height and start state.
    Record record({}, {10, 20, 30, 40, 1});
    Ref<RectButtonSprite> b = Ref<RectButtonSprite>::adopt(new RectButtonSprite);
    ASSERT_TRUE(b->init(record.images, record.ints));
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP);
    struct Point {
        int x, y;
        bool hit;
    };
    // The far sides are exclusive: 10 + 30 = 40 and 20 + 40 = 60 are already outside, so (39, 59)
    // is the last point that hits.
    for (const Point p : {Point{10, 20, true}, Point{39, 59, true}, Point{40, 20, false}, Point{10, 60, false},
                          Point{9, 20, false}, Point{10, 19, false}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_EQ(b->hittestAndEnabled(p.x, p.y), p.hit);
        EXPECT_EQ(b->hittestImage(p.x, p.y), p.hit);
    }
    EXPECT_EQ(b->getX(), 10);
    EXPECT_EQ(b->getHeight(), 40);
    // The area follows later moves and sizes, and now ends before 105 both ways.
    b->setPosition(100, 100);
    b->setSize(5, 5);
    EXPECT_TRUE(b->hittest(104, 104));
    EXPECT_FALSE(b->hittest(105, 100));
    b->show(false);
    b->show(true);
    b->setState(ButtonSprite::BUTTON_SELECTED);
    EXPECT_FALSE(b->visible()) << "its selected frame is -1";
    EXPECT_TRUE(b->hittestAndEnabled(100, 100)) << "but it is enabled";
    // Moving, resizing, hiding and changing state all came before this step, and it must still
    // find nothing to repaint.
    Stepper step(*b);
    EXPECT_FALSE(step.step()) << "nothing was ever marked";
    EXPECT_TRUE(step.region.isEmpty());
}

// Three numbers leave the height open. Unlike ButtonSprite, which falls back on defaults, this
// button cannot do without its area.
TEST(RectButtonSprite, ShortRecordIsRefused) {
    Record record({}, {10, 20, 30});
    Ref<RectButtonSprite> b = Ref<RectButtonSprite>::adopt(new RectButtonSprite);
    EXPECT_FALSE(b->init(record.images, record.ints));
}

// Both names must be known to the class lookup and yield an object of exactly that class. The
// typeof call also accepts base classes, so the rectangular button passes as a ButtonSprite and as
// an AnimateSprite.
TEST(ButtonSprite, ButtonsAreMadeByName) {
    for (const char* name : {"ButtonSprite", "RectButtonSprite"}) {
        SCOPED_TRACE(name);
        lang::Class* c = lang::Class::forName(name);
        ASSERT_NE(c, nullptr);
        Ref<lang::Object> o = Ref<lang::Object>::adopt(c->newInstance());
        EXPECT_STREQ(o->classname(), name);
        EXPECT_TRUE(o->typeof("ButtonSprite"));
        EXPECT_TRUE(o->typeof("AnimateSprite"));
    }
}
