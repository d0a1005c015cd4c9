// The whole game as a player uses it: the real program on an X server of its own, driven only by
// pointer moves, clicks and keys, its screens recognised by their pixels. Every screen reached is kept
// in build/screens/playthrough, and all of them on one contact sheet beside the content's
// (build/content-out/playthrough-contact-sheet.png).

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"
#include "game/testing/ScreenBook.h"
#include "tools/artkit/PngFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = QUENWICK_BUILD_DIR;
const util::RectangleNM kWindow(0, 0, 800, 600);

// The game's output: sanitizer reports end up here.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.serverUp()) << "Xvfb did not start";
        ASSERT_TRUE(layout.load()) << layout.problem();
        fs::create_directories(log.parent_path());
        fs::remove(log);
        x.setLogFile(log.string());
    }

    void TearDown() override {
        if (x.running()) {
            shoot("when-it-stopped");
            x.kill();
        }
        book.writeContactSheet(kBuild / "content-out" / "playthrough-contact-sheet.png",
                               "Tumbelo IV: the play-through's screens");
        const std::string output = readFile(log);
        for (const char* report : {"ThreadSanitizer", "AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_EQ(output.find(report), std::string::npos) << "the game reported:\n" << output;
    }

    // Keeps the window as it is now.
    void shoot(const std::string& name) { book.keep(name, x.grab(kWindow), 800, 600); }

    // The loading screen, then the start menu; the loading screen is kept when it was caught.
    void startTheGame() {
        const util::RectangleNM top(0, 0, 800, 120);
        const artkit::Raster logo = artkit::readPng(kBuild / "content-out" / "logo.png");
        ASSERT_EQ(logo.width, 800);
        std::vector<uint32_t> loadingTop(logo.pixels.begin(), logo.pixels.begin() + 800 * 120);
        for (uint32_t& p : loadingTop) p |= 0xFF000000u;
        ASSERT_TRUE(x.launch());
        bool sawLoading = false;
        const bool started = x.waitUntil(
            [&] {
                if (!sawLoading && x.difference(top, loadingTop) < 2) {
                    sawLoading = true;
                    shoot("loading");
                }
                return player.shows("startmenudlg/starttitle");
            },
            20000L * GameSession::timeScale);
        ASSERT_TRUE(started) << "the start menu never showed";
        EXPECT_TRUE(sawLoading) << "the loading screen never showed";
    }

    // Ctrl+Q: the game ends with status 0.
    void quitWithCtrlQ() {
        x.typeCtrlQ();
        EXPECT_EQ(x.waitForExit(15000L * GameSession::timeScale), 0);
    }

    GameUnderXvfb x;
    GameLayout layout;
    GameSession player{x, layout};
    ScreenBook book{kBuild / "screens" / "playthrough"};
    const fs::path log = kBuild / "screens" / "playthrough-game-output.txt";
};

TEST_F(PlayThrough, FromTheFirstStartToTheQuitAndBack) {
    ASSERT_NO_FATAL_FAILURE(startTheGame());
    player.restPointer();
    shoot("start-menu");
    ASSERT_NO_FATAL_FAILURE(quitWithCtrlQ());

    // A new start finds what the first one saved.
    ASSERT_NO_FATAL_FAILURE(startTheGame());
    shoot("start-menu-again");
    ASSERT_NO_FATAL_FAILURE(quitWithCtrlQ());
}

}  // namespace
