// The game as a player starts it: the real program on an X server of its own shows its loading
// screen, reaches the start menu, and ends with status 0 on Ctrl+Q. What the server showed is kept in
// build/screens.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/testing/CanvasHarness.h"
#include "game/testing/GameUnderXvfb.h"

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

}  // namespace
