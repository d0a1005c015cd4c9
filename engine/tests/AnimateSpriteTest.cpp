/*
 * Steps an animated sprite tick by tick and checks the frame, position and opacity it shows, the
 * area it marks as changed and the moment its receiver learns that an animation has ended. Many
 * tests start from strip(), a settled sprite of four frames, and drive it with a Stepper, while a
 * NoticeLog collects the notices. The table test compares whole sequences, so a change in rounding
 * or in the tick of a notice shows up there first. Later tests release the sprite or its receiver
 * around a notice, where the order in which references are taken and dropped decides the outcome.
 */
#include "engine/AnimateSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "engine/tests/SpriteFixtures.h"

using fixtures::drawn;
using fixtures::NoticeLog;
using fixtures::picture;
using fixtures::Record;
using fixtures::solid;
using fixtures::Stepper;
using lang::Ref;
using sprite::AnimateSprite;
using util::RectangleNM;

namespace {

// Four frames of 1 x 1 in a row, settled at 0, 0.
Ref<AnimateSprite> strip() {
    // The strip holds one reference to the new sprite. The single step uses up the marking that a
    // fresh sprite causes, so what a test sees afterwards comes from its own calls.
    Ref<AnimateSprite> s = Ref<AnimateSprite>::adopt(new AnimateSprite(picture({"RGBW"}).get(), 4, 1));
    Stepper(*s).step();
    return s;
}

// One row of the table test: setUp runs once on a fresh strip, then the sprite is stepped once for
// each entry of perTick and observe is read after each step. The length of perTick therefore also
// sets how long the case runs, and trailing repeats such as 10, 10 prove that nothing moves after
// the end. The entries of noticeTicks count from 1.
struct TickCase {
    const char* name;
    std::function<void(AnimateSprite&, NoticeLog&)> setUp;
    std::function<int(AnimateSprite&)> observe;
    std::vector<int> perTick;
    std::vector<int> noticeTicks;
    // The canvas frame number of the first tick.
    int firstFrame = 1;
    // Called before every tick with its number (1 is the first), when set.
    std::function<void(AnimateSprite&, int)> beforeTick = nullptr;
};

int frameOf(AnimateSprite& s) { return s.getFrame(); }
int xOf(AnimateSprite& s) { return s.getX(); }
int alphaOf(AnimateSprite& s) { return s.getAlpha(); }

}  // namespace

TEST(AnimateSprite, TickByTickSequencesAndTheirEndNotices) {
    // Handed to the sprites by address, so it must outlive them. Each sprite of the table is
    // released at the end of its loop pass, before this string goes.
    lang::String done("done");
    const std::vector<TickCase> cases = {
        {"move in three steps",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             // Each tick covers the remaining distance divided by the remaining steps, cut to a
             // whole number: 10 / 3 = 3, then 7 / 2 = 3, then 4 / 1 = 4, which gives 3, 6, 10. The
             // last step takes whatever is left, so rounding cannot miss the target.
             s.setDestination(10, 0, 3);
         },
         xOf, {3, 6, 10, 10, 10}, {3}},
        {"move in one step",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             s.setDestination(7, 0, 1);
         },
         xOf, {7, 7}, {1}},
        {"timer of no steps",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             // The sprite is already at 0, 0 and has no steps to take, yet the notice still comes,
             // and it comes on the first tick rather than inside this call.
             s.setDestination(0, 0, 0);
         },
         xOf, {0, 0, 0}, {1}},
        {"n-frame timer on the spot",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             // A destination equal to the present position works as a plain timer: nothing moves
             // and the notice comes on the fourth tick.
             s.setDestination(0, 0, 4);
         },
         xOf, {0, 0, 0, 0, 0}, {4}},
        {"fade out in ten steps",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             // The fade divides as a move does, starting from an opacity of 128: 128 / 10 = 12
             // gives 116, 116 / 9 = 12 gives 104, 104 / 8 = 13 gives 91, and so on down to 0 on
             // tick 10.
             s.setAlphaDestination(0, 10);
         },
         alphaOf, {116, 104, 91, 78, 65, 52, 39, 26, 13, 0, 0}, {10}},
        {"fade retargeted with the steps left",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             s.setAlphaDestination(0, 10);
         },
         alphaOf, {116, 104, 91, 88, 84, 80, 76, 72, 68, 64, 64}, {10}, 1,
         [](AnimateSprite& s, int tick) {
             // A step count of -1 keeps the steps that are left. After three ticks the opacity is
             // 91 with seven steps to go, so the new target gives 27 / 7 = 3, hence 88, then steps
             // of 4 down to 64, still on tick 10.
             if (tick == 4) s.setAlphaDestination(64, -1);
         }},
        {"fade of no steps takes one",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             s.setAlphaDestination(40, 0);
         },
         alphaOf, {40, 40}, {1}},
        {"frame run to the end",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             s.setFrame(0);
             // The last frame appears on tick 3, but the notice comes on tick 4, when the run
             // tries to go beyond it. The last frame is thus shown for its full time before the
             // receiver hears of the end.
             s.setFrameStep(1, false);
         },
         frameOf, {1, 2, 3, 3, 3}, {4}},
        {"frame run backwards",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setFrame(3);
             s.setNotify(&log, &done);
             // From frame 3 the first step reaches 1. The next would reach -1, so the run stops
             // where it is instead of moving on to frame 0, and the notice goes out on that tick.
             s.setFrameStep(-2, false);
         },
         frameOf, {1, 1, 1}, {2}},
        {"ping-pong",
         [](AnimateSprite& s, NoticeLog&) {
             // The tick that turns the direction keeps the frame, so each end frame is shown
             // twice: 3, 3 and 0, 0. The run goes on although the loop flag is false, and it gives
             // no notice.
             s.setPingPong(true);
             s.setFrameStep(1, false);
         },
         frameOf, {1, 2, 3, 3, 2, 1, 0, 0, 1, 2}, {}},
        {"loop with a period of three",
         [](AnimateSprite& s, NoticeLog&) {
             s.setFrameRate(3, 0);
             s.setFrameStep(1, true);
         },
         frameOf, {1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0}, {}, 0},
        {"loop over a range",
         [](AnimateSprite& s, NoticeLog&) {
             s.setFrame(1);
             s.setLoopRange(1, 2);
             s.setFrameStep(1, true);
         },
         frameOf, {2, 1, 2, 1}, {}},
        {"backward loop with a step longer than the range",
         [](AnimateSprite& s, NoticeLog&) {
             s.setLoopRange(0, 2);
             // The step is longer than the range of three frames, so the wrap has to work as a
             // remainder: 0 - 4 = -4 becomes 2, 2 - 4 = -2 becomes 1, and 1 - 4 = -3 becomes 0.
             s.setFrameStep(-4, true);
         },
         frameOf, {2, 1, 0, 2}, {}},
        {"delay of two ticks",
         [](AnimateSprite& s, NoticeLog&) {
             s.setFrameStep(1, true);
             s.setAnimationDelay(2);
         },
         frameOf, {0, 0, 1, 2, 3, 0}, {}},
        {"delayed move notifies late",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             s.setDestination(4, 0, 2);
             // The delay holds back the move as a whole: one idle tick and two moving ones put the
             // notice on tick 3.
             s.setAnimationDelay(1);
         },
         xOf, {0, 2, 4, 4}, {3}},
        {"pause keeps the phase",
         [](AnimateSprite& s, NoticeLog&) {
             s.setFrameRate(3, 0);
             s.setFrameStep(1, true);
         },
         frameOf, {1, 1, 1, 1, 1, 2, 2, 2, 3}, {}, 0,
         [](AnimateSprite& s, int tick) {
             // Without the pause the frame would change on ticks 4 and 7. Ticks 3 and 4 are spent
             // paused, so the changes move by two, to ticks 6 and 9, and the time already spent on
             // the frame is kept.
             if (tick == 3) s.setPaused(true);
             if (tick == 5) s.setPaused(false);
         }},
        {"move and frame run end together",
         [&](AnimateSprite& s, NoticeLog& log) {
             s.setNotify(&log, &done);
             s.setFrameStep(1, false);
             // Alone, the frame run would give its notice on tick 4. The move lasts until tick 5,
             // so one notice goes out then, for both.
             s.setDestination(2, 0, 5);
         },
         frameOf, {1, 2, 3, 3, 3, 3}, {5}},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<AnimateSprite> s = strip();
        NoticeLog log;
        c.setUp(*s, log);
        Stepper step(*s);
        step.frame = c.firstFrame;
        std::vector<int> seen;
        for (size_t i = 0; i < c.perTick.size(); ++i) {
            // Set before the step, because notices are sent during it and are recorded under this
            // number.
            log.tick = static_cast<int>(i) + 1;
            if (c.beforeTick) c.beforeTick(*s, log.tick);
            step.step();
            seen.push_back(c.observe(*s));
        }
        EXPECT_EQ(seen, c.perTick);
        EXPECT_EQ(log.ticks(), c.noticeTicks);
        for (const NoticeLog::Notice& n : log.notices) {
            EXPECT_EQ(n.sender, s.get());
            EXPECT_EQ(n.text, "done");
        }
    }
}

TEST(AnimateSprite, TheNoticeComesAfterTheLastAreaIsHandedOver) {
    Ref<AnimateSprite> s = strip();
    struct Check : window::Receiver {
        bool action(window::Event*) override {
            // The move from x 0 to x 2 of a sprite one pixel wide changes columns 0 to 2, hence a
            // rectangle 3 wide. The receiver looks at it from inside the notice, so it must be
            // complete by then.
            handedOver = step->changed == RectangleNM(0, 0, 3, 1);
            return true;
        }
        Stepper* step = nullptr;
        bool handedOver = false;
    } check;
    Stepper step(*s);
    check.step = &step;
    s->setNotify(&check, nullptr);
    s->setDestination(2, 0, 1);
    step.step();
    EXPECT_TRUE(check.handedOver);
}

TEST(AnimateSprite, AtRestItMarksNothing) {
    Ref<AnimateSprite> s = strip();
    s->setColorBalance(50, 128, 128, 128);
    Stepper step(*s);
    EXPECT_TRUE(step.step()) << "the new opacity is marked";
    EXPECT_FALSE(step.step()) << "and kept: the opacity is the fade's target";
    EXPECT_EQ(s->getAlpha(), 50);

    // This changes the opacity behind the sprite's back: its fade target stays at 50, so each tick
    // finds a difference and marks the sprite again.
    s->getFancy()->setColorBalance(70, 128, 128, 128);
    EXPECT_TRUE(step.step());
    EXPECT_TRUE(step.step()) << "an opacity set around the sprite is marked on every tick";
}

TEST(AnimateSprite, RecordsCutTheGridAndPickTheStartFrame) {
    Ref<window::Image> art = solid(40, 10, 0xFFFF0000u);
    struct Case {
        const char* name;
        std::vector<int> numbers;
        int frames, width, height, frame;
        bool visible;
    };
    // The third and fourth numbers are the columns and rows, the fifth the start frame. The 40 x
    // 10 picture in 4 x 2 cells gives 8 frames of 10 x 5, and start frame 9 is cut to 7. A start
    // of -1 hides the sprite, while -5 merely becomes frame 0. Columns or rows below 1 count as 1,
    // so -3 x 2 gives 2 frames of 40 x 5.
    const Case cases[] = {
        {"grid and start frame", {1, 2, 4, 2, 9}, 8, 10, 5, 7, true},
        {"start hidden", {1, 2, 4, 2, -1}, 8, 10, 5, 0, false},
        {"negative start frame", {1, 2, 4, 2, -5}, 8, 10, 5, 0, true},
        {"zero grid", {1, 2, 0, 0}, 1, 40, 10, 0, true},
        {"negative grid", {1, 2, -3, 2}, 2, 40, 5, 0, true},
        {"position only", {1, 2}, 1, 40, 10, 0, true},
        {"no numbers", {}, 1, 40, 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record record({art.get()}, {});
        record.ints.setSize(static_cast<int>(c.numbers.size()));
        for (size_t i = 0; i < c.numbers.size(); ++i) record.ints[static_cast<int>(i)] = c.numbers[i];
        Ref<AnimateSprite> s = Ref<AnimateSprite>::adopt(new AnimateSprite);
        EXPECT_TRUE(s->init(record.images, record.ints));
        EXPECT_EQ(s->getNumFrames(), c.frames);
        EXPECT_EQ(s->getWidth(), c.width);
        EXPECT_EQ(s->getHeight(), c.height);
        EXPECT_EQ(s->getFrame(), c.frame);
        EXPECT_EQ(s->visible(), c.visible);
        EXPECT_FALSE(s->Animating());
    }
}

TEST(AnimateSprite, RecordWithARateCyclesWithoutANotice) {
    Ref<window::Image> art = solid(40, 10, 0xFFFF0000u);
    // The 3 after the start frame holds each frame for three ticks, and the record alone starts
    // the cycle without a call to setFrameStep. Twelve ticks go past the wrap to frame 0, so the
    // empty log shows that wrapping is not an end.
    Record record({art.get()}, {0, 0, 4, 1, 0, 3, 0, 1});
    Ref<AnimateSprite> s = Ref<AnimateSprite>::adopt(new AnimateSprite);
    s->init(record.images, record.ints);
    NoticeLog log;
    s->setNotify(&log, nullptr);
    Stepper step(*s);
    std::vector<int> frames;
    for (int i = 0; i < 12; ++i) {
        step.step();
        frames.push_back(s->getFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0}));
    EXPECT_TRUE(log.notices.empty());
}

TEST(AnimateSprite, FramesStayWithinTheGrid) {
    Ref<AnimateSprite> s = strip();
    s->setFrame(9);
    EXPECT_EQ(s->getFrame(), 3);
    s->setFrame(-2);
    EXPECT_EQ(s->getFrame(), 0);
    struct Run {
        int first, last, step;
        bool loop, pingPong;
    };
    // Reversed ranges, ranges partly or wholly beyond the four frames, and steps far longer than
    // the range. One sprite serves for them all, so each run starts from whatever frame the one
    // before left.
    for (const Run r : {Run{3, 1, 1, true, false}, Run{3, 1, -1, true, false}, Run{2, 9, 5, false, true},
                        Run{7, 8, 1, true, false}, Run{0, 3, 1000001, true, false}, Run{1, 1, -7, false, false}}) {
        SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last) + " by " + std::to_string(r.step));
        s->setPingPong(r.pingPong);
        s->setLoopRange(r.first, r.last);
        s->setFrameStep(r.step, r.loop);
        Stepper step(*s);
        for (int i = 0; i < 20; ++i) {
            step.step();
            ASSERT_GE(s->getFrame(), 0);
            ASSERT_LE(s->getFrame(), 3);
        }
    }
}

TEST(AnimateSprite, DrawsAndHitsOnlyTheCurrentCell) {
    Ref<AnimateSprite> s = Ref<AnimateSprite>::adopt(new AnimateSprite(picture({"RG..",
                                                                                 "RG.1",
                                                                                 "BBWW",
                                                                                 "B.WW"})
                                                                            .get(),
                                                                        2, 2));
    // Hits and drawing use canvas coordinates: with the sprite at x 1, the point 2, 1 is the pixel
    // 1, 1 of the current cell.
    s->setPosition(1, 0);
    Ref<window::Image> background = solid(4, 3, 0xFF000000u);
    EXPECT_EQ(drawn(*s, *background), (std::vector<std::string>{"KRGK", "KRGK", "KKKK"}));
    s->setFrame(1);
    EXPECT_FALSE(s->hittestImage(1, 0));
    EXPECT_TRUE(s->hittestImage(2, 1));
    s->setFrame(2);
    EXPECT_EQ(drawn(*s, *background), (std::vector<std::string>{"KBBK", "KBKK", "KKKK"}));
    EXPECT_TRUE(s->hittestImage(1, 1));
    EXPECT_FALSE(s->hittestImage(2, 1));
    EXPECT_FALSE(s->hittestImage(3, 0)) << "beyond the cell, though inside the image";
    RectangleNM clip(0, 0, 2, 1);
    s->setClip(&clip);
    EXPECT_EQ(drawn(*s, *background), (std::vector<std::string>{"KBKK", "KKKK", "KKKK"}));
}

TEST(AnimateSprite, CopyKeepsTheAnimationButNotPingPongOrFades) {
    NoticeLog log;
    lang::String done("done");
    Ref<AnimateSprite> s = strip();
    s->setNotify(&log, &done);
    s->setPingPong(true);
    s->setFrameStep(1, true);
    s->setFrame(2);
    s->setDestination(8, 0, 4);
    Ref<AnimateSprite> c = Ref<AnimateSprite>::adopt(static_cast<AnimateSprite*>(s->copy()));
    EXPECT_STREQ(c->classname(), "AnimateSprite");
    EXPECT_EQ(c->getFrame(), 2);
    EXPECT_EQ(c->getNumFrames(), 4);
    EXPECT_EQ(c->getDestinationX(), 8);
    EXPECT_EQ(c->getSteps(), 4);
    // One reference is the string's own, one the original's and one the copy's, so a copy shares
    // the notify object and holds it in its own right.
    EXPECT_EQ(done.refCount(), 3);
    Stepper step(*c);
    // Starting at frame 2, ping-pong would give 3, 3, 2, 1 and end on 1, so the final frame tells
    // the two apart. The move ends on the fourth step, and the endless loop does not hold its
    // notice back.
    for (int i = 0; i < 4; ++i) step.step();
    EXPECT_EQ(c->getFrame(), 2) << "without ping-pong the loop wraps: 3, 0, 1, 2";
    EXPECT_EQ(log.notices.size(), 1u);
    EXPECT_EQ(log.notices[0].sender, c.get());
}

TEST(AnimateSprite, ANoticeForAReceiverThatWentAwayIsDropped) {
    struct Listener : sprite::AnimateSprite {
        bool action(window::Event*) override {
            ++*count;
            return true;
        }
        int* count = nullptr;
    };
    int count = 0;
    Ref<AnimateSprite> s = strip();
    {
        Ref<Listener> listener = Ref<Listener>::adopt(new Listener);
        listener->count = &count;
        s->setNotify(listener.get(), nullptr);
        s->setDestination(1, 0, 2);
    }
    // Copied after the listener is gone, so the twin must not bring the old receiver pointer back
    // to life. Two ticks then finish the two-step move of each sprite.
    Ref<AnimateSprite> twin = Ref<AnimateSprite>::adopt(static_cast<AnimateSprite*>(s->copy()));
    Stepper(*s).step();
    Stepper(*s).step();
    Stepper(*twin).step();
    Stepper(*twin).step();
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(s->Animating());

    NoticeLog log;
    s->setNotify(&log, nullptr);
    s->setDestination(0, 0, 1);
    // The call names just the receiver, not the sprites that point to it, so a receiver can take
    // itself out without knowing who would notify it.
    AnimateSprite::forgetReceiver(&log);
    Stepper(*s).step();
    EXPECT_TRUE(log.notices.empty());
}

TEST(AnimateSprite, TheNoticeKeepsTheSpriteAliveForItsReceiver) {
    // The receiver drops the last other reference to the sprite while handling its notice.
    struct Owner : window::Receiver {
        bool action(window::Event* e) override {
            lang::releaseAndClear(held);
            alive = e->target->typeof("AnimateSprite");
            return true;
        }
        AnimateSprite* held = nullptr;
        bool alive = false;
    } owner;
    owner.held = new AnimateSprite(picture({"RG"}).get(), 2, 1);
    owner.held->setNotify(&owner, nullptr);
    owner.held->setDestination(0, 0, 1);
    // The receiver clears held during the call, so the call goes through a second pointer. That
    // pointer holds no reference and must not be used once nextFrame has returned.
    AnimateSprite* s = owner.held;
    util::RectangleNM changed;
    util::Region region;
    s->nextFrame(1, changed, region);
    EXPECT_TRUE(owner.alive);
    EXPECT_EQ(owner.held, nullptr);
}

TEST(AnimateSprite, TheNoticeKeepsItsReceiverAliveThroughTheCall) {
    // The receiver's owner lets go of it after the sprite has found it and before the call: here the
    // notify object's addRef, made in between, stands in for another thread doing so.
    struct Listener : AnimateSprite {
        ~Listener() override { *log += "gone "; }
        bool action(window::Event*) override {
            *log += "called ";
            return true;
        }
        std::string* log = nullptr;
    };
    struct DropsTheListener : lang::Object {
        void addRef() override {
            lang::releaseAndClear(listener);
            Object::addRef();
        }
        Listener* listener = nullptr;
    };
    std::string log;
    auto* listener = new Listener;
    listener->log = &log;
    Ref<AnimateSprite> s = strip();
    Ref<DropsTheListener> dropper = Ref<DropsTheListener>::adopt(new DropsTheListener);
    s->setNotify(listener, dropper.get());
    // Set after setNotify, which takes its own reference to the dropper: with the listener already
    // in place, that addRef would release it before the tick under test.
    dropper->listener = listener;
    s->setDestination(1, 0, 1);
    Stepper(*s).step();
    // The order is the point: the sprite takes a reference to its receiver before it touches the
    // notify object and drops it after the call. Otherwise the listener would be destroyed first.
    EXPECT_EQ(log, "called gone ");

    // A receiver whose last reference is gone is being destroyed: it gets no notice.
    struct DyingListener : AnimateSprite {
        // This body runs before the destructor of the AnimateSprite base, so nothing that the base
        // does on destruction has happened yet when the sender's tick comes due.
        ~DyingListener() override { sender->nextFrame(1, changed, region); }
        bool action(window::Event*) override {
            ++*calls;
            return true;
        }
        AnimateSprite* sender = nullptr;
        int* calls = nullptr;
        util::RectangleNM changed;
        util::Region region;
    };
    int calls = 0;
    auto* dying = new DyingListener;
    dying->sender = s.get();
    dying->calls = &calls;
    s->setNotify(dying, nullptr);
    s->setDestination(2, 0, 1);
    dying->release();
    EXPECT_EQ(calls, 0);
}

TEST(AnimateSprite, IsMadeByName) {
    lang::Class* c = lang::Class::forName("AnimateSprite");
    ASSERT_NE(c, nullptr);
    // newInstance hands its reference to the caller. typeof also answers for the base class, while
    // classname gives the exact class.
    Ref<lang::Object> o = Ref<lang::Object>::adopt(c->newInstance());
    EXPECT_TRUE(o->typeof("AnimateSprite"));
    EXPECT_TRUE(o->typeof("Sprite"));
    EXPECT_STREQ(o->classname(), "AnimateSprite");
}
