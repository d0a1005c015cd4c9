// The loader frame with a fake store, screen, sound library and exit: the start-up matrix of screen
// depths, "FULLSCREEN" and "NORMALEXIT", the sound start with its retry, the loader thread and its
// failures, quitting (also during loading), full screen around deactivation and Escape. (SDL's
// offscreen driver cannot minimise a window.)

#include "engine/LoaderFrame2.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "corelib/lang/Exception.h"
#include "corelib/lang/Lock.h"
#include "corelib/net/URL.h"
#include "engine/GameCanvas2.h"
#include "engine/User.h"
#include "engine/tests/CanvasFixtures.h"
#include "toolkit/Cursor.h"
#include "toolkit/Display.h"
#include "toolkit/NativeEvent.h"

namespace {

using fixtures::eventually;
using fixtures::inputEvent;
using fixtures::pumpMainLoop;
using lang::Ref;
using window::Event;

// The store's contents, kept by the test beyond the store's life.
struct StoreState {
    std::string opened;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
};

class FakeStore : public sprite::User {
public:
    explicit FakeStore(StoreState& state) : User("", ""), state_(state) {}
    void loadOptions(const lang::String& name) override { state_.opened = name.c_str(); }
    int getIntOption(const lang::String& key, int defaultValue) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = state_.ints.find(key.c_str());
        return it == state_.ints.end() ? defaultValue : it->second;
    }
    void setIntOption(const lang::String& key, int value) override {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.ints[key.c_str()] = value;
    }
    lang::String getStringOption(const lang::String& key, const lang::String& defaultValue) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = state_.strings.find(key.c_str());
        return it == state_.strings.end() ? defaultValue : lang::String(it->second.c_str());
    }

private:
    StoreState& state_;
    std::mutex mutex_;
};

// The system as the frame sees it: answers set by the test, calls written down.
struct Host {
    sprite::LoaderFrame2::Environment environment() {
        sprite::LoaderFrame2::Environment e;
        e.screenDepth = [this] { return depth; };
        e.makeStore = [this] { return new FakeStore(store); };
        e.startSound = [this](int mixBuffer, bool alternative) {
            soundStarts.emplace_back(mixBuffer, alternative);
            const size_t i = soundStarts.size() - 1;
            return i < soundAnswers.size() ? soundAnswers[i] : true;
        };
        e.stopSound = [this] { ++soundStops; };
        e.sleep = [this](long ms) {
            sleeps.push_back(ms);
            if (duringSleep) duringSleep();
        };
        e.showError = [this](const char* message) { errors.push_back(message); };
        e.exit = [this](int status) { exits.push_back(status); };
        return e;
    }

    int depth = 24;
    StoreState store;
    std::vector<bool> soundAnswers;
    std::vector<std::pair<int, bool>> soundStarts;
    int soundStops = 0;
    std::vector<long> sleeps;
    std::function<void()> duringSleep;
    std::vector<std::string> errors;
    std::vector<int> exits;
};

// How the canvas's load goes.
enum class Load { Succeeds, Fails, Throws, WaitsForTheTest };

class LoadingCanvas : public sprite::GameCanvas2 {
public:
    bool initGame() override {
        ++initGames;
        return true;
    }
    bool initGameCanvas2() override {
        loading = true;
        if (load == Load::WaitsForTheTest) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
        }
        if (load == Load::Fails) return false;
        if (load == Load::Throws) throw new lang::Exception("Error Opening +datafile");
        setData(nullptr);
        return true;
    }
    void start() override {
        ++starts;
        GameCanvas2::start();
    }
    void pause() override { ++pauses; }
    void finishLoading() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        released_.notify_all();
    }
    bool cursorIs(window::Cursor* c) const { return cursor_ == c; }

    Load load = Load::Succeeds;
    std::atomic<int> initGames{0};
    std::atomic<int> starts{0};
    std::atomic<bool> loading{false};
    int pauses = 0;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
};

class RecordingFrame : public sprite::LoaderFrame2 {
public:
    void setFullScreen(unsigned char on, unsigned char unused) override {
        fullScreenRequests.push_back(on != 0);
        LoaderFrame2::setFullScreen(on, unused);
    }
    bool loaderRunning() const { return loaderThread_ && loaderThread_->isRunning(); }
    std::vector<bool> fullScreenRequests;
};

// Up to 10 s, leaving the main thread's queue, where a destroy request may wait, alone.
void waitWithoutTheMainThread(const std::function<bool()>& done) {
    for (int i = 0; i < 10000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class LoaderFrame : public ::testing::Test {
protected:
    void SetUp() override {
        frame->setEnvironment(host.environment());
        ASSERT_TRUE(frame->create(nullptr, util::RectangleNM(0, 0, 800, 600)));
        canvas->create(frame.get(), util::RectangleNM(0, 0, 800, 600));
    }
    void TearDown() override {
        frame->destroy();
        pumpMainLoop();
    }
    void init() { ASSERT_TRUE(frame->init(canvas.get(), lang::String("+datafile"), lang::String("TumbeloIII"))); }
    // Quits while the canvas's load waits for the test.
    void quitDuringTheLoad() {
        canvas->load = Load::WaitsForTheTest;
        init();
        frame->start();
        ASSERT_TRUE(eventually([&] { return canvas->loading.load(); }));
        frame->quit();
    }
    void escape() { frame->keyDown(inputEvent(Event::KEY_DOWN, 0, 0, 27).get(), 27); }

    Host host;
    Ref<RecordingFrame> frame = Ref<RecordingFrame>::adopt(new RecordingFrame);
    Ref<LoadingCanvas> canvas = Ref<LoadingCanvas>::adopt(new LoadingCanvas);
};

struct StartUp {
    const char* name;
    int depth;
    std::optional<int> fullScreen;  // stored before the start
    std::optional<int> normalExit;
    bool entersFullScreen;
    std::optional<int> fullScreenAfter;
};
void PrintTo(const StartUp& s, std::ostream* out) { *out << s.name; }

class StartUpMatrix : public LoaderFrame, public ::testing::WithParamInterface<StartUp> {};

TEST_P(StartUpMatrix, FullScreenFollowsTheDepthAndTheLastExit) {
    const StartUp& s = GetParam();
    host.depth = s.depth;
    if (s.fullScreen) host.store.ints["FULLSCREEN"] = *s.fullScreen;
    if (s.normalExit) host.store.ints["NORMALEXIT"] = *s.normalExit;
    init();
    pumpMainLoop();
    EXPECT_EQ(frame->isFullScreen(), s.entersFullScreen);
    EXPECT_EQ(host.store.ints.at("NORMALEXIT"), 0) << "an exit other than quit leaves it at 0";
    const auto stored = host.store.ints.find("FULLSCREEN");
    EXPECT_EQ(stored == host.store.ints.end() ? std::nullopt : std::optional<int>(stored->second), s.fullScreenAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, StartUpMatrix,
    ::testing::Values(StartUp{"TrueColourEmptyStore", 24, {}, {}, true, {}},
                      StartUp{"HighColourEmptyStore", 16, {}, {}, false, {}},
                      StartUp{"FifteenBitsEmptyStore", 15, {}, {}, false, {}},
                      StartUp{"ThirtyTwoBitsChosen", 32, 1, {}, true, 1},
                      StartUp{"HighColourChosen", 16, 1, {}, true, 1},
                      StartUp{"EightBitsWhateverIsStored", 8, 0, {}, true, 0},
                      StartUp{"OnlyOneEntersFullScreen", 24, 2, {}, false, 2},
                      StartUp{"AfterARunThatDidNotQuit", 24, 1, 0, false, 0},
                      StartUp{"EightBitsAfterARunThatDidNotQuit", 8, {}, 0, false, 0}),
    [](const ::testing::TestParamInfo<StartUp>& info) { return std::string(info.param.name); });

TEST_F(LoaderFrame, InitOpensTheStoreAndHandsItToTheCanvas) {
    host.store.strings["SCOREHOST"] = "scores.example:8080";
    init();
    EXPECT_EQ(host.store.opened, "TumbeloIII");
    EXPECT_EQ(canvas->getUser(), frame->getUser());
    EXPECT_STREQ(canvas->getDataFileName().c_str(), "+datafile");
    EXPECT_FALSE(frame->getBaseFolder().isEmpty());
    EXPECT_STREQ(canvas->getBaseFolder().c_str(), frame->getBaseFolder().c_str());
    EXPECT_EQ(frame->getCanvas(), canvas.get());
    EXPECT_STREQ(net::URL::getScoreHost().c_str(), "scores.example:8080");
    EXPECT_TRUE(frame->typeof("LoaderFrame2") && frame->typeof("Frame") && frame->typeof("Runnable"));
    EXPECT_STREQ(frame->classname(), "LoaderFrame2");
}

TEST_F(LoaderFrame, QuitRecordsANormalExitAndTheDestroyRequestShutsDown) {
    init();
    pumpMainLoop();
    ASSERT_TRUE(frame->isFullScreen());
    frame->quit();
    EXPECT_EQ(host.store.ints.at("NORMALEXIT"), 1);
    EXPECT_TRUE(frame->isQuitting());
    pumpMainLoop();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_EQ(host.soundStops, 1) << "the destroy request ran";
    EXPECT_TRUE(canvas->isStopped());
}

TEST_F(LoaderFrame, TheLoaderThreadLoadsStartsTheCanvasAndShowsIt) {
    init();
    frame->start();
    frame->start();  // without a stop: nothing more
    ASSERT_TRUE(eventually([&] { return canvas->visible(); }));
    EXPECT_EQ(canvas->initGames.load(), 1);
    EXPECT_EQ(canvas->starts.load(), 1);
    EXPECT_TRUE(canvas->isStarted());
    EXPECT_TRUE(canvas->cursorIs(window::Cursor::normal));
    EXPECT_EQ(host.soundStarts.size(), 1u);
    EXPECT_TRUE(host.errors.empty());
    frame->destroy();
    EXPECT_TRUE(canvas->isStopped());
}

TEST_F(LoaderFrame, SoundIsTriedAgainAfterThreeSecondsThenWithTheOtherOutput) {
    host.store.ints["MIXBUFFER"] = 50;
    init();
    host.soundAnswers = {false, true};
    EXPECT_TRUE(frame->soundInit());
    EXPECT_EQ(host.soundStarts, (std::vector<std::pair<int, bool>>{{50, false}, {50, false}}));
    EXPECT_EQ(host.sleeps, std::vector<long>{3000});

    host.soundStarts.clear();
    host.soundAnswers = {false, false, false};
    host.store.ints["USEWINMM"] = 1;
    EXPECT_FALSE(frame->soundInit());
    EXPECT_EQ(host.soundStarts, (std::vector<std::pair<int, bool>>{{50, true}, {50, true}, {50, true}}));
}

TEST_F(LoaderFrame, WithoutSoundTheGameGoesOn) {
    init();
    host.soundAnswers = {false, false, false};
    frame->start();
    ASSERT_TRUE(eventually([&] { return canvas->visible(); }));
    EXPECT_TRUE(canvas->isStarted());
    frame->destroy();
    EXPECT_EQ(host.soundStarts.size(), 3u);
    EXPECT_EQ(host.soundStops, 1) << "sound stops after its retry has ended";
}

TEST_F(LoaderFrame, TheSoundRetryWaitsBesideTheLoaderNotBeforeIt) {
    init();
    host.soundAnswers = {false, true};
    std::mutex mutex;
    std::condition_variable changed;
    bool retrying = false, released = false, waitedOut = false;
    // Released only once the game has started: a retry that holds up the start waits in vain.
    host.duringSleep = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        retrying = true;
        changed.notify_all();
        waitedOut = !changed.wait_for(lock, std::chrono::seconds(3), [&] { return released; });
    };
    frame->start();
    ASSERT_TRUE(eventually([&] { return canvas->visible(); })) << "the game starts while sound waits";
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return retrying; }));
        released = true;
    }
    changed.notify_all();
    frame->destroy();
    EXPECT_FALSE(waitedOut);
    EXPECT_EQ(host.soundStarts.size(), 2u);
}

void PrintTo(Load load, std::ostream* out) { *out << static_cast<int>(load); }

class FailedLoad : public LoaderFrame, public ::testing::WithParamInterface<Load> {};

TEST_P(FailedLoad, ShowsTheMessageAndEndsTheProgramWithStatusOne) {
    canvas->load = GetParam();
    init();
    frame->start();
    ASSERT_TRUE(eventually([&] { return !host.exits.empty(); }));
    EXPECT_EQ(host.exits, std::vector<int>{1});
    EXPECT_EQ(host.errors, std::vector<std::string>{"Cannot open data file. Please reinstall this game."});
    EXPECT_TRUE(frame->loadFailed());
    EXPECT_EQ(canvas->starts.load(), 0);
    EXPECT_EQ(frame->display(), nullptr) << "the window is gone";
    EXPECT_EQ(host.soundStops, 1) << "shut down before the exit";
}

INSTANTIATE_TEST_SUITE_P(Loads, FailedLoad, ::testing::Values(Load::Fails, Load::Throws),
                         [](const ::testing::TestParamInfo<Load>& info) {
                             return std::string(info.param == Load::Fails ? "LoadFails" : "LoadThrows");
                         });

TEST_F(LoaderFrame, QuittingDuringLoadingWaitsForTheLoaderAndStartsNothing) {
    quitDuringTheLoad();
    if (HasFatalFailure()) return;
    // The load ends only once the destroy request has stopped the frame.
    std::thread loadEnds([&] {
        waitWithoutTheMainThread([&] { return frame->isStopped(); });
        canvas->finishLoading();
    });
    pumpMainLoop();
    loadEnds.join();
    EXPECT_EQ(canvas->starts.load(), 0);
    EXPECT_FALSE(canvas->visible());
    EXPECT_TRUE(host.exits.empty());
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(host.store.ints.at("NORMALEXIT"), 1);
    EXPECT_EQ(host.soundStops, 1);
}

TEST_F(LoaderFrame, ALoadThatEndsAfterTheQuitBeforeTheDestroyRequestStartsNothing) {
    quitDuringTheLoad();
    if (HasFatalFailure()) return;
    // The load ends, and the loader with it, while the destroy request still waits in the queue.
    canvas->finishLoading();
    waitWithoutTheMainThread([&] { return !frame->loaderRunning(); });
    EXPECT_EQ(canvas->starts.load(), 0);
    pumpMainLoop();
    EXPECT_FALSE(canvas->visible());
    EXPECT_EQ(host.soundStops, 1);
}

using LoaderFrameDeathTest = LoaderFrame;

TEST_F(LoaderFrameDeathTest, ADestroyThatCouldNeverEndFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    init();
    EXPECT_DEATH(std::thread([&] { frame->destroy(); }).join(),
                 "LoaderFrame2::destroy was called off the main thread");
    EXPECT_DEATH(
        {
            lang::Lock lock(*canvas);
            frame->destroy();
        },
        "LoaderFrame2::destroy was called under the canvas monitor");
}

TEST_F(LoaderFrame, EscapeLeavesFullScreenAndDoesNothingInAWindow) {
    init();
    pumpMainLoop();
    ASSERT_TRUE(frame->isFullScreen());
    EXPECT_FALSE(frame->keyDown(inputEvent(Event::KEY_DOWN, 0, 0, 'a').get(), 'a'));
    EXPECT_TRUE(frame->keyDown(inputEvent(Event::KEY_DOWN, 0, 0, 27).get(), 27));
    pumpMainLoop();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_FALSE(frame->keyDown(inputEvent(Event::KEY_DOWN, 0, 0, 27).get(), 27));
}

TEST_F(LoaderFrame, FullScreenLeftOnDeactivationReturnsWhenTheWindowIsShownAgain) {
    init();
    frame->show(true);
    pumpMainLoop();
    ASSERT_TRUE(frame->isFullScreen());
    frame->activate(0);
    pumpMainLoop();
    EXPECT_FALSE(frame->isFullScreen());
    frame->onwindowchanged();
    pumpMainLoop();
    EXPECT_TRUE(frame->isFullScreen());
    frame->activate(1);
    frame->onwindowchanged();
    EXPECT_EQ(frame->fullScreenRequests, (std::vector<bool>{true, false, true})) << "it returns once";
    EXPECT_EQ(canvas->pauses, 0) << "a window that is not minimised does not pause the game";
}

TEST_F(LoaderFrame, TheCloseBoxQuitsThroughTheCanvas) {
    init();
    frame->close();
    EXPECT_TRUE(frame->isQuitting());
    EXPECT_NE(frame->display(), nullptr) << "the window stays until the destroy request";
}

TEST_F(LoaderFrame, TheQuitCommandQuitsThroughTheCanvas) {
    init();
    window::NativeEvent command;
    command.eventClass = window::kClassCommand;
    command.kind = window::kCommandProcess;
    command.directObject = window::kCommandQuit;
    EXPECT_TRUE(frame->handleCarbonEvent(command));
    EXPECT_TRUE(frame->isQuitting());
    EXPECT_EQ(host.store.ints.at("NORMALEXIT"), 1);
}

TEST_F(LoaderFrame, TheCanvasDeferredQuitReachesTheFrameOnTheMainThread) {
    init();
    std::thread([&] { canvas->deferredQuit(); }).join();
    EXPECT_FALSE(frame->isQuitting()) << "only posted";
    pumpMainLoop();
    EXPECT_TRUE(frame->isQuitting());
    EXPECT_EQ(host.soundStops, 1) << "and the destroy request that quitting posts ran too";
}

TEST_F(LoaderFrame, KeysReachingTheFrameGoToTheCanvasFirst) {
    init();
    window::NativeEvent key;
    key.eventClass = window::kClassKeyboard;
    key.kind = window::kKeyDown;
    key.character = 'a';
    EXPECT_FALSE(frame->handleCarbonEvent(key)) << "before start the canvas refuses it";
    frame->start();
    ASSERT_TRUE(eventually([&] { return canvas->isStarted(); }));
    EXPECT_TRUE(frame->handleCarbonEvent(key)) << "queued by the canvas";
}

}  // namespace
