#pragma once
// The real game program (build/game/app/tumbelo4) on an X server of its own, for whole-process tests
// and benchmarks. The server is Xvfb on the first free display, which it reports through a pipe
// (-displayfd), with a small window manager (evilwm), which full screen needs; both are started by
// the constructor and stopped by the destructor, and die with the test even when the test crashes. The game
// runs as a player starts it, with a private settings folder and OpenAL's null output as its sound device;
// the test reads the window's pixels back, moves the pointer, clicks and types through the XTEST
// extension as a player would, and waits for the program to end or ends it. The settings folder lives as long
// as the object, so a second launch finds what the first one stored.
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
    // Starts the game (kProgram unless another program was set); false when it could not be started
    // or still runs.
    bool launch();
    pid_t pid() const { return game_; }
    bool running() const { return game_ > 0; }
    // Whether the game still runs: false once it has ended, also before its end was collected.
    bool alive() const;
    // Another program to start in place of the game, with its arguments: a build of the game for
    // measurements.
    void setProgram(std::string program, std::vector<std::string> arguments = {});
    // From the next launch on: OpenAL's null output as the sound device (the default), or no sound
    // device at all.
    void setSoundDevice(bool on) { soundDevice_ = on; }
    // The game's standard output and error go to the end of this file from the next launch on (else
    // stdout is dropped and stderr is the test's).
    void setLogFile(std::string path) { logFile_ = std::move(path); }

    // The game's window, once it is shown.
    bool findWindow();
    // The window's pixels of the area, 0xFFRRGGBB row by row; empty without a window.
    std::vector<uint32_t> grab(const util::RectangleNM& area);
    // The mean difference per colour channel between the window's area and the expected pixels (of
    // the same size); 255 without a window.
    double difference(const util::RectangleNM& area, const std::vector<uint32_t>& expected);
    // The mean difference per colour channel between the window's area and those pixels of the
    // expected picture (of the same size) that are opaque; 255 without a window or opaque pixels.
    double differenceOverOpaque(const util::RectangleNM& area, const std::vector<uint32_t>& expected);
    // Polls done() every 10 ms; false when it did not hold within ms.
    bool waitUntil(const std::function<bool()>& done, long ms);
    // The window's size on the server (800 x 600 in a window; the screen's in full screen); 0 x 0
    // without a window.
    util::RectangleNM windowArea();
    // The server's screen size.
    util::RectangleNM screenArea();

    // The pointer moves to a point of the window (window coordinates).
    void moveTo(int x, int y);
    // The pointer moves there, then the left button is pressed and released.
    void click(int x, int y);
    // The left button pressed at from, the pointer moved to to in steps, the button released there.
    void drag(int fromX, int fromY, int toX, int toY);
    // Gives the window the keyboard focus and types the text: letters, digits, blanks and the
    // punctuation of a US keyboard, capitals with Shift.
    void typeText(const std::string& text);
    // Gives the window the keyboard focus and types one key by its X keysym (XK_Return is 0xff0d,
    // XK_BackSpace 0xff08, XK_Escape 0xff1b).
    void typeKey(unsigned long keysym);
    // Gives the window the keyboard focus and types Ctrl+Q.
    void typeCtrlQ();
    // The game's exit status, or -1 when it has not ended within ms (or was ended by a signal).
    int waitForExit(long ms);
    // Ends the game at once with SIGKILL, as a crash or a power cut would, and waits for it.
    void kill();
    // The game's resident memory in kilobytes; 0 when it does not run.
    long residentKilobytes() const;
    // The game's settings folder (its XDG_CONFIG_HOME).
    const std::string& settingsFolder() const { return settings_; }

private:
    // A small window manager on the server, as every desktop has one: full screen is the window
    // manager's to grant.
    void startWindowManager(std::vector<std::string> env);
    // The window's top-left corner on the screen.
    bool windowOrigin(int& x, int& y);
    void focus();
    void key(unsigned long keysym, bool shift);

    std::string program_;
    std::vector<std::string> arguments_;
    std::string logFile_;
    bool soundDevice_ = true;
    std::string displayName_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    pid_t game_ = -1;
    void* display_ = nullptr;  // the Xlib Display
    unsigned long window_ = 0;
    std::string settings_;
};
