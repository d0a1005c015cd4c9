// The whole game as a player uses it: the real program on an X server of its own, driven only by
// pointer moves, clicks and keys, its screens recognised by their pixels. Every screen reached is kept
// in build/screens/playthrough, and all of them on one contact sheet beside the content's
// (build/content-out/playthrough-contact-sheet.png).

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"
#include "engine/User.h"
#include "game/canvas/ProfileBlob.h"
#include "game/canvas/UserData.h"
#include "game/frontend/OptionsSprite.h"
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
constexpr const char* kProfileName = "Rosalyn";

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
    // Up to 10 s for the sprite to show (within that tolerance), then a picture of the screen.
    void shootWhenShown(const std::string& path, double tolerance, const std::string& name) {
        ASSERT_TRUE(x.waitUntil([&] { return player.shows(path, tolerance); }, 10000L * GameSession::timeScale))
            << path << " never showed";
        player.restPointer();
        shoot(name);
    }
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
        automatic.playUntil(
            [&] {
                if (!shotInPlay && automatic.groups() == 3) {
                    shotInPlay = true;
                    shoot("classic-game");
                }
                return player.shows("gameover");
            },
            [&] { return automatic.groups() < 10 ? AutoPlayer::kGroupsFirst : AutoPlayer::kPushOnly; }, 400);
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
        ASSERT_NO_FATAL_FAILURE(shootWhenShown("worldmapdlg/worldmappicture", kCoveredPanel, "world-map"));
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
        x.click(400, 450 + ok.height / 2);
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
        automatic.playUntil(
            [&] {
                outcome = player.waitForAny({"buttonrewardscontinue", "challengefailuredlg/panel"}, 0);
                return outcome >= 0;
            },
            [] { return AutoPlayer::kPushWhileLow; }, 600);
        ASSERT_GE(outcome, 0) << "the challenge never ended";
        shoot(outcome == 0 ? "challenge-won" : "challenge-lost");
        if (outcome == 0) {
            // A press shows the whole count at once; the continue button, once it is enabled, leads
            // back to the map.
            x.click(400, 300);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500 * GameSession::timeScale));
            shoot("rewards");
            x.waitUntil(
                [&] {
                    if (player.shows("buttonminimenu")) return true;
                    player.press("buttonrewardscontinue");
                    player.restPointer();
                    std::this_thread::sleep_for(std::chrono::milliseconds(500 * GameSession::timeScale));
                    return false;
                },
                20000L * GameSession::timeScale);
        } else {
            pressWhenShown("challengefailuredlg/bexitchallenge");
        }
        ASSERT_TRUE(player.waitFor("buttonminimenu")) << "the challenge did not lead back to the area map";
        player.restPointer();
        shoot("area-map-after-challenge");
    }

    // From the area map's mini menu to the start menu, and its options: the music's volume dragged
    // down, full screen switched on and off again.
    void changeTheOptions() {
        pressWhenShown("buttonminimenu");
        pressWhenShown("mapminimenudlg/bminimainmenu", "mini-menu");
        ASSERT_TRUE(player.waitFor("startmenudlg/starttitle")) << "the mini menu's main menu led elsewhere";
        pressWhenShown("startmenudlg/boptions");
        ASSERT_NO_FATAL_FAILURE(shootWhenShown("options/bg", kCoveredPanel, "options"));
        // The music knob stands at its volume on the slide, whose ends the options' data places.
        const util::RectangleNM options = layout.where("options");
        const util::RectangleNM knob = layout.where("options/sliderMusic");
        constexpr int slideStart = 200, slideEnd = 400;
        const int knobX = options.x + slideStart +
                          (slideEnd - slideStart) * OptionsSprite::kDefaultMusicVolume / 255 + knob.width / 2;
        const int knobY = knob.y + knob.height / 2;
        x.drag(knobX, knobY, knobX - 60, knobY);
        const std::optional<long long> volume = SettingsFile(x.settingsFolder()).number("VOLUMEMUSIC");
        ASSERT_TRUE(volume.has_value()) << "the dragged volume was not stored";
        EXPECT_LT(*volume, OptionsSprite::kDefaultMusicVolume);
        player.restPointer();
        shoot("options-quieter");

        // Full screen: the window grows to the screen, its picture scaled into it, and back.
        const util::RectangleNM full = layout.where("options/full");
        x.click(full.x + full.width / 2, full.y + full.height / 2);
        const util::RectangleNM screen = x.screenArea();
        ASSERT_TRUE(x.waitUntil([&] { return x.windowArea().width == screen.width; },
                                10000L * GameSession::timeScale))
            << "full screen never came";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        book.keep("full-screen", x.grab(screen), screen.width, screen.height);
        EXPECT_EQ(SettingsFile(x.settingsFolder()).number("FULLSCREEN"), 1);
        const double scale = std::min(screen.width / 800.0, screen.height / 600.0);
        const int left = int((screen.width - 800 * scale) / 2), top = int((screen.height - 600 * scale) / 2);
        x.click(left + int((full.x + full.width / 2) * scale), top + int((full.y + full.height / 2) * scale));
        ASSERT_TRUE(x.waitUntil([&] { return x.windowArea().width == 800; }, 10000L * GameSession::timeScale))
            << "the window never came back from full screen";
        EXPECT_EQ(SettingsFile(x.settingsFolder()).number("FULLSCREEN"), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        player.restPointer();
        shoot("options-windowed");
        pressWhenShown("options/bclose");
        ASSERT_TRUE(player.waitFor("startmenudlg/starttitle")) << "the options did not close";
    }

    // The profile's record as the next start reads it: the store opened through the game's own code.
    bool storedProfile(UserData& record) {
        sprite::User store(x.settingsFolder() + "/quenwick", "");
        store.loadOptions(lang::String(SettingsFile::kOptionsName));
        lang::ByteArray bytes;
        return store.getLargeDataOption(lang::String(kProfileName) + "\\userdata", bytes) &&
               ProfileBlob::read(bytes, record);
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
    x.typeText(kProfileName);
    shoot("name-typed");
    x.typeKey(XK_Return);
    ASSERT_TRUE(player.waitFor("startmenudlg/starttitle")) << "the start menu never showed after the name";
    player.restPointer();
    shoot("start-menu");
    EXPECT_EQ(setting("MRUHSNAME"), kProfileName);

    ASSERT_NO_FATAL_FAILURE(playAClassicGame());
    ASSERT_NO_FATAL_FAILURE(playTheQuest());
    ASSERT_NO_FATAL_FAILURE(changeTheOptions());
    quitWithCtrlQ();
    UserData saved;
    ASSERT_TRUE(storedProfile(saved)) << "no readable profile after the quit";

    // A new start finds the profile, its coins and its progress.
    EXPECT_FALSE(startTheGame()) << "the second start asked for a name again";
    player.restPointer();
    shoot("start-menu-again");
    quitWithCtrlQ();
    UserData again;
    ASSERT_TRUE(storedProfile(again)) << "no readable profile after the second start";
    EXPECT_EQ(again.coins, saved.coins);
    // The developer's 100 coins and the challenge's reward, less nothing for the free bomb.
    EXPECT_GT(again.coins, 100u);
    EXPECT_GT(again.challengeRecords[0][1].bestResult, 0) << "the won challenge is not recorded";
    EXPECT_EQ(again.areaRecords[1].unlocked, 1) << "area 2 is not open";
    EXPECT_TRUE(std::any_of(&again.itemCounts[ITEM_COLOUR_BOMB_0], &again.itemCounts[ITEM_COLOUR_BOMB_5] + 1,
                            [](int16_t count) { return count >= 1; }))
        << "the bought colour bomb is gone";
    EXPECT_EQ(setting("MRUHSNAME"), kProfileName);
}

}  // namespace
