// The game as a player starts it: the real program on an X server of its own shows its loading
// screen, reaches the start menu, and ends with status 0 on Ctrl+Q; damaged data is told on the
// screen, not only on stderr. What the server showed is kept in build/screens.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include <fstream>

#include "corelib/platform/MessageWindow.h"
#include "engine/DialogSprite.h"
#include "engine/User.h"
#include "game/app/Startup.h"
#include "game/testing/CanvasHarness.h"
#include "game/testing/GameUnderXvfb.h"
#include "game/testing/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScreens = fs::path(QUENWICK_BUILD_DIR) / "screens";

// The area of an 800-pixel-wide picture.
std::vector<uint32_t> cut(const uint32_t* pixels, const util::RectangleNM& area) {
    std::vector<uint32_t> out;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) out.push_back(0xFF000000u | pixels[y * 800 + x]);
    return out;
}

std::vector<uint32_t> readPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

void writePng(const fs::path& path, std::vector<uint32_t> pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 800;
    image.height = 600;
    image.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

TEST(StartUpOnXvfb, TheLoadingScreenThenTheStartMenuAndCtrlQEndsTheGame) {
    GameUnderXvfb x;
    ASSERT_TRUE(x.serverUp()) << "Xvfb did not start";
    // What the two screens show: the loading screen's picture above its progress bar, and the start
    // menu's title as the canvas draws it.
    const util::RectangleNM top(0, 0, 800, 120), title(100, 10, 600, 100);
    const std::vector<uint32_t> logo = readPng(fs::path(QUENWICK_BUILD_DIR) / "content-out" / "logo.png");
    ASSERT_EQ(logo.size(), 800u * 600u);
    const std::vector<uint32_t> loadingTop = cut(logo.data(), top);
    std::vector<uint32_t> menuTitle;
    {
        CanvasHarness menu;
        ASSERT_TRUE(menu.load()) << menu.problem();
        menu.step();
        menuTitle = cut(menu.render()->getImageBuffer(), title);
    }

    ASSERT_TRUE(x.launch());
    bool sawLoading = false;
    const util::RectangleNM all(0, 0, 800, 600);
    const bool started = x.waitUntil(
        [&] {
            if (!sawLoading && x.difference(top, loadingTop) < 2) {
                sawLoading = true;
                fs::create_directories(kScreens);
                writePng(kScreens / "game-loading.png", x.grab(all));
            }
            return x.difference(title, menuTitle) < 2;
        },
        20000);
    ASSERT_TRUE(started) << "the start menu never showed";
    EXPECT_TRUE(sawLoading) << "the loading screen never showed";
    fs::create_directories(kScreens);
    writePng(kScreens / "game-start-menu.png", x.grab(all));
    // Shown 1:1, the picture needs no GL, whose software form costs more than the whole game.
    std::ifstream maps("/proc/" + std::to_string(x.pid()) + "/maps");
    for (std::string line; std::getline(maps, line);)
        EXPECT_EQ(line.find("libGL"), std::string::npos) << line;

    x.typeCtrlQ();
    EXPECT_EQ(x.waitForExit(15000), 0);
    EXPECT_TRUE(fs::exists(fs::path(x.settingsFolder()) / "quenwick")) << "the store was written";
}

// A folder of the test's own, removed with everything in it.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tumbelo4-xvfb-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The game's program beside a damaged copy of its container (cut to half its length), where the
// program looks for its data.
TEST(StartUpOnXvfb, ARefusedContainerShowsItsMessageInAWindow) {
    TempFolder install;
    fs::create_directories(install.path / "data");
    fs::copy_file(GameUnderXvfb::kProgram, install.path / "tumbelo4");
    {
        std::ifstream whole(CanvasHarness::kContainer, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(install.path / "data" / "tumbeloIV.bin", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const MessageWindow::Picture expected =
        MessageWindow::draw({Startup::kNoContainer, Startup::kProduct, MB_OK | MB_ICONEXCLAMATION});
    const util::RectangleNM box(0, 0, expected.width, expected.height);

    GameUnderXvfb x;
    ASSERT_TRUE(x.serverUp()) << "Xvfb did not start";
    x.setProgram((install.path / "tumbelo4").string());
    x.setLogFile((install.path / "log.txt").string());
    ASSERT_TRUE(x.launch());
    EXPECT_TRUE(x.waitUntil([&] { return x.difference(box, expected.pixels) < 1; }, 15000))
        << "the message never showed";
    fs::create_directories(kScreens);
    writePng(kScreens / "game-refused-container.png", [&] {
        std::vector<uint32_t> screen(800 * 600, 0xFF000000u);
        const std::vector<uint32_t> shown = x.grab(box);
        for (size_t i = 0; i < shown.size(); ++i)
            screen[(i / expected.width) * 800 + i % expected.width] = shown[i];
        return screen;
    }());
    x.typeKey(XK_Return);
    EXPECT_EQ(x.waitForExit(10000), 1);
}

// The game started over a damaged settings file, and over a store whose last profile's record is not
// a record: the start menu comes with the canvas's pop-up telling of it, as the canvas draws it over
// the same data. OK closes it; the damaged data is kept.
TEST(StartUpOnXvfb, DamagedSavedDataIsToldOnTheScreen) {
    const struct {
        const char* what;
        void (*damage)(const std::string& storeFolder);
        bool (*kept)(const SettingsFile& settings);
    } cases[] = {
        {"settings file",
         [](const std::string& storeFolder) {
             fs::create_directories(storeFolder);
             std::ofstream(storeFolder + "/quenwick.TumbeloIII.sqlite3", std::ios::binary) << std::string(8192, 'x');
         },
         [](const SettingsFile& settings) { return !settings.damagedFiles().empty(); }},
        {"profile record",
         [](const std::string& storeFolder) {
             lang::Ref<sprite::User> store = lang::Ref<sprite::User>::adopt(new sprite::User(storeFolder, ""));
             store->loadOptions(SettingsFile::kOptionsName);
             store->setStringOption("MRUHSNAME", "Anna");
             store->setStringOption("Anna\\userdata", "not a record");
         },
         [](const SettingsFile& settings) { return settings.text("Anna\\userdata.damaged") == "not a record"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameUnderXvfb x;
        ASSERT_TRUE(x.serverUp()) << "Xvfb did not start";
        util::RectangleNM notice;
        util::RectangleNM ok;
        std::vector<uint32_t> expected;
        {
            TempFolder harnessStore;
            c.damage(harnessStore.path.string());
            testing::internal::CaptureStderr();
            CanvasHarness game(CanvasHarness::kContainer, harnessStore.path.string());
            ASSERT_TRUE(game.load()) << game.problem();
            testing::internal::GetCapturedStderr();
            game.step();
            auto* popUp = dynamic_cast<sprite::DialogSprite*>(game.canvas().getSpriteBase("mapbigpopupdlg"));
            ASSERT_TRUE(popUp && popUp->visible());
            notice = util::RectangleNM(popUp->getX(), popUp->getY(), popUp->getWidth(), popUp->getHeight());
            const util::RectangleNM& button =
                popUp->getSpriteBase("PopUpOk")->getBounding();
            ok = util::RectangleNM(notice.x + button.x, notice.y + button.y, button.width, button.height);
            expected = cut(game.render()->getImageBuffer(), notice);
        }
        c.damage(x.settingsFolder() + "/quenwick");
        ASSERT_TRUE(x.launch());
        EXPECT_TRUE(x.waitUntil([&] { return x.difference(notice, expected) < 2; }, 20000))
            << "the notice never showed";
        fs::create_directories(kScreens);
        writePng(kScreens / (std::string("game-damaged-") + (c.what[0] == 's' ? "settings" : "profile") + ".png"),
                 x.grab(util::RectangleNM(0, 0, 800, 600)));
        x.click(ok.x + ok.width / 2, ok.y + ok.height / 2);
        EXPECT_TRUE(x.waitUntil([&] { return x.difference(notice, expected) > 10; }, 5000)) << "OK closes it";
        x.typeCtrlQ();
        EXPECT_EQ(x.waitForExit(15000), 0);
        EXPECT_TRUE(c.kept(SettingsFile(x.settingsFolder())));
    }
}

}  // namespace
