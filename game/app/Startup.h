#pragma once
// What the program does before and around its window: it opens the game's container from the
// resources folder, checks that the screen has room for the 800 x 600 window, then runs the frame and
// the event loop until the game quits. A failed check shows its message and ends with status 1.

#include "corelib/util/RectangleNM.h"

namespace sprite {
class FrameClock;
}

class Startup {
public:
    static constexpr const char* kContainer = "tumbeloIV.bin";
    static constexpr const char* kProduct = "Tumbelo IV";
    static constexpr const char* kNoContainer = "Cannot open data file. Please reinstall this game.";
    static constexpr const char* kScreenTooSmall = "Display Settings Too Small.";
    static constexpr int kLeastWidth = 800;
    static constexpr int kLeastHeight = 600;

    // Whether the area of the screen available to windows holds the game's window.
    static bool screenFits(const util::RectangleNM& available);
    // The whole program; its exit status. The game's own entry passes no clock: the render thread
    // keeps the system's. A build that measures the game passes one of its own (it must outlive the
    // call), which no player can reach.
    static int run(sprite::FrameClock* frameClock = nullptr);
};
