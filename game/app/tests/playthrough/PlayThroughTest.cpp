// The whole game as a player uses it: the real program on an X server of its own, driven only by
// pointer moves, clicks and keys, its screens recognised by their pixels. Every screen reached is kept
// in build/screens/playthrough, and all of them on one contact sheet beside the content's
// (build/content-out/playthrough-contact-sheet.png).

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "corelib/lang/String.h"
#include "engine/User.h"
#include "game/testing/AutoPlayer.h"
#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"
#include "game/testing/ScreenBook.h"
#include "game/testing/SettingsFile.h"
#include "tools/artkit/PngFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = QUENWICK_BUILD_DIR;
const util::RectangleNM kWindow(0, 0, 800, 600);
// The difference below which a dialog's panel shows under the texts and buttons it holds.
constexpr double kCoveredPanel = 20;
constexpr const char* kDeveloperCode = "wand";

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
        // The developer's code, which the keys of the maps need before they open areas or give coins:
        // a player who knows it types it on the world map.
        sprite::User store(x.settingsFolder() + "/quenwick", "");
        store.loadOptions(lang::String(SettingsFile::kOptionsName));
        store.setStringOption(lang::String("DEVELOPERCODE"), lang::String(kDeveloperCode));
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

    // The loading screen, then the start menu, or the first profile's name prompt over it; the
    // loading screen is kept when it was caught. True when the prompt asks for a name.
    bool startTheGame() {
        const util::RectangleNM top(0, 0, 800, 120);
        const artkit::Raster logo = artkit::readPng(kBuild / "content-out" / "logo.png");
        EXPECT_EQ(logo.width, 800);
        std::vector<uint32_t> loadingTop(logo.pixels.begin(), logo.pixels.begin() + 800 * 120);
        for (uint32_t& p : loadingTop) p |= 0xFF000000u;
        EXPECT_TRUE(x.launch());
        bool sawLoading = false;
        bool prompt = false;
        const bool started = x.waitUntil(
            [&] {
                if (!sawLoading && x.difference(top, loadingTop) < 2) {
                    sawLoading = true;
                    shoot("loading");
                }
                // The panel's name field and button cover part of it.
                prompt = player.shows("profileinputprompt/bg", kCoveredPanel);
                return prompt || player.shows("startmenudlg/starttitle");
            },
            20000L * GameSession::timeScale);
        EXPECT_TRUE(started) << "neither the start menu nor the name prompt showed";
        EXPECT_TRUE(sawLoading) << "the loading screen never showed";
        return prompt;
    }

    // Ctrl+Q: the game ends with status 0.
    void quitWithCtrlQ() {
        x.typeCtrlQ();
        EXPECT_EQ(x.waitForExit(15000L * GameSession::timeScale), 0);
    }

    // Presses the sprite once it shows, and keeps the screen before the press under name.
    void pressWhenShown(const std::string& path, const std::string& name = "") {
        ASSERT_TRUE(player.waitFor(path)) << path << " never showed";
        if (!name.empty()) {
            player.restPointer();
            shoot(name);
        }
        player.press(path);
    }

    // A classic game from the start menu, played by the automatic player: ten groups cleared for a
    // score, then lines pushed until the board overflows; the high-score table with the new score,
    // the replay refused, the parlor, and back to the start menu.
    void playAClassicGame() {
        pressWhenShown("startmenudlg/greenstart");
        AutoPlayer automatic(player);
        ASSERT_TRUE(x.waitUntil([&] { return automatic.settledBoard().blocks() > 0; },
                                10000L * GameSession::timeScale))
            << "the classic game's board never showed";
        bool shotInPlay = false;
        for (int move = 0; move < 400 && !player.shows("gameover"); ++move) {
            const AutoPlayer::Style style =
                automatic.groups() < 10 ? AutoPlayer::kGroupsFirst : AutoPlayer::kPushOnly;
            if (automatic.move(style) == AutoPlayer::kNone) continue;
            if (!shotInPlay && automatic.groups() == 3) {
                shotInPlay = true;
                shoot("classic-game");
            }
        }
        EXPECT_EQ(automatic.groups(), 10);
        ASSERT_TRUE(player.waitFor("gameover")) << "the game never ended";
        shoot("game-over");
        // The score enters the personal table, shown over the game.
        pressWhenShown("hscores/close", "high-scores");
        EXPECT_TRUE(setting("MRUHSNAME").has_value());
        pressWhenShown("replay/bnoreplay", "replay-prompt");
        pressWhenShown("gameparlordlg/bMainMenu", "game-parlor");
        ASSERT_TRUE(player.waitFor("startmenudlg/starttitle"))
            << "the parlor's main menu button led elsewhere";
    }

    // The quest: the world map, the developer's keys for area 1's nodes and coins, area 1, a classic
    // challenge launched and played to its end, the rewards or the failure, and back on the map.
    void playTheQuest() {
        pressWhenShown("startmenudlg/buttonstart");
        ASSERT_TRUE(x.waitUntil([&] { return player.shows("worldmapdlg/worldmappicture", kCoveredPanel); },
                                10000L * GameSession::timeScale))
            << "the world map never showed";
        player.restPointer();
        shoot("world-map");
        x.typeText(kDeveloperCode);
        x.typeText("1c");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        player.press("worldmapdlg/buttonarea1");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        shoot("area-map");
        const std::vector<GameLayout::MapNode> nodes = layout.mapNodes("1");
        ASSERT_GE(nodes.size(), 8u);
        // Node 2, "First Steps", a classic challenge: the flag walks there, a second press launches it.
        ASSERT_NO_FATAL_FAILURE(launchNode(nodes[1]));
        shoot("challenge");
        ASSERT_NO_FATAL_FAILURE(playTheChallenge());

        // Node 5, the shop: one purchase.
        ASSERT_NO_FATAL_FAILURE(launchNode(nodes[4]));
        // The first visit's welcome dims the shop until its OK.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500 * GameSession::timeScale));
        shoot("shop-welcome");
        player.press("shopdlg/hintdialog/PopUpOk");
        ASSERT_TRUE(player.waitFor("shopdlg/buttonexit")) << "the shop never opened";
        player.restPointer();
        shoot("shop");
        // The first slot's colour bomb, on the house in area 1's shop.
        player.press("shopdlg/buttonshopitem5");
        if (player.waitFor("shopaskdialog/bpurchaseyes", 3000)) {
            shoot("shop-ask");
            player.press("shopaskdialog/bpurchaseyes");
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        player.restPointer();
        shoot("shop-bought");
        pressWhenShown("shopdlg/buttonexit");
        ASSERT_TRUE(player.waitFor("buttonminimenu")) << "the shop did not lead back to the area map";

        // Node 8, the casino: one game.
        ASSERT_NO_FATAL_FAILURE(launchNode(nodes[7]));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        shoot("casino");
        const util::RectangleNM ok = layout.where("casinodlg/bdescriptionok");
        x.click(350 + ok.width / 2, 450 + ok.height / 2);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        shoot("casino-game");
        pressWhenShown("casinodlg/buttonplay");
        const bool ended = x.waitUntil(
            [&] {
                if (player.shows("casinodlg/CasinoWin") || player.shows("casinodlg/CasinoLose")) return true;
                if (player.shows("casinodlg/bPunchStop")) player.press("casinodlg/bPunchStop");
                x.click(400, 300);
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                return false;
            },
            60000L * GameSession::timeScale);
        shoot("casino-played");
        EXPECT_TRUE(ended) << "the casino's game never ended";
        pressWhenShown("casinodlg/buttonexit");
        ASSERT_TRUE(player.waitFor("buttonminimenu")) << "the casino did not lead back to the area map";
    }

    // The flag walks to the node, and a press on the node under the flag launches it.
    void launchNode(const GameLayout::MapNode& node) {
        ASSERT_TRUE(player.waitFor("buttonminimenu")) << "no area map";
        x.click(node.x, node.y);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        x.click(node.x, node.y);
        player.restPointer();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }

    // The automatic player at the challenge until its rewards or its failure; back on the area map.
    void playTheChallenge() {
        AutoPlayer automatic(player);
        int outcome = -1;
        for (int move = 0; move < 600 && outcome < 0; ++move) {
            outcome = player.waitForAny({"buttonrewardscontinue", "challengefailuredlg/panel"}, 0);
            if (outcome < 0) automatic.move(AutoPlayer::kPushWhileLow);
        }
        ASSERT_GE(outcome, 0) << "the challenge never ended";
        shoot(outcome == 0 ? "challenge-won" : "challenge-lost");
        if (outcome == 0) {
            x.click(400, 300);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            shoot("rewards");
            pressWhenShown("buttonrewardscontinue");
        } else {
            pressWhenShown("challengefailuredlg/bexitchallenge");
        }
        ASSERT_TRUE(player.waitFor("buttonminimenu")) << "the challenge did not lead back to the area map";
        player.restPointer();
        shoot("area-map-after-challenge");
    }

    // The game's setting as the store holds it now.
    std::optional<std::string> setting(const std::string& key) {
        return SettingsFile(x.settingsFolder()).text(key);
    }

    GameUnderXvfb x;
    GameLayout layout;
    GameSession player{x, layout};
    ScreenBook book{kBuild / "screens" / "playthrough"};
    const fs::path log = kBuild / "screens" / "playthrough-game-output.txt";
};

TEST_F(PlayThrough, FromTheFirstStartToTheQuitAndBack) {
    // The first start: no profile yet, so the name prompt asks for one over the start menu.
    ASSERT_TRUE(startTheGame()) << "the first start asked for no name";
    shoot("name-prompt");
    x.typeText("Rosalyn");
    shoot("name-typed");
    x.typeKey(XK_Return);
    ASSERT_TRUE(player.waitFor("startmenudlg/starttitle")) << "the start menu never showed after the name";
    player.restPointer();
    shoot("start-menu");
    EXPECT_EQ(setting("MRUHSNAME"), "Rosalyn");

    ASSERT_NO_FATAL_FAILURE(playAClassicGame());
    ASSERT_NO_FATAL_FAILURE(playTheQuest());

    quitWithCtrlQ();
    // A new start finds what the first one saved.
    EXPECT_FALSE(startTheGame()) << "the second start asked for a name again";
    shoot("start-menu-again");
    quitWithCtrlQ();
}

}  // namespace
