/*
 * Compares live window pictures with the looks that the layout gives, and clicks where the layout
 * says a sprite lies. Waiting for a sprite to appear or go and for an area to settle all pass
 * through waitWhileAlive, which alone applies timeScale and notices the end of the game.
 */
#include "game/testing/GameSession.h"

#include <chrono>
#include <thread>

#include "game/testing/GameLayout.h"
#include "game/testing/GameUnderXvfb.h"

// Set by the build when the game is built with sanitizers.
#ifdef QUENWICK_SANITIZED
const int GameSession::timeScale = 6;
#else
const int GameSession::timeScale = 1;
#endif

std::vector<uint32_t> GameSession::screen() {
    return x_.grab(util::RectangleNM(0, 0, 800, 600));
}

bool GameSession::shows(const std::string& path, double tolerance) {
    const util::RectangleNM area = layout_.where(path);
    if (area.width <= 0 || area.height <= 0) return false;
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<uint32_t> look = layout_.look(path, frame);
        // Frames are tried in order until one is missing, so a sprite with a single picture is
        // compared once.
        if (look.empty()) break;
        if (x_.differenceOverOpaque(area, look) < tolerance) return true;
    }
    return false;
}

bool GameSession::waitWhileAlive(const std::function<bool()>& done, long ms) {
    bool held = false;
    x_.waitUntil(
        [&] {
            // The condition is tried before the game's life is checked, so one that holds at the
            // last moment still counts. Its result is kept apart because the poll also stops when
            // the game has ended.
            held = done();
            return held || !x_.alive();
        },
        ms * timeScale);
    return held;
}

bool GameSession::waitFor(const std::string& path, long ms) {
    return waitWhileAlive([&] { return shows(path); }, ms);
}

// When several show at once, the earliest in the list wins.
int GameSession::waitForAny(std::initializer_list<std::string> paths, long ms) {
    int found = -1;
    waitWhileAlive(
        [&] {
            int i = 0;
            for (const std::string& path : paths) {
                if (shows(path)) {
                    found = i;
                    return true;
                }
                ++i;
            }
            return false;
        },
        ms);
    return found;
}

// A path that the data does not know never shows, so this returns true for it at once.
bool GameSession::waitGone(const std::string& path, long ms) {
    return waitWhileAlive([&] { return !shows(path); }, ms);
}

bool GameSession::waitStill(const util::RectangleNM& area, long ms) {
    std::vector<uint32_t> last = x_.grab(area);
    return waitWhileAlive(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::vector<uint32_t> now = x_.grab(area);
            // An empty grab does not count as still, though two of them would be equal.
            const bool still = !now.empty() && now == last;
            last = std::move(now);
            return still;
        },
        ms);
}

bool GameSession::press(const std::string& path) {
    const util::RectangleNM area = layout_.where(path);
    if (area.width <= 0 || area.height <= 0) return false;
    // The opaque pixel nearest the middle: a ring-shaped button is hit on its ring.
    int atX = area.width / 2, atY = area.height / 2;
    const std::vector<uint32_t> look = layout_.look(path);
    // Alpha is the top byte, and below 0x80 counts as see-through. A picture of another size than
    // the area is not searched.
    if (look.size() == size_t(area.width) * area.height &&
        (look[size_t(atY) * area.width + atX] >> 24) < 0x80) {
        long nearest = -1;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                if ((look[size_t(y) * area.width + x] >> 24) < 0x80) continue;
                const long d = long(x - area.width / 2) * (x - area.width / 2) +
                               long(y - area.height / 2) * (y - area.height / 2);
                // Squared distances are enough to compare: 3 across and 4 down gives 25. Ties go
                // to the first pixel in row order, and with no opaque pixel the middle stays.
                if (nearest < 0 || d < nearest) {
                    nearest = d;
                    atX = x;
                    atY = y;
                }
            }
        }
    }
    x_.click(area.x + atX, area.y + atY);
    return true;
}

void GameSession::restPointer() {
    x_.moveTo(799, 599);
}
