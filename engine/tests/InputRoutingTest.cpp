// The display list and the routing of input over it: presses, pointer moves and the cursor, keys,
// releases, posted action events and the default action handler.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ButtonSprite.h"
#include "engine/DialogSprite.h"
#include "engine/GameCanvas2.h"
#include "engine/RectButtonSprite.h"
#include "engine/tests/CanvasFixtures.h"
#include "engine/tests/SpriteFixtures.h"
#include "toolkit/Cursor.h"

namespace {

using fixtures::inputEvent;
using lang::Ref;
using sprite::ButtonSprite;
using sprite::DialogSprite;
using sprite::GameCanvas2;
using sprite::SpriteBase;
using window::Event;

// One call of handleAction. The comparison and the stream operator let gtest compare whole lists
// of calls and print them when they differ.
struct Handled {
    std::string sender;
    std::string action;
    bool operator==(const Handled&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Handled& h) { return out << h.sender << ": \"" << h.action << "\""; }

// Null has a name of its own, because the canvas reports some actions without a sender, such as
// the return to the normal cursor.
std::string nameOf(lang::Object* o) {
    if (!o) return "null";
    if (auto* s = dynamic_cast<SpriteBase*>(o)) return s->getName().c_str();
    return o->classname();
}

// Routes events as the input thread does and writes down every handleAction call.
class RoutingCanvas : public GameCanvas2 {
public:
    RoutingCanvas() { resize(400, 300); }
    void handleAction(lang::Object* sender, const lang::String& action) override {
        // Written down before the default handler runs, so any call that one makes in turn would
        // be listed after this one.
        handled.push_back({nameOf(sender), action.c_str()});
        GameCanvas2::handleAction(sender, action);
    }
    // No thread is started: processEvent runs in the calling thread, so the list is complete on
    // return. It holds the calls of this one event, since each route clears it first.
    std::vector<Handled> route(Event* e) {
        handled.clear();
        currentEvent_ = e;
        processEvent();
        currentEvent_ = nullptr;
        return handled;
    }
    std::vector<Handled> press(int x, int y) { return route(inputEvent(Event::MOUSE_DOWN, x, y).get()); }
    std::vector<Handled> move(int x, int y) { return route(inputEvent(Event::MOUSE_MOVE, x, y).get()); }
    std::vector<Handled> key(int k) { return route(inputEvent(Event::KEY_DOWN, 0, 0, k).get()); }
    bool handShown() const { return cursor_ == window::Cursor::hand; }

    std::vector<Handled> handled;
};

// Writes down the calls it gets; its answers are set by the test.
class NotedDialog : public DialogSprite {
public:
    NotedDialog(std::vector<std::string>& log, bool isModal) : DialogSprite(isModal), log_(log) {}
    // The flag can only switch keys off; when it is true, the answer is still that of
    // DialogSprite.
    bool wantKeys() override { return wantsKeys && DialogSprite::wantKeys(); }
    bool keyDown(Event*) override {
        log_.push_back(getName().c_str() + std::string(".keyDown"));
        // The text left in actionString is what the canvas passes on as the action once keyDown
        // has answered true, with the dialog as the sender.
        if (consumes) actionString = "typed";
        return consumes;
    }
    int mouseUp(Event* e) override {
        log_.push_back(getName().c_str() + std::string(".mouseUp"));
        return DialogSprite::mouseUp(e);
    }
    int dialogAction(const lang::String& action) override {
        log_.push_back(getName().c_str() + std::string(".dialogAction ") + action.c_str());
        // 0 means not handled, and the canvas goes on to the next dialog; the tests use 2 for an
        // answer that ends the offer.
        return answer;
    }
    bool wantsKeys = true;
    bool consumes = false;
    int answer = 0;

private:
    std::vector<std::string>& log_;
};

Ref<ButtonSprite> buttonAt(window::Image& image, int x, int y) {
    Ref<ButtonSprite> b = Ref<ButtonSprite>::adopt(new ButtonSprite(&image, 1, 1, 0, 0, 0, -1, -1));
    b->setPosition(x, y);
    return b;
}

// An enabled button that stays hidden: its up state has no frame.
Ref<sprite::RectButtonSprite> ghostAt(int x, int y) {
    Ref<sprite::RectButtonSprite> b = Ref<sprite::RectButtonSprite>::adopt(new sprite::RectButtonSprite);
    b->setPosition(x, y);
    b->setSize(20, 20);
    b->stateFrames[ButtonSprite::BUTTON_UP] = -1;
    b->enable(true);
    return b;
}

// z 0 background, 1 "bunder" (under the dialog), 2 "dlg" (0, 0, 100 x 50, its button "bok" at 60, 10),
// 3 "bfree", 4 "bghost" (enabled, hidden), 5 "boff" (shown, disabled). Buttons are 20 x 20.
class Routing : public ::testing::Test {
protected:
    // Depth -1 appends, so the order of these calls is the z order the tests rely on, with the
    // dialog above "bunder". The dialog stays at 0, 0, which makes the place of "bok" the same in
    // the dialog and on the canvas.
    void SetUp() override {
        Ref<sprite::Sprite> background = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
        background->setImage(backImage.get());
        canvas->addSprite("background", background.get(), -1);
        Ref<ButtonSprite> under = buttonAt(*buttonImage, 10, 10);
        under->enable(true);
        canvas->addSprite("bunder", under.get(), -1);
        dialog->setSize(100, 50);
        auto* ok = new sprite::RectButtonSprite;
        ok->setPosition(60, 10);
        ok->setSize(20, 20);
        ok->enable(true);
        dialog->add("bok", ok);
        canvas->addSprite("dlg", dialog.get(), -1);
        Ref<ButtonSprite> free = buttonAt(*buttonImage, 200, 10);
        free->enable(true);
        canvas->addSprite("bfree", free.get(), -1);
        canvas->addSprite("bghost", ghost.get(), -1);
        Ref<ButtonSprite> off = buttonAt(*buttonImage, 300, 10);
        off->setState(ButtonSprite::BUTTON_DISABLED);
        canvas->addSprite("boff", off.get(), -1);
        // Steps the canvas once by hand, as no render thread runs in these tests.
        canvas->nextFrame();
    }

    Ref<window::Image> backImage = fixtures::solid(400, 300, 0xFF202020u);
    Ref<window::Image> buttonImage = fixtures::solid(20, 20, 0xFFFF0000u);
    Ref<RoutingCanvas> canvas = Ref<RoutingCanvas>::adopt(new RoutingCanvas);
    std::vector<std::string> log;
    Ref<NotedDialog> dialog = Ref<NotedDialog>::adopt(new NotedDialog(log, false));
    Ref<sprite::RectButtonSprite> ghost = ghostAt(250, 10);
};

TEST_F(Routing, ThePressGoesToTheTopmostTaker) {
    ASSERT_FALSE(ghost->visible());
    // 15, 15 lies inside both "bunder" (10 to 30) and the dialog (100 x 50). The dialog is higher
    // and answers with an empty action, as none of its buttons is there.
    EXPECT_EQ(canvas->press(15, 15), (std::vector<Handled>{{"dlg", ""}}))
        << "the dialog's area swallows the press meant for the button below";
    // For a button inside a dialog the sender is the dialog and the action is the name of the
    // button. A button that lies directly on the canvas is both.
    EXPECT_EQ(canvas->press(65, 15), (std::vector<Handled>{{"dlg", "bok"}}));
    EXPECT_EQ(canvas->press(205, 15), (std::vector<Handled>{{"bfree", "bfree"}}));
    EXPECT_EQ(canvas->press(255, 15), (std::vector<Handled>{{"bghost", "bghost"}})) << "hidden but enabled";
    EXPECT_TRUE(canvas->press(305, 15).empty()) << "disabled";
    EXPECT_TRUE(canvas->press(350, 250).empty()) << "no taker: no action at all";
}

TEST_F(Routing, AModalDialogTakesEveryPress) {
    Ref<NotedDialog> modal = Ref<NotedDialog>::adopt(new NotedDialog(log, true));
    modal->setSize(100, 100);
    modal->setPosition(150, 100);
    canvas->addSprite("modal", modal.get(), -1);
    canvas->nextFrame();
    // 205, 15 is outside the modal dialog, which covers 150 to 250 across and 100 to 200 down, and
    // right on "bfree". The modal dialog takes the press all the same, with an empty action.
    EXPECT_EQ(canvas->press(205, 15), (std::vector<Handled>{{"modal", ""}}));
    EXPECT_EQ(canvas->press(160, 110), (std::vector<Handled>{{"modal", ""}}));
}

TEST_F(Routing, TheCursorChangesOnlyWhenItsShapeMust) {
    // Nothing is under the pointer, but the cursor already has its normal shape, so no action is
    // sent.
    EXPECT_TRUE(canvas->move(350, 250).empty());
    EXPECT_EQ(canvas->move(205, 15), (std::vector<Handled>{{"bfree", "handCursor"}}));
    EXPECT_TRUE(canvas->handShown());
    // Still on "bfree": the hand is shown already and is not asked for again.
    EXPECT_TRUE(canvas->move(206, 16).empty());
    EXPECT_EQ(canvas->move(350, 250), (std::vector<Handled>{{"null", "normalCursor"}}));
    EXPECT_FALSE(canvas->handShown());
    EXPECT_TRUE(canvas->move(15, 15).empty()) << "the button below the dialog is covered";
    EXPECT_EQ(canvas->move(65, 15), (std::vector<Handled>{{"dlg", "handCursor"}})) << "the dialog's own button";
    // The move before left the hand on, so this drag to an empty spot has a shape to change back.
    EXPECT_EQ(canvas->route(inputEvent(Event::MOUSE_DRAG, 300, 200).get()),
              (std::vector<Handled>{{"null", "normalCursor"}}))
        << "drags are routed as moves";
}

TEST_F(Routing, AKeyGoesToTheTopmostVisibleDialogAlone) {
    Ref<NotedDialog> top = Ref<NotedDialog>::adopt(new NotedDialog(log, false));
    canvas->addSprite("top", top.get(), -1);
    EXPECT_TRUE(canvas->key('a').empty()) << "not used: no action";
    // From here on the top dialog uses its keys, and the action it leaves is reported.
    top->consumes = true;
    EXPECT_EQ(canvas->key('b'), (std::vector<Handled>{{"top", "typed"}}));
    top->show(false);
    canvas->key('c');
    // Key 'a' gives the first top.keyDown. Key 'b' gives the second, and its action "typed" is
    // then offered to both dialogs, since each answers 0. Key 'c' comes after "top" was hidden and
    // so reaches "dlg", which had seen no key until then.
    EXPECT_EQ(log, (std::vector<std::string>{"top.keyDown", "top.keyDown", "top.dialogAction typed",
                                             "dlg.dialogAction typed", "dlg.keyDown"}))
        << "the action goes on to the default handler, which offers it to the dialogs";
}

TEST_F(Routing, AModalDialogThatWantsNoKeysEndsTheirWalk) {
    Ref<NotedDialog> modal = Ref<NotedDialog>::adopt(new NotedDialog(log, true));
    modal->wantsKeys = false;
    canvas->addSprite("modal", modal.get(), -1);
    EXPECT_TRUE(canvas->key('a').empty());
    // "dlg" below is visible and would take keys, yet it gets none: the modal dialog blocks the
    // key even though it refuses it.
    EXPECT_TRUE(log.empty());
}

TEST_F(Routing, EveryVisibleDialogGetsTheReleaseDownToAModalOne) {
    Ref<NotedDialog> modal = Ref<NotedDialog>::adopt(new NotedDialog(log, true));
    Ref<NotedDialog> top = Ref<NotedDialog>::adopt(new NotedDialog(log, false));
    Ref<NotedDialog> hidden = Ref<NotedDialog>::adopt(new NotedDialog(log, false));
    hidden->show(false);
    canvas->addSprite("modal", modal.get(), -1);
    canvas->addSprite("top", top.get(), -1);
    canvas->addSprite("hidden", hidden.get(), -1);
    EXPECT_TRUE(canvas->route(inputEvent(Event::MOUSE_UP, 5, 5).get()).empty());
    // The walk goes from the top down: "hidden" is skipped, "top" is told, and "modal" is told and
    // ends it. "dlg" is not reached although 5, 5 lies in its area.
    EXPECT_EQ(log, (std::vector<std::string>{"top.mouseUp", "modal.mouseUp"}));
}

TEST_F(Routing, APostedActionEventReachesHandleActionWithItsTarget) {
    EXPECT_EQ(canvas->route(fixtures::actionEvent("later", ghost.get()).get()),
              (std::vector<Handled>{{"bghost", "later"}}));
    // An action event without a text leads to no call at all, even though it has a target.
    Ref<Event> noText = Ref<Event>::adopt(new Event(ghost.get(), Event::ACTION_EVENT, ghost.get()));
    EXPECT_TRUE(canvas->route(noText.get()).empty());
    EXPECT_TRUE(canvas->route(inputEvent(42).get()).empty()) << "not an input event";
}

TEST_F(Routing, UnknownActionsAreOfferedToVisibleDialogsUntilOneAnswers) {
    Ref<NotedDialog> middle = Ref<NotedDialog>::adopt(new NotedDialog(log, false));
    Ref<NotedDialog> top = Ref<NotedDialog>::adopt(new NotedDialog(log, false));
    Ref<NotedDialog> hidden = Ref<NotedDialog>::adopt(new NotedDialog(log, false));
    // "top" answers 0, so the offer moves on to "middle", whose 2 ends it. That is why "dlg",
    // further down, is missing from the log.
    middle->answer = 2;
    hidden->show(false);
    canvas->addSprite("middle", middle.get(), -1);
    canvas->addSprite("top", top.get(), -1);
    canvas->addSprite("hidden", hidden.get(), -1);
    canvas->handleAction(nullptr, lang::String("bplay"));
    // The empty action is what a press on the bare area of a dialog yields; it is offered to no
    // dialog and leaves no line in the log.
    canvas->handleAction(nullptr, lang::String(""));
    canvas->handleAction(nullptr, lang::String("HANDCURSOR"));
    EXPECT_EQ(log, (std::vector<std::string>{"top.dialogAction bplay", "middle.dialogAction bplay",
                                             "top.dialogAction HANDCURSOR", "middle.dialogAction HANDCURSOR"}));
    EXPECT_FALSE(canvas->handShown()) << "the cursor actions compare with case";
}

class DisplayList : public ::testing::Test {
protected:
    Ref<RoutingCanvas> canvas = Ref<RoutingCanvas>::adopt(new RoutingCanvas);
    Ref<sprite::Sprite> a = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
    Ref<sprite::Sprite> b = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
    Ref<sprite::Sprite> c = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
};

TEST_F(DisplayList, AddInsertsAtTheDepthOrAppendsAndRenames) {
    canvas->addSprite("a", a.get(), -1);
    // Inserting at 0 pushes "a" up to 1. The depth 99 on the next line is past the end, so "c" is
    // appended at 2.
    canvas->addSprite("b", b.get(), 0);
    canvas->addSprite("c", c.get(), 99);
    EXPECT_EQ(canvas->getSpriteZ(b.get()), 0);
    EXPECT_EQ(canvas->getSpriteZ(a.get()), 1);
    EXPECT_EQ(canvas->getSpriteZ(c.get()), 2);
    // Adding a listed sprite again takes it out of its old place first. The order becomes a, c, b,
    // which puts b at 2.
    canvas->addSprite("top", b.get(), -1);
    EXPECT_EQ(canvas->getSpriteZ(b.get()), 2) << "moved, not copied";
    EXPECT_EQ(canvas->getSpriteBase("top"), b.get());
    EXPECT_EQ(canvas->getSpriteBase("b"), nullptr) << "the old name left the table";
    // Without a name the sprite is still listed, at the front here, but its own name is cleared
    // and it can no longer be looked up.
    canvas->addSprite(nullptr, c.get(), 0);
    EXPECT_TRUE(c->getName().isEmpty());
    EXPECT_EQ(canvas->getSpriteBase("c"), nullptr);
    // The caller gets a reference of its own and must release it, hence the adopt.
    Ref<SpriteBase> held = Ref<SpriteBase>::adopt(canvas->getReferencedSpriteBase(0));
    EXPECT_EQ(held.get(), c.get());
    // Three sprites are listed, at 0 to 2, so 3 is the first depth past the end. Out of range
    // gives null on either side.
    EXPECT_EQ(canvas->getReferencedSpriteBase(3), nullptr);
    EXPECT_EQ(canvas->getReferencedSpriteBase(-1), nullptr);
}

TEST_F(DisplayList, ARemovedSpriteHidesAtOnceAndLeavesAtTheEndOfTheStep) {
    canvas->addSprite("a", a.get(), -1);
    canvas->addSprite("b", b.get(), -1);
    canvas->removeSprite(a.get());
    EXPECT_FALSE(a->visible());
    EXPECT_EQ(canvas->getSpriteBase("a"), nullptr);
    EXPECT_EQ(canvas->getSpriteZ(a.get()), 0) << "still listed until the step ends";
    // Index 1 is still "b" because "a" keeps its place until the step. Had it left at once, "b"
    // would be at 0 and this call would miss it.
    canvas->removeSprite(1);
    canvas->nextFrame();
    EXPECT_EQ(canvas->getSpriteZ(a.get()), -1);
    EXPECT_EQ(canvas->getSpriteZ(b.get()), -1);
    // The one reference left is the fixture's own.
    EXPECT_EQ(a->refCount(), 1) << "the list and the queue let go";
}

TEST_F(DisplayList, AddingBackBeforeTheStepCancelsTheRemoval) {
    canvas->addSprite("a", a.get(), -1);
    canvas->removeSprite(a.get());
    // Adding back restores the place and the name but not the visibility; a caller who wants to
    // see the sprite again has to show it.
    canvas->addSprite("a", a.get(), -1);
    canvas->nextFrame();
    EXPECT_EQ(canvas->getSpriteZ(a.get()), 0);
    EXPECT_FALSE(a->visible()) << "still hidden";
    EXPECT_EQ(canvas->getSpriteBase("a"), a.get());
}

TEST_F(DisplayList, MovingASpriteThatOnlyTheCanvasHoldsKeepsItAlive) {
    sprite::Sprite* only = new sprite::Sprite;
    canvas->addSprite("only", only, -1);
    // Gives up the creator's reference, so the sprite now lives by the canvas alone.
    only->release();
    // The move takes the sprite out and puts it back. The canvas must hold a reference in between,
    // or the count would reach zero and the sprite would be gone before it is listed again.
    canvas->addSprite("only", only, 0);
    EXPECT_EQ(canvas->getSpriteBase("only"), only);
    EXPECT_EQ(only->refCount(), 2) << "the list and the table";
}

}  // namespace
