/*
 * Drives DialogSprite through real event objects and checks what it answers, what its children
 * become and how many references it holds. The helpers build a dialog at canvas coordinates and
 * hang buttons or child dialogs in it at coordinates relative to that dialog, so a press at
 * 105,105 on a dialog at 100,100 tests the local point 5,5. Further tests cover dragging, naming
 * and ownership of children, image unloading while hidden, and creation by class name. Each test
 * builds its own dialogs, so none depends on the order in which they run.
 */
#include "engine/DialogSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "corelib/util/Hashtable.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/RectButtonSprite.h"
#include "engine/tests/SpriteFixtures.h"

using fixtures::Record;
using fixtures::solid;
using fixtures::Stepper;
using lang::Ref;
using sprite::ButtonSprite;
using sprite::DialogSprite;
using sprite::RectButtonSprite;
using sprite::Sprite;
using sprite::SpriteBase;

namespace {

// The returned Ref takes over the creation reference. Size and position are set directly and no
// record is read through init(), which the drag test relies on for its dialog that stays put.
Ref<DialogSprite> dialogAt(int x, int y, int width, int height, bool modal = false) {
    Ref<DialogSprite> d = Ref<DialogSprite>::adopt(new DialogSprite(modal));
    d->setSize(width, height);
    d->setPosition(x, y);
    return d;
}

// An enabled invisible button over x, y, width, height, named name, given to the dialog.
RectButtonSprite* buttonIn(DialogSprite& d, const char* name, int x, int y, int width, int height) {
    auto* b = new RectButtonSprite;
    b->setPosition(x, y);
    b->setSize(width, height);
    b->enable(true);
    // add() with a name takes over the creation reference, so the button is not released here. The
    // returned raw pointer is good only while the dialog keeps the button.
    d.add(name, b);
    return b;
}

// A child dialog over x, y, width, height; the parent's list holds the only reference.
DialogSprite* childDialogIn(DialogSprite& d, int x, int y, int width, int height, bool modal = false) {
    auto* child = new DialogSprite(modal);
    child->setSize(width, height);
    child->setPosition(x, y);
    d.add("child", child);
    return child;
}

// Sends one mouse-down at canvas coordinates and returns the dialog's answer; which button was hit
// is left in actionString. The event is read again afterwards because handling by nested dialogs
// must leave its x and y as they were.
int press(DialogSprite& d, int x, int y) {
    Ref<window::Event> e = Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_DOWN, nullptr));
    e->x = x;
    e->y = y;
    const int answer = d.mouseDown(e.get());
    EXPECT_EQ(e->x, x) << "the event comes back in the caller's coordinates";
    EXPECT_EQ(e->y, y);
    return answer;
}

// Returns what mouseMove() answers, which is true over a button the pointer can reach and false
// elsewhere, even while a drag is moving the dialog.
bool move(DialogSprite& d, int x, int y) {
    Ref<window::Event> e = Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_MOVE, nullptr));
    e->x = x;
    e->y = y;
    return d.mouseMove(e.get());
}

// Counts the unloads and reloads of its image.
struct Watched : Sprite {
    // The overrides only count and do not call the base, so the child needs no real image.
    void unloadImage() override { ++unloads; }
    void reloadImage() override { ++reloads; }
    int unloads = 0;
    int reloads = 0;
};

// A loader that has read a sub-file naming the given sprites.
struct LoadedFile : sprite::DataLoader {
    explicit LoadedFile(std::initializer_list<std::pair<const char*, SpriteBase*>> names) {
        // The name table is filled by hand, so setData() can be tested without reading any data.
        nameTable_ = new util::Hashtable;
        for (const auto& [name, s] : names) nameTable_->put(name, s);
    }
};

}  // namespace

TEST(DialogSprite, PressRouting) {
    struct Case {
        const char* name;
        std::function<void(DialogSprite&)> setUp;
        int x, y;
        int answer;
        const char* action;
    };
    // Each case starts from a 200 by 100 dialog at 100,100 whose button "bok" covers local 5 to 14
    // both ways. 105,105 is thus the button's first pixel, 150,150 is bare dialog, and 99 lies one
    // pixel left of the edge. Child dialogs at 0,0 cover local 5,5 while one at 20,0 does not; a
    // visible modal child swallows the press wherever it lies. In the last case "btop" is added
    // after "bok" was raised, and of two overlapping buttons the later one wins.
    const std::vector<Case> cases = {
        {"button", [](DialogSprite&) {}, 105, 105, DialogSprite::DIALOG_BUTTON, "bok"},
        {"inside without a button", [](DialogSprite&) {}, 150, 150, DialogSprite::DIALOG_SWALLOWED, ""},
        {"outside", [](DialogSprite&) {}, 99, 105, DialogSprite::DIALOG_MISS, ""},
        {"outside a modal dialog", [](DialogSprite& d) { d.modal = true; }, 99, 105,
         DialogSprite::DIALOG_SWALLOWED, ""},
        {"hidden dialog", [](DialogSprite& d) { d.show(false); }, 105, 105, DialogSprite::DIALOG_MISS, ""},
        {"disabled button",
         [](DialogSprite& d) { static_cast<ButtonSprite*>(d.getSpriteBase("bok"))->enable(false); }, 105, 105,
         DialogSprite::DIALOG_SWALLOWED, ""},
        {"button hidden by its state",
         [](DialogSprite& d) {
             // The state does not decide whether a press lands: the button is still enabled, so it
             // is still hit.
             static_cast<ButtonSprite*>(d.getSpriteBase("bok"))->setState(ButtonSprite::BUTTON_SELECTED);
         },
         105, 105, DialogSprite::DIALOG_BUTTON, "bok"},
        {"fading out", [](DialogSprite& d) { d.fadeOut(); }, 105, 105, DialogSprite::DIALOG_SWALLOWED, ""},
        {"covered by a child dialog", [](DialogSprite& d) { childDialogIn(d, 0, 0, 50, 50); }, 105, 105,
         DialogSprite::DIALOG_SWALLOWED, ""},
        {"beside a child dialog", [](DialogSprite& d) { childDialogIn(d, 20, 0, 50, 50); }, 105, 105,
         DialogSprite::DIALOG_BUTTON, "bok"},
        {"hidden child dialog",
         [](DialogSprite& d) { childDialogIn(d, 0, 0, 50, 50)->show(false); }, 105, 105,
         DialogSprite::DIALOG_BUTTON, "bok"},
        {"modal child dialog elsewhere", [](DialogSprite& d) { childDialogIn(d, 60, 60, 10, 10, true); }, 105,
         105, DialogSprite::DIALOG_SWALLOWED, ""},
        {"button of a child dialog",
         [](DialogSprite& d) { buttonIn(*childDialogIn(d, 0, 0, 50, 50), "binner", 4, 4, 3, 3); }, 105, 105,
         DialogSprite::DIALOG_BUTTON, "binner"},
        {"button below the parent's", [](DialogSprite& d) { d.add(d.getSpriteBase("bok")); buttonIn(d, "btop", 0, 0, 8, 8); },
         105, 105, DialogSprite::DIALOG_BUTTON, "btop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps changes made by setUp, and an old actionString, out of
        // the next one.
        Ref<DialogSprite> d = dialogAt(100, 100, 200, 100);
        buttonIn(*d, "bok", 5, 5, 10, 10);
        c.setUp(*d);
        EXPECT_EQ(press(*d, c.x, c.y), c.answer);
        EXPECT_STREQ(d->actionString.c_str(), c.action);
    }
}

TEST(DialogSprite, ChildDialogThatClosesItselfGivesItsAction) {
    struct Closing : DialogSprite {
        // The child answers DIALOG_CLOSED, which the parent must not pass on as its own closing:
        // it reports DIALOG_BUTTON and takes over the child's actionString.
        int mouseDown(window::Event*) override {
            actionString = "closed by child";
            return DIALOG_CLOSED;
        }
    };
    Ref<DialogSprite> d = dialogAt(100, 100, 200, 100);
    auto* child = new Closing;
    child->setSize(20, 20);
    d->add("closing", child);
    EXPECT_EQ(press(*d, 110, 110), DialogSprite::DIALOG_BUTTON);
    EXPECT_STREQ(d->actionString.c_str(), "closed by child");
}

TEST(DialogSprite, PointerMovesTrackHoverBelowChildDialogs) {
    Ref<DialogSprite> d = dialogAt(100, 100, 200, 100);
    RectButtonSprite* b = buttonIn(*d, "bok", 5, 5, 10, 10);
    EXPECT_TRUE(move(*d, 106, 106));
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_OVER);
    EXPECT_FALSE(move(*d, 160, 160));
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP);

    // The cover spans local 0 to 49 and so hides "bok" from presses. The parent still updates the
    // hover state of its own button beneath, so the state becomes BUTTON_OVER although move()
    // answers false.
    DialogSprite* cover = childDialogIn(*d, 0, 0, 50, 50);
    RectButtonSprite* inner = buttonIn(*cover, "binner", 30, 30, 5, 5);
    EXPECT_FALSE(move(*d, 106, 106)) << "the button lies under the child dialog";
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_OVER);
    // 131 is local 31, inside the inner button's 30 to 34 and outside the 5 to 14 of "bok", so one
    // move sets the one and clears the other.
    EXPECT_TRUE(move(*d, 131, 131));
    EXPECT_EQ(inner->getState(), ButtonSprite::BUTTON_OVER);
    EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP);
}

TEST(DialogSprite, DragsStayOnTheCanvas) {
    struct Case {
        const char* name;
        int width, height;
        int toX, toY;
        int x, y;
    };
    // toX and toY are the distance dragged, x and y the position expected after clamping. The
    // limits follow from an 800 by 600 canvas: 800 - 200 = 600 at the right and 600 - 100 = 500 at
    // the bottom. A dialog larger than the canvas has no room to move that way and stays at 0.
    const Case cases[] = {
        {"right edge", 200, 100, 2000, 0, 600, 0},
        {"past the top", 200, 100, 50, -500, 50, 0},
        {"bottom edge", 200, 100, 0, 900, 0, 500},
        {"wider than the canvas", 1000, 100, 300, 0, 0, 0},
        {"taller than the canvas", 100, 700, 0, 300, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record record({}, {0, 0, c.width, c.height, 0, 1, 1});
        Ref<DialogSprite> d = Ref<DialogSprite>::adopt(new DialogSprite);
        d->init(record.images, record.ints);
        // The press must come first, since it starts the drag and fixes the grabbed point at
        // 10,10. A move to 10 + toX then asks for a left edge at toX.
        EXPECT_EQ(press(*d, 10, 10), DialogSprite::DIALOG_SWALLOWED) << "hit at the origin before any repaint";
        EXPECT_FALSE(move(*d, 10 + c.toX, 10 + c.toY));
        EXPECT_EQ(d->getX(), c.x);
        EXPECT_EQ(d->getY(), c.y);
        Ref<window::Event> up = Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_UP, nullptr));
        EXPECT_EQ(d->mouseUp(up.get()), 0);
        // Were the drag still on, this would ask for x = 490, which differs from the expected x in
        // each case but the over-wide one, where clamping gives 0 either way.
        move(*d, 500, 500);
        EXPECT_EQ(d->getX(), c.x) << "the release ends the drag";
    }
    Ref<DialogSprite> fixed = dialogAt(0, 0, 200, 100);
    press(*fixed, 10, 10);
    move(*fixed, 100, 100);
    EXPECT_EQ(fixed->getX(), 0) << "not draggable";
}

TEST(DialogSprite, NamesOfChildrenAndTheirReferences) {
    Ref<DialogSprite> d = dialogAt(0, 0, 100, 100);
    EXPECT_EQ(d->getSpriteBase("PopUpOk"), nullptr);
    auto* ok = new Sprite;
    EXPECT_TRUE(d->add("PopUpOk", ok));
    EXPECT_EQ(d->getSpriteBase("PopUpOk"), ok);
    EXPECT_STREQ(ok->getName().c_str(), "PopUpOk");
    EXPECT_EQ(ok->refCount(), 2) << "the list and the table; the caller's reference was taken over";

    // Derives from SpriteBase but not from Sprite, which is what makes add() refuse it. The bodies
    // merely satisfy the pure interface.
    struct NotASprite : SpriteBase {
        bool init(window::ImageArray&, lang::IntArray&) override { return true; }
        void drawSprite(window::Graphics&) override {}
        void setPosition(int, int) override {}
        void forcePosition(int, int) override {}
        void movePosition(int, int) override {}
        void show(bool) override {}
        bool hittest(int, int) override { return false; }
        util::RectangleNM& getBounding() override { return bounds; }
        bool visible() override { return true; }
        util::RectangleNM bounds;
    };
    // Held by a Ref because a refused add() takes nothing over, leaving the test to free the
    // object.
    Ref<NotASprite> rejected = Ref<NotASprite>::adopt(new NotASprite);
    EXPECT_FALSE(d->add("nope", rejected.get()));
    EXPECT_EQ(rejected->refCount(), 1) << "a rejected object keeps the caller's reference";
    EXPECT_EQ(d->getSpriteBase("nope"), nullptr);

    EXPECT_TRUE(d->add("renamed", ok)) << "renaming a child hands over no reference";
    EXPECT_EQ(d->getSpriteBase("PopUpOk"), nullptr);
    EXPECT_EQ(d->getSpriteBase("renamed"), ok);
    EXPECT_EQ(d->getChildCount(), 1);

    // The twin takes over the table entry "renamed", while ok stays in the list under the same
    // name.
    auto* twin = new Sprite;
    d->add("renamed", twin);
    // The extra references keep both sprites alive through remove(), so their counts can be read.
    // A count of 1 afterwards means the dialog has let go of all it held.
    twin->addRef();
    ok->addRef();
    EXPECT_TRUE(d->remove(ok));
    EXPECT_EQ(d->getSpriteBase("renamed"), twin) << "another child's entry under the same name stays";
    EXPECT_EQ(ok->refCount(), 1);
    ok->release();
    EXPECT_TRUE(d->remove(twin));
    EXPECT_EQ(d->getSpriteBase("renamed"), nullptr);
    EXPECT_EQ(twin->refCount(), 1);
    twin->release();

    auto* unnamed = new Sprite;
    unnamed->setName("old");
    // A null name clears the name the sprite already had. The cast selects the overload taking a C
    // string.
    d->add(static_cast<const char*>(nullptr), unnamed);
    EXPECT_TRUE(unnamed->getName().isEmpty());
}

TEST(DialogSprite, ReAddingAChildFoundByNameKeepsItAlive) {
    struct Counted : Sprite {
        explicit Counted(int& deaths) : deaths_(deaths) {}
        ~Counted() override { ++deaths_; }
        int& deaths_;
    };
    // Declared outside the block because the destructor writes to it when the dialog goes at the
    // closing brace.
    int deaths = 0;
    {
        Ref<DialogSprite> d = dialogAt(0, 0, 100, 100);
        auto* s = new Counted(deaths);
        d->add("first", s);
        // Without a name add() takes its own reference: the temporary Ref gives up its one at the
        // end of this statement, yet the child remains. It also lies above s, so raising s to
        // index 1 can be seen.
        d->add(Ref<Sprite>::adopt(new Sprite).get());
        // The list and the table hold the only references: each call below once freed s half-way.
        EXPECT_TRUE(d->add("second", d->getSpriteBase("first")));
        EXPECT_TRUE(d->add("second", d->getSpriteBase("second")));
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(d->getSpriteBase("first"), nullptr);
        EXPECT_EQ(d->getSpriteBase("second"), s);
        EXPECT_EQ(d->elementAt(1), s) << "raised to the top";
        EXPECT_EQ(s->refCount(), 2);
        // Re-adding without a name drops the table entry and its reference; the next call, with a
        // name, brings the count back to 2.
        EXPECT_TRUE(d->add(static_cast<const char*>(nullptr), s));
        EXPECT_EQ(s->refCount(), 1) << "the list alone";
        EXPECT_TRUE(d->add("third", s));
        EXPECT_EQ(s->refCount(), 2);
        EXPECT_EQ(d->getChildCount(), 2);
    }
    EXPECT_EQ(deaths, 1) << "released with the dialog, exactly as often as it was held";
}

TEST(DialogSprite, HiddenRecordUnloadsItsChildrenAtOnce) {
    // The fifth number makes the dialog modal and the sixth, 0, hides it.
    Record record({}, {0, 0, 640, 480, 1, 0});
    Ref<DialogSprite> d = Ref<DialogSprite>::adopt(new DialogSprite);
    ASSERT_TRUE(d->init(record.images, record.ints));
    EXPECT_TRUE(d->modal);
    EXPECT_FALSE(d->visible());
    EXPECT_FALSE(d->wantKeys());
    // The test keeps its own reference so that it can read the counters throughout.
    Ref<Watched> child = Ref<Watched>::adopt(new Watched);
    d->add(child.get());
    LoadedFile file({{"bg", child.get()}});
    // The child was added without a name; setData() makes it known as "bg" from the loader's
    // table. It is unloaded by the time this returns, with no tick needed.
    d->setData(file);
    EXPECT_EQ(d->getSpriteBase("bg"), child.get());
    EXPECT_EQ(child->unloads, 1);

    Stepper step(*d);
    step.step();
    EXPECT_EQ(child->unloads, 1) << "already unloaded";
    d->show(true);
    step.step();
    EXPECT_EQ(child->reloads, 1) << "reloaded in the first tick drawn visible";
    step.step();
    d->show(false);
    step.step();
    EXPECT_EQ(child->unloads, 2);
    EXPECT_EQ(d->getImage(), nullptr);

    Record shown({}, {0, 0, 10, 10});
    Ref<DialogSprite> e = Ref<DialogSprite>::adopt(new DialogSprite);
    e->init(shown.images, shown.ints);
    EXPECT_TRUE(e->visible()) << "without the sixth number a dialog stays visible";
    EXPECT_FALSE(e->modal);
    EXPECT_TRUE(e->wantKeys());
    EXPECT_EQ(e->dialogAction("anything"), 0);
    EXPECT_FALSE(e->keyDown(nullptr));
}

TEST(DialogSprite, IsMadeByName) {
    lang::Class* c = lang::Class::forName("DialogSprite");
    ASSERT_NE(c, nullptr);
    // newInstance() hands its reference to the caller, so it is adopted. The typeof() checks then
    // confirm that names of base classes are accepted as well as the class's own.
    Ref<lang::Object> o = Ref<lang::Object>::adopt(c->newInstance());
    EXPECT_STREQ(o->classname(), "DialogSprite");
    EXPECT_TRUE(o->typeof("FancyContainer"));
    EXPECT_TRUE(o->typeof("SpriteBase"));
}
