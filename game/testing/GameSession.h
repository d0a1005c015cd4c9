#pragma once
// A player at the real game: what the screen shows and what to press, by the names the game's data
// gives its sprites. It joins the game on an X server (GameUnderXvfb) to the game's own layout
// (GameLayout): a sprite is on the screen when the window's pixels under it match its picture, and a
// press is a click at its middle.
//
//     GameSession player(x, layout);
//     ASSERT_TRUE(player.waitFor("startmenudlg/starttitle"));
//     player.press("startmenudlg/greenstart");
//
// Waits are given in milliseconds of an ordinary build; builds with sanitizers, which run the game
// several times slower, wait longer (timeScale). Every wait gives up at once when the game has ended.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "corelib/util/RectangleNM.h"

class GameLayout;
class GameUnderXvfb;

class GameSession {
public:
    // Mean difference per channel below which a sprite counts as shown.
    static constexpr double kTolerance = 6.0;
    static const int timeScale;

    GameSession(GameUnderXvfb& x, GameLayout& layout) : x_(x), layout_(layout) {}

    GameUnderXvfb& x() { return x_; }
    GameLayout& layout() { return layout_; }

    // The whole window as it is now (0xFFRRGGBB, 800 x 600); empty without a window.
    std::vector<uint32_t> screen();

    // Whether the window shows the sprite at its data-file place: any of its frames, so a button under
    // the pointer or disabled counts.
    bool shows(const std::string& path, double tolerance = kTolerance);
    // Waits until it shows; false when it did not within ms (scaled).
    bool waitFor(const std::string& path, long ms = 10000);
    // Waits until any of them shows; its index, or -1.
    int waitForAny(std::initializer_list<std::string> paths, long ms = 10000);
    // Waits until it no longer shows.
    bool waitGone(const std::string& path, long ms = 10000);
    // Waits until two pictures of the area taken 100 ms apart are the same; false when the area kept
    // changing for ms.
    bool waitStill(const util::RectangleNM& area, long ms = 5000);

    // A click at the sprite's middle, or at the opaque pixel of its picture nearest the middle when
    // the middle is see-through; false when the data has no such sprite.
    bool press(const std::string& path);
    // The pointer rests where it covers nothing of the game's (the window's bottom-right corner), so no
    // button shows its pointer-over look.
    void restPointer();

private:
    // Polls done until it holds (true), the game ends or ms (scaled) pass (false).
    bool waitWhileAlive(const std::function<bool()>& done, long ms);

    GameUnderXvfb& x_;
    GameLayout& layout_;
};
