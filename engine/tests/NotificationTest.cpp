// Timed notifications, stepped by calling the canvas's tick directly.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/GameCanvas2.h"
#include "engine/Sprite.h"

namespace {

using lang::Ref;
using sprite::GameCanvas2;

// One call of handleAction. Equality compares the sender by address, so an expected entry demands
// the very same object and not an equal one.
struct Delivery {
    int frame;
    std::string receiver;
    std::string action;
    lang::Object* sender;
    bool operator==(const Delivery&) const = default;
};

// Lets GoogleTest print readable entries when two logs differ; the sender is compared but not
// printed.
std::ostream& operator<<(std::ostream& out, const Delivery& d) {
    return out << "frame " << d.frame << " " << d.receiver << " " << d.action;
}

// Writes down what reaches its handleAction; a hook may act inside the delivery.
class NotedCanvas : public GameCanvas2 {
public:
    void handleAction(lang::Object* sender, const lang::String& action) override {
        // Logged before the hook runs, so the log keeps the order of deliveries even when the hook
        // changes the notifications. The frame number is that of the step in progress.
        log.push_back({frameNumber, "canvas", action.c_str(), sender});
        if (hook) hook(action);
    }
    // Ticks until the frame number reaches last (inclusive).
    void stepTo(int last) {
        while (frameNumber <= last) nextFrame();
    }
    std::vector<int> framesOf(const char* action) const {
        std::vector<int> frames;
        for (const Delivery& d : log) {
            // Compares with regard to case, unlike the canvas when it looks for an action to
            // remove or replace. Tests rely on this to tell "once" from "ONCE".
            if (d.action == action) frames.push_back(d.frame);
        }
        return frames;
    }
    std::vector<Delivery> log;
    std::function<void(const lang::String&)> hook;
};

// Writes into the canvas's log, so deliveries to sprites and to the canvas appear in one common
// order. It keeps a plain reference, so the canvas must outlive its use.
class NotedSprite : public sprite::Sprite {
public:
    explicit NotedSprite(NotedCanvas& canvas) : canvas_(canvas) {}
    void handleAction(lang::Object* sender, const lang::String& action) override {
        canvas_.log.push_back({canvas_.frameNumber, "sprite", action.c_str(), sender});
    }

private:
    NotedCanvas& canvas_;
};

// Built anew for each test, so every test starts at frame 0 with an empty log. A one-shot of count
// n set before frame f fires in frame f + n - 1: count 3 set at the start fires in frame 2.
class Notifications : public ::testing::Test {
protected:
    Ref<NotedCanvas> canvas = Ref<NotedCanvas>::adopt(new NotedCanvas);
    // The argument arrives as the sender in handleAction. Without a target the canvas itself gets
    // the delivery.
    void notify(int count, const char* action, int flags, lang::Object* argument = nullptr,
                sprite::SpriteBase* target = nullptr) {
        canvas->setNotify(count, lang::String(action), flags, argument, target);
    }
};

TEST_F(Notifications, AOneShotFiresInTheCountedStepOnce) {
    canvas->stepTo(2);
    Ref<lang::String> argument = Ref<lang::String>::adopt(new lang::String("arg"));
    notify(10, "showareaunlockpopup", 0, argument.get());
    canvas->stepTo(40);
    // Steps 3 to 12 are the ten after the call; the tenth fires.
    EXPECT_EQ(canvas->log, (std::vector<Delivery>{{12, "canvas", "showareaunlockpopup", argument.get()}}));
}

TEST_F(Notifications, SecondsBecomeFramesOfTheInterval) {
    canvas->frameInterval = 36;
    notify(2, "showareaunlockpopup", GameCanvas2::NOTIFY_IN_SECONDS);
    canvas->stepTo(100);
    // The division rounds down, and the 55 steps include frame 0, so the last of them is frame 54.
    EXPECT_EQ(canvas->framesOf("showareaunlockpopup"), std::vector<int>{54}) << "2000 / 36 = 55 steps";
}

TEST_F(Notifications, ARepeatingOneFiresOnMultiplesUntilRemovedWithoutRegardToCase) {
    NotedSprite* s = new NotedSprite(*canvas);
    // A repeat goes by the frame number and not by the time of the call: count 5 fires at 0, 5, 10
    // and 15, and thus already in the very first step.
    notify(5, "explodeblock", GameCanvas2::NOTIFY_REPEAT, nullptr, s);
    s->release();  // the notification holds it
    canvas->stepTo(16);
    notify(0, "EXPLODEBLOCK", GameCanvas2::NOTIFY_REMOVE);
    canvas->stepTo(40);
    EXPECT_EQ(canvas->log, (std::vector<Delivery>{{0, "sprite", "explodeblock", nullptr},
                                                  {5, "sprite", "explodeblock", nullptr},
                                                  {10, "sprite", "explodeblock", nullptr},
                                                  {15, "sprite", "explodeblock", nullptr}}));
}

TEST_F(Notifications, ARepeatingCountOfZeroNeverFires) {
    // Zero has no multiples to fire on, and zero seconds must end up the same way, not as a
    // delivery in every frame.
    notify(0, "never", GameCanvas2::NOTIFY_REPEAT);
    notify(0, "noneither", GameCanvas2::NOTIFY_REPEAT | GameCanvas2::NOTIFY_IN_SECONDS);
    canvas->stepTo(20);
    EXPECT_TRUE(canvas->log.empty());
}

TEST_F(Notifications, SameActionTwiceAddsTwoReplaceRestartsTheFirst) {
    notify(3, "twice", 0);
    notify(5, "twice", 0);
    notify(3, "once", 0);
    canvas->stepTo(1);
    // Two of the first count of 3 are used up by now. The replacement starts over with 4, covering
    // frames 2 to 5, so nothing fires in frame 2.
    notify(4, "ONCE", GameCanvas2::NOTIFY_REPLACE);
    canvas->stepTo(20);
    EXPECT_EQ(canvas->framesOf("twice"), (std::vector<int>{2, 4}));
    EXPECT_TRUE(canvas->framesOf("once").empty());
    EXPECT_EQ(canvas->framesOf("ONCE"), std::vector<int>{5}) << "restarted, with the new text";
}

TEST_F(Notifications, MatchingObjectsNeedsTheSameArgumentAndTarget) {
    Ref<lang::String> mine = Ref<lang::String>::adopt(new lang::String("mine"));
    // Same characters but another object, which tells a comparison by address from one by content.
    Ref<lang::String> other = Ref<lang::String>::adopt(new lang::String("mine"));
    notify(3, "popup", 0, mine.get());
    notify(0, "popup", GameCanvas2::NOTIFY_REMOVE | GameCanvas2::NOTIFY_MATCH_OBJECTS, other.get());
    canvas->stepTo(5);
    ASSERT_EQ(canvas->framesOf("popup"), std::vector<int>{2}) << "an equal but other argument matches nothing";
    notify(3, "popup", 0, mine.get());
    // Set after frame 5, this one would have fired in frame 8. Removing it with its own argument
    // leaves the earlier delivery as the only one.
    notify(0, "popup", GameCanvas2::NOTIFY_REMOVE | GameCanvas2::NOTIFY_MATCH_OBJECTS, mine.get());
    canvas->stepTo(20);
    EXPECT_EQ(canvas->framesOf("popup"), std::vector<int>{2});
}

TEST_F(Notifications, PausedNotificationsKeepTheirCount) {
    notify(5, "later", 0);
    canvas->stepTo(1);  // two of five
    // Frames 2 to 30 pass without counting. The three steps still owed are 31, 32 and 33.
    canvas->pauseNotifications(true);
    canvas->stepTo(30);
    canvas->pauseNotifications(false);
    canvas->stepTo(60);
    EXPECT_EQ(canvas->framesOf("later"), std::vector<int>{33});
}

TEST_F(Notifications, DueTogetherTheLastAddedFiresFirst) {
    notify(2, "first", 0);
    notify(2, "second", 0);
    canvas->stepTo(3);
    // Stops the test here if a delivery is absent, since the next lines index the log.
    ASSERT_EQ(canvas->log.size(), 2u);
    EXPECT_EQ(canvas->log[0].action, "second");
    EXPECT_EQ(canvas->log[1].action, "first");
}

TEST_F(Notifications, AHandlerThatRemovesAnotherEntryRemovesThatOneOnly) {
    // Due in the same step: "c" fires first and takes "a" out; "b" still fires, "a" does not.
    notify(2, "a", 0);
    notify(2, "b", 0);
    notify(2, "c", 0);
    notify(9, "keep", 0);
    // Runs inside the delivery of "c", while the canvas is still going through its entries. "a"
    // was added first, so removing it may move the entries behind it; none of those may be skipped
    // or fired twice. The hook captures by reference, so the canvas must not be stepped after the
    // test body ends.
    canvas->hook = [&](const lang::String& action) {
        if (action.equals("c")) notify(0, "a", GameCanvas2::NOTIFY_REMOVE);
    };
    canvas->stepTo(20);
    EXPECT_EQ(canvas->framesOf("c"), std::vector<int>{1});
    EXPECT_EQ(canvas->framesOf("b"), std::vector<int>{1});
    EXPECT_TRUE(canvas->framesOf("a").empty());
    EXPECT_EQ(canvas->framesOf("keep"), std::vector<int>{8}) << "the entries around it are untouched";
}

TEST_F(Notifications, AHandlerThatAddsEntriesLeavesThemToLaterSteps) {
    notify(1, "tick", 0);
    int rearmed = 0;
    canvas->hook = [&](const lang::String& action) {
        // A count of 1 set during frame 0 fires in frame 1 and not again in frame 0; otherwise all
        // four deliveries would fall into one step. The counter stops the chain after the fourth.
        if (action.equals("tick") && ++rearmed < 4) notify(1, "tick", 0);
    };
    canvas->stepTo(10);
    EXPECT_EQ(canvas->framesOf("tick"), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Notifications, AOneShotThatSetsItselfAgainFiresAgain) {
    notify(2, "again", 0);
    int rounds = 0;
    canvas->hook = [&](const lang::String& action) {
        // Set during frame 1, a count of 3 covers frames 2 to 4, and from there 5 to 7. The third
        // delivery sets nothing, so the chain ends.
        if (action.equals("again") && ++rounds < 3) notify(3, "again", GameCanvas2::NOTIFY_REPLACE);
    };
    canvas->stepTo(30);
    EXPECT_EQ(canvas->framesOf("again"), (std::vector<int>{1, 4, 7}));
}

TEST_F(Notifications, ATargetReplacedByItsOwnHandlerStaysAliveForTheCall) {
    // The sprite's only holder is its notification, which its handler replaces.
    class Replacer : public sprite::Sprite {
    public:
        explicit Replacer(GameCanvas2& canvas) : canvas_(canvas) {}
        void handleAction(lang::Object*, const lang::String& action) override {
            // The new notification has no target, so the entry lets go of the sprite while this
            // method is still running. The canvas has to hold the sprite until the call returns,
            // or the next line would write into freed memory.
            canvas_.setNotify(5, action, GameCanvas2::NOTIFY_REPLACE, nullptr, nullptr);
            setPosition(3, 4);  // still alive
        }

    private:
        GameCanvas2& canvas_;
    };
    Replacer* r = new Replacer(*canvas);
    notify(1, "swap", GameCanvas2::NOTIFY_REPEAT, nullptr, r);
    // Given up only after the notification has taken its own hold, which is now the last one.
    r->release();
    // Runs frame 0 alone, in which the swap happens. The replacement counts 5 from there and does
    // not repeat, so the canvas gets it once, in frame 5.
    canvas->stepTo(0);
    canvas->stepTo(10);
    EXPECT_EQ(canvas->framesOf("swap"), std::vector<int>{5}) << "the canvas got the replaced notification";
}

}  // namespace
