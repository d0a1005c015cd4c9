// The canvas's input queue and threads, its sounds, the dirty area that changed() marks and the data
// readers.

#include "engine/GameCanvas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/StreamTokenizer.h"
#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/GameCanvas2.h"
#include "engine/InputThread.h"
#include "engine/tests/CanvasFixtures.h"
#include "engine/tests/SpriteFixtures.h"

namespace {

using fixtures::inputEvent;
using lang::Ref;
using window::Event;

// Writes down every event the input thread hands to processEvent, and on which thread.
class QueueCanvas : public sprite::GameCanvas2 {
public:
    // Runs with currentEvent_ null on a pass that has no event, so calls_ counts passes while ids_
    // counts events. The mutex is needed because the input thread writes here while the test
    // thread polls the accessors below.
    bool processEvent() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++calls_;
        if (currentEvent_) {
            ids_.push_back(currentEvent_->id);
            // Sticky: once one event has arrived on the main thread the flag stays true, whatever
            // thread the later ones use.
            onMainThread_ = onMainThread_ || platform::IsMainThread();
        }
        return true;
    }
    // Answers a copy made under the lock, so a test can compare it while the input thread may
    // still be appending.
    std::vector<int> ids() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ids_;
    }
    int calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    bool sawMainThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        return onMainThread_;
    }

private:
    std::mutex mutex_;
    std::vector<int> ids_;
    int calls_ = 0;
    bool onMainThread_ = false;
};

// Offers one event of each kind to the component handlers; answers which took it.
std::vector<bool> offerInput(sprite::GameCanvas2& canvas, int key) {
    // The elements of a braced list are evaluated from left to right, so a running canvas gets the
    // events in exactly this order. Reordering the lines changes what the arrival order test must
    // expect.
    return {canvas.mouseDown(inputEvent(Event::MOUSE_DOWN).get(), 0, 0),
            canvas.mouseMove(inputEvent(Event::MOUSE_MOVE).get(), 0, 0),
            canvas.mouseDrag(inputEvent(Event::MOUSE_DRAG).get(), 0, 0),
            canvas.mouseUp(inputEvent(Event::MOUSE_UP).get(), 0, 0),
            canvas.keyDown(inputEvent(Event::KEY_DOWN, 0, 0, key).get(), key),
            canvas.keyUp(inputEvent(Event::KEY_UP, 0, 0, key).get(), key)};
}

TEST(CanvasInput, BeforeStartInputIsRefusedAndNeverQueued) {
    Ref<QueueCanvas> canvas = Ref<QueueCanvas>::adopt(new QueueCanvas);
    EXPECT_EQ(offerInput(*canvas, 'a'), std::vector<bool>(6, false)) << "keys climb to the frame";
    // A direct setEvent before the start has to be refused as well. Were this press or one of the
    // six events above kept, it would be ahead of the MOUSE_UP in the queue and show up in the
    // ids.
    canvas->setEvent(inputEvent(Event::MOUSE_DOWN).get());
    canvas->start();
    canvas->mouseUp(inputEvent(Event::MOUSE_UP).get(), 0, 0);
    // Processing happens on another thread, so the test polls until something has been written
    // down, and stops the canvas before it compares.
    ASSERT_TRUE(fixtures::eventually([&] { return !canvas->ids().empty(); }));
    canvas->stop();
    EXPECT_EQ(canvas->ids(), std::vector<int>{Event::MOUSE_UP});
}

TEST(CanvasInput, EventsReachProcessEventInArrivalOrderOnTheInputThread) {
    Ref<QueueCanvas> canvas = Ref<QueueCanvas>::adopt(new QueueCanvas);
    canvas->start();
    EXPECT_EQ(offerInput(*canvas, 'a'), std::vector<bool>(6, true));
    const std::vector<int> expected = {Event::MOUSE_DOWN, Event::MOUSE_MOVE, Event::MOUSE_DRAG,
                                       Event::MOUSE_UP,   Event::KEY_DOWN,   Event::KEY_UP};
    // Waits for the count alone; the order is compared after the stop, when no further event can
    // be added.
    ASSERT_TRUE(fixtures::eventually([&] { return canvas->ids().size() == expected.size(); }));
    canvas->stop();
    EXPECT_EQ(canvas->ids(), expected);
    EXPECT_FALSE(canvas->sawMainThread());
}

TEST(CanvasInput, EscapeIsNeverQueued) {
    Ref<QueueCanvas> canvas = Ref<QueueCanvas>::adopt(new QueueCanvas);
    canvas->start();
    // 27 is the Escape key. The 'b' that follows is a marker: events are processed in arrival
    // order, so once it has been written down, an Escape queued before it would be in the list
    // too. An Escape press would also read KEY_DOWN, so it is the length of the list that tells.
    EXPECT_FALSE(canvas->keyDown(inputEvent(Event::KEY_DOWN, 0, 0, 27).get(), 27));
    EXPECT_FALSE(canvas->keyUp(inputEvent(Event::KEY_UP, 0, 0, 27).get(), 27));
    EXPECT_TRUE(canvas->keyDown(inputEvent(Event::KEY_DOWN, 0, 0, 'b').get(), 'b'));
    ASSERT_TRUE(fixtures::eventually([&] { return !canvas->ids().empty(); }));
    canvas->stop();
    EXPECT_EQ(canvas->ids(), std::vector<int>{Event::KEY_DOWN});
}

TEST(CanvasInput, AfterStopInputIsTakenAndDropped) {
    Ref<QueueCanvas> canvas = Ref<QueueCanvas>::adopt(new QueueCanvas);
    canvas->start();
    canvas->stop();
    // The answers are the reverse of those before the first start: there the handlers refuse with
    // false, here they answer true although nothing is queued.
    EXPECT_EQ(offerInput(*canvas, 'a'), std::vector<bool>(6, true)) << "swallowed, not climbing to the frame";
    // A null event while stopped must not upset the restart on the next line.
    canvas->setEvent(nullptr);
    canvas->start();
    canvas->keyDown(inputEvent(Event::KEY_DOWN, 0, 0, 'z').get(), 'z');
    ASSERT_TRUE(fixtures::eventually([&] { return !canvas->ids().empty(); }));
    canvas->stop();
    EXPECT_EQ(canvas->ids(), std::vector<int>{Event::KEY_DOWN}) << "nothing queued while stopped survives";
}

TEST(CanvasThreads, StopWakesTheWaitingInputThread) {
    Ref<QueueCanvas> canvas = Ref<QueueCanvas>::adopt(new QueueCanvas);
    canvas->start();
    // The thread's first pass, without an event, is followed by its wait on the queue.
    ASSERT_TRUE(fixtures::eventually([&] { return canvas->calls() >= 1; }));
    // calls_ goes up inside processEvent, a little before the thread reaches its wait. The pause
    // gives it time to get there, so that the stop really meets a waiting thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto before = std::chrono::steady_clock::now();
    canvas->stop();
    const auto waited = std::chrono::steady_clock::now() - before;
    // A thread left to its time-out would return after roughly kWakeUpMs less the 20 ms slept
    // above. Half of kWakeUpMs tells that apart from a prompt wake-up as long as the constant is
    // well above 40.
    EXPECT_LT(waited, std::chrono::milliseconds(sprite::InputThread::kWakeUpMs / 2))
        << "the stop woke the wait instead of waiting for its time-out";
}

// Marks an area in every tick, so that every tick asks the main thread for a repaint.
class BusyCanvas : public sprite::GameCanvas2 {
public:
    void nextFrame() override {
        util::RectangleNM r(0, 0, 10, 10);
        // Marked ahead of the base call, so the area is already dirty when the base tick runs.
        changed(&r);
        GameCanvas2::nextFrame();
    }
    void safeUpdate() override {
        ++repaints;
        GameCanvas2::safeUpdate();
    }
    std::atomic<int> repaints{0};
};

TEST(CanvasThreads, StopOnTheMainThreadServesARenderThreadWaitingForIt) {
    Ref<BusyCanvas> canvas = Ref<BusyCanvas>::adopt(new BusyCanvas);
    canvas->resize(100, 100);
    canvas->start();
    // The render thread's repaint request waits in the main thread's queue.
    bool queued = false;
    // Only waits for the request to show up, in at most 1000 tries, so that the stop below starts
    // with a repaint pending.
    for (int i = 0; i < 1000 && !queued; ++i) queued = platform::WaitForMainTasks(10);
    ASSERT_TRUE(queued);
    // The render thread cannot end while its request is unanswered, and the thread that answers
    // such requests is the one calling stop. The stop therefore has to run queued tasks while it
    // waits for the join; a plain join here would hang.
    canvas->stop();
    EXPECT_GE(canvas->repaints.load(), 1);
    EXPECT_TRUE(canvas->isStopped());
}

TEST(CanvasThreadsDeathTest, AJoinThatCouldNeverEndFailsLoudly) {
    // The threadsafe style runs the test again from its start in a fresh process for each death
    // check. That matters here because the canvas has threads running, and a fork copies just the
    // thread that calls it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<QueueCanvas> canvas = Ref<QueueCanvas>::adopt(new QueueCanvas);
    canvas->start();
    // A press handler or a tick holds the monitor that the threads being joined wait for.
    EXPECT_DEATH(
        {
            lang::Lock lock(*canvas);
            canvas->stop();
        },
        "GameCanvas::stop was called under the canvas monitor");
    // destroy reaches the same stop, as the expected message shows, so it is bound to the main
    // thread while the canvas runs.
    EXPECT_DEATH(std::thread([&] { canvas->destroy(); }).join(),
                 "GameCanvas::stop was called off the main thread");
    // The death statements ran in child processes, so in this process the canvas is still running
    // and needs a real stop.
    canvas->stop();
    // Stopped, nothing is joined: the last release may come from any thread.
    std::thread([&] { canvas->destroy(); }).join();
}

// A sprite that moves one pixel in every tick, from a notification.
class Wanderer : public sprite::AnimateSprite {
public:
    void handleAction(lang::Object*, const lang::String&) override { movePosition(1, 0); }
};

TEST(CanvasThreads, StartAndStopManyTimesInARow) {
    fixtures::ManualClock clock;  // ticks as fast as they can: no sleeping
    Ref<QueueCanvas> canvas = Ref<QueueCanvas>::adopt(new QueueCanvas);
    canvas->resize(200, 100);
    canvas->setFrameClock(clock);
    Ref<window::Image> image = fixtures::solid(8, 8, 0xFF00FF00u);
    Ref<Wanderer> wanderer = Ref<Wanderer>::adopt(new Wanderer);
    wanderer->setImage(image.get(), 1, 1);
    canvas->addSprite("wanderer", wanderer.get(), -1);
    // The notification repeats with a period of 1 and goes to the wanderer, whose handler moves it
    // one pixel whatever the action text is.
    canvas->setNotify(1, lang::String("wander"), sprite::GameCanvas2::NOTIFY_REPEAT, nullptr, wanderer.get());
    int posted = 0;
    for (int round = 0; round < 50; ++round) {
        canvas->start();
        // Read after the start, when ticks may already have passed, so waiting for frame + 3
        // guarantees at least three ticks in this round.
        const int frame = canvas->frameNumber;
        for (int i = 0; i < 3; ++i, ++posted) canvas->mouseMove(inputEvent(Event::MOUSE_MOVE, i, i).get(), i, i);
        ASSERT_TRUE(fixtures::eventually([&] { return canvas->frameNumber >= frame + 3; }));
        canvas->stop();
    }
    // At most, not exactly, 50 x 3 = 150: a stop drops the events that are still queued.
    EXPECT_LE(canvas->ids().size(), static_cast<size_t>(posted));
    // 50 rounds of at least three ticks, one pixel each, give 150 or more. A smaller x would mean
    // that ticks or the notification got lost over a restart.
    EXPECT_GE(wanderer->getX(), 150);
}

// A clip that writes down what it is asked to do.
class NotedClip : public window::AudioClip {
public:
    // Keeps a reference to the log, so the log must outlive the clip. The sound test declares the
    // log before the canvas for that reason.
    explicit NotedClip(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void play() override { log_.push_back("play " + name_); }
    void loop() override { log_.push_back("loop " + name_); }
    void stop() override { log_.push_back("stop " + name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(CanvasSounds, PlayAndLoopOnlyWhileEnabledStopAlways) {
    std::vector<std::string> log;
    Ref<sprite::GameCanvas> canvas = Ref<sprite::GameCanvas>::adopt(new sprite::GameCanvas);
    // Slots 0 to 3, of which 0 and 2 stay empty.
    canvas->sounds.setSize(4);
    canvas->sounds.set(1, new NotedClip(log, "1"));
    canvas->sounds.set(3, new NotedClip(log, "3"));
    Ref<NotedClip> own = Ref<NotedClip>::adopt(new NotedClip(log, "own"));

    canvas->playSound(3);
    canvas->loopSound(1);
    canvas->playSound(2);  // an empty slot
    // 7 is past the last slot, -1 is below the first and the next call passes no clip. None of
    // them may fail or leave a line in the log.
    canvas->playSound(7);
    canvas->stopSound(-1);
    canvas->playSound(nullptr);
    canvas->playSound(own.get());
    EXPECT_EQ(log, (std::vector<std::string>{"play 3", "loop 1", "play own"}));

    log.clear();
    canvas->enableSound(false);
    // Switching the sound off stops the clips of the table in slot order. The clip "own" was
    // started too but is not in the table, so it gets no stop.
    EXPECT_EQ(log, (std::vector<std::string>{"stop 1", "stop 3"}));
    log.clear();
    canvas->playSound(3);
    canvas->loopSound(3);
    canvas->playSound(own.get());
    // Stops still go through while the sound is off, by slot and by clip, unlike the play and loop
    // calls above.
    canvas->stopSound(3);
    canvas->stopSound(own.get());
    EXPECT_EQ(log, (std::vector<std::string>{"stop 3", "stop own"}));
}

// Opens the dirty area to the test.
class ProbeCanvas : public sprite::GameCanvas2 {
public:
    // Copies under the paint lock and answers by value, so the result stays valid after the lock
    // is released.
    util::RectangleNM dirtyBounds() {
        lang::Lock paint(paintLock(), true);
        return dirtyBounds_;
    }
    std::vector<util::RectangleNM> rects() {
        lang::Lock paint(paintLock(), true);
        std::vector<util::RectangleNM> out;
        for (int i = 0; i < dirtyRegion_.getRectCount(); ++i) out.push_back(dirtyRegion_.getRect(i));
        return out;
    }
    bool dirty() const { return dirty_; }
};

TEST(CanvasDirtyArea, ChangedWidensTheBoundsAndAddsToTheRegion) {
    Ref<ProbeCanvas> canvas = Ref<ProbeCanvas>::adopt(new ProbeCanvas);
    canvas->resize(200, 100);
    // Width 0 makes the rectangle empty in spite of its height of 30, and an empty area must not
    // mark the canvas dirty.
    util::RectangleNM none(5, 5, 0, 30);
    canvas->changed(none);
    EXPECT_FALSE(canvas->dirty());
    EXPECT_TRUE(canvas->rects().empty());

    util::RectangleNM a(10, 10, 20, 20);
    util::RectangleNM b(100, 50, 10, 10);
    canvas->changed(a);
    EXPECT_EQ(canvas->dirtyBounds(), a);
    canvas->changed(&b);
    EXPECT_TRUE(canvas->dirty());
    // a spans 10 to 30 both ways, b spans 100 to 110 across and 50 to 60 down. The union runs from
    // 10, 10 to 110, 60, hence 100 x 50.
    EXPECT_EQ(canvas->dirtyBounds(), util::RectangleNM(10, 10, 100, 50));
    EXPECT_EQ(canvas->rects(), (std::vector<util::RectangleNM>{a, b})) << "the region is exact, not the bounds";

    // Null stands for the whole canvas. It covers a and b, so the region falls back to a single
    // rectangle.
    canvas->changed(nullptr);
    EXPECT_EQ(canvas->dirtyBounds(), util::RectangleNM(0, 0, 200, 100));
    EXPECT_EQ(canvas->rects(), (std::vector<util::RectangleNM>{util::RectangleNM(0, 0, 200, 100)}));
}

TEST(CanvasDataReaders, NumbersTruncateTowardsZeroAndOtherTokensReadAsZero) {
    const char* text = "12.7 -3.9 word \"two words\" 99999999999 -99999999999";
    // The length comes from strlen and leaves out the terminating zero, so the stream ends right
    // after the last number.
    Ref<io::ByteArrayInputStream> in = Ref<io::ByteArrayInputStream>::adopt(
        new io::ByteArrayInputStream(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text))));
    io::StreamTokenizer t(in.get());
    t.parseNumbers();
    t.quoteChar('"');
    Ref<sprite::GameCanvas> canvas = Ref<sprite::GameCanvas>::adopt(new sprite::GameCanvas);
    EXPECT_EQ(canvas->readNumber(t), 12);
    // Rounding down would give -4 here.
    EXPECT_EQ(canvas->readNumber(t), -3);
    // The word is consumed although it is no number; otherwise readString below would get it
    // instead of the quoted text.
    EXPECT_EQ(canvas->readNumber(t), 0);
    // readString hands over a reference that the caller has to release, hence the adopt.
    Ref<lang::String> s = Ref<lang::String>::adopt(canvas->readString(t));
    EXPECT_STREQ(s->c_str(), "two words");
    // Both numbers lie outside the range of a 32-bit int and are clamped to its ends instead of
    // wrapping.
    EXPECT_EQ(canvas->readNumber(t), std::numeric_limits<int>::max());
    EXPECT_EQ(canvas->readNumber(t), std::numeric_limits<int>::min());
    EXPECT_EQ(canvas->readNumber(t), 0) << "at the end";
}

}  // namespace
