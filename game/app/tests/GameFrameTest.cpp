// The game's frame in a window of SDL's offscreen driver over the real container: the loading
// screen's minimum time, the start menu reached, deactivation, and quitting after and during loading.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "engine/DialogSprite.h"
#include "engine/User.h"
#include "engine/tests/CanvasFixtures.h"
#include "game/app/MyFrame.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/testing/CanvasHarness.h"
#include "tools/container/ContainerWriter.h"

namespace {

// Gives each test a created frame whose loading is already under way, so a test starts by pumping
// the main loop until the state it needs is reached.
class GameFrame : public ::testing::Test {
protected:
    // Each test's frame keeps its settings apart: ctest runs the tests of one program side by side,
    // and a start in one would clear the clean-exit mark that another's quit has just set.
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X's, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/game-frame-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        settings = pattern;
        ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
        lang::Ref<lang::ResourceFile> container =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(CanvasHarness::kContainer));
        // The container has to be chained before create, which looks up the title, the pictures
        // and the data file by resource name.
        chainResourceFile(container.get());
        frame = lang::Ref<MyFrame>::adopt(new MyFrame);
        ASSERT_TRUE(frame->create(nullptr, util::RectangleNM(0, 0, MyFrame::kWidth, MyFrame::kHeight)));
        canvas = static_cast<Tumbelo4Canvas*>(frame->getCanvas());
        ASSERT_NE(canvas, nullptr);
    }
    void TearDown() override {
        // A test that ended early leaves the canvas running. It is asked to quit, and the loop is
        // pumped until it has stopped, before the frame's reference goes.
        if (frame && !canvas->isStopped()) {
            frame->quit();
            pumpUntil([this] { return canvas->isStopped(); });
        }
        frame.reset();
        closeResourceFiles();
        // The folder goes last, after the frame; the name is empty when it could not be made, and
        // then nothing is removed.
        if (!settings.empty()) std::filesystem::remove_all(settings);
    }
    // Runs the main loop, timers included, until done() holds; false after about 20 s.
    static bool pumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before the deadline, so one that already holds succeeds without
        // pumping. The short sleep leaves the loader and render threads time to run.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            fixtures::pumpMainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::string settings;
    lang::Ref<MyFrame> frame;
    Tumbelo4Canvas* canvas = nullptr;
};

// Data is usually in well before the least time is over, so the canvas's start, the end of the
// loading screen and the canvas's showing are three separate waits.
TEST_F(GameFrame, TheLoadingScreenStaysUntilItsThirtiethTickThenTheStartMenuPlays) {
    ASSERT_TRUE(pumpUntil([this] { return canvas->isStarted(); })) << "the canvas never started";
    EXPECT_EQ(canvas->board.gameState, 1);
    EXPECT_TRUE(canvas->startMenu->visible());
    EXPECT_EQ(canvas->itemsLoaded.load(), canvas->itemsToLoad.load());
    ASSERT_TRUE(pumpUntil([this] { return frame->loadingDone(); }));
    // update ends the loading only when it sees at least 31, and then counts that paint too, so 32
    // is the least value here.
    EXPECT_GT(frame->ticks(), MyFrame::kLeastTicks) << "however fast the data loaded";
    ASSERT_TRUE(pumpUntil([this] { return canvas->visible(); }));

    frame->activate(1);
    // The request must still be clear after an activation, or the next check could pass without
    // the deactivation having done anything.
    EXPECT_FALSE(canvas->pauseRequest);
    frame->activate(0);
    EXPECT_TRUE(canvas->pauseRequest) << "a deactivation asks for a pause";

    frame->quit();
    ASSERT_TRUE(pumpUntil([this] { return canvas->isStopped(); }));
    // The mark is read only once the canvas has stopped, as quit alone does not mean that the
    // ending is complete.
    EXPECT_EQ(frame->getUser()->getIntOption("NORMALEXIT", 0), 1);
}

TEST_F(GameFrame, AQuitWhileTheDataLoadsTouchesNothingUnbuilt) {
    // One loaded item shows that the loader thread is at work, so the quit falls after loading
    // began.
    ASSERT_TRUE(pumpUntil([this] { return canvas->itemsLoaded.load() > 0; }));
    frame->quit();
    ASSERT_TRUE(pumpUntil([this] { return canvas->isStopped(); }));
    EXPECT_FALSE(canvas->isStarted()) << "a stopped frame never starts its canvas";
    EXPECT_EQ(frame->getUser()->getIntOption("NORMALEXIT", 0), 1);
}

// A data file that lacks what the canvas binds ends the start: one message, status 1.
TEST(GameFrameDeathTest, DataWithoutTheBoundNamesEndsTheStartWithOneMessageNamingThem) {
    // In this style the child runs the test program anew instead of going on from a fork of a
    // process with threads. It repeats the lines before EXPECT_EXIT, so it has its own process id,
    // and with it its own path and container.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path =
        (std::filesystem::temp_directory_path() / ("frame-broken-" + std::to_string(::getpid()) + ".bin"))
            .string();
    // The text can be read as data but does not satisfy the canvas: fancy is there with the wrong
    // type, and sound 36 is absent. The expected message must name both, one for each kind of
    // fault.
    const std::string text = "<data>\r34 0 0 16 12\r<sprites>\r fancy Sprite 187 20\r<end>\r";
    ASSERT_TRUE(
        WriteContainer(path, {{"datafile", std::vector<uint8_t>(text.begin(), text.end())}}, nullptr));
    EXPECT_EXIT(
        {
            lang::Ref<lang::ResourceFile> container =
                lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(path.c_str()));
            chainResourceFile(container.get());
            lang::Ref<MyFrame> frame = lang::Ref<MyFrame>::adopt(new MyFrame);
            frame->create(nullptr, util::RectangleNM(0, 0, MyFrame::kWidth, MyFrame::kHeight));
            for (int i = 0; i < 4000; ++i) {
                // 4000 rounds of at least 5 ms give the fault 20 s or more to end the process. If
                // it never does, the exit with 2 fails the test instead of hanging it.
                fixtures::pumpMainLoop();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::exit(2);
        },
        testing::ExitedWithCode(1),
        "Error: Cannot open data file. Please reinstall this game.\n\nThe game's data is incomplete. "
        "Missing: "
        ".*sprite fancy \\(a Sprite, not a BlurContainer\\).*sound 36");
    std::filesystem::remove(path);
}

}  // namespace
