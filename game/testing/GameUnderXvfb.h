#pragma once
// The real game program (build/game/app/tumbelo4) on an X server of its own, for whole-process tests
// and benchmarks. The server is Xvfb on the first free display, which it reports through a pipe
// (-displayfd); it is started by the constructor and stopped by the destructor, and dies with the
// test even when the test crashes. The game runs with a private settings folder, no sound device and
// SDL's software renderer presenting without OpenGL, so that the server holds exactly what the game
// drew and no GL driver's libraries count in the game's memory; the test reads the
// window's pixels back, types keys through the XTEST extension and waits for the program to end.
//
//     GameUnderXvfb x;
//     ASSERT_TRUE(x.serverUp() && x.launch());
//     ASSERT_TRUE(x.waitUntil([&] { return x.matches(region, expected); }, 10000));
//     x.typeCtrlQ();
//     EXPECT_EQ(x.waitForExit(10000), 0);
//
// Make it before the test starts any thread of its own: the server and the game are forked.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corelib/util/RectangleNM.h"

class GameUnderXvfb {
public:
    static const char* const kProgram;

    // Starts the server; serverUp() says whether it came up.
    GameUnderXvfb();
    // Ends the game if it still runs, then the server; removes the settings folder.
    ~GameUnderXvfb();
    GameUnderXvfb(const GameUnderXvfb&) = delete;
    GameUnderXvfb& operator=(const GameUnderXvfb&) = delete;

    bool serverUp() const { return display_ != nullptr; }
    // Starts the game; false when it could not be started.
    bool launch();
    pid_t pid() const { return game_; }

    // The game's 800 x 600 window, once it is shown.
    bool findWindow();
    // The window's pixels of the area, 0xFFRRGGBB row by row; empty without a window.
    std::vector<uint32_t> grab(const util::RectangleNM& area);
    // The mean difference per colour channel between the window's area and the expected pixels (of
    // the same size); 255 without a window.
    double difference(const util::RectangleNM& area, const std::vector<uint32_t>& expected);
    // Polls done() every 10 ms; false when it did not hold within ms.
    bool waitUntil(const std::function<bool()>& done, long ms);

    // Gives the window the keyboard focus and types Ctrl+Q.
    void typeCtrlQ();
    // The game's exit status, or -1 when it has not ended within ms (or was ended by a signal).
    int waitForExit(long ms);
    // The game's resident memory in kilobytes; 0 when it does not run.
    long residentKilobytes() const;
    // The game's settings folder (its XDG_CONFIG_HOME).
    const std::string& settingsFolder() const { return settings_; }

private:
    std::string displayName_;
    pid_t server_ = -1;
    pid_t game_ = -1;
    void* display_ = nullptr;  // the Xlib Display
    unsigned long window_ = 0;
    std::string settings_;
};
