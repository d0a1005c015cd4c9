// The window on a real X server (Xvfb, started and stopped here): what reaches the screen is read
// back from the server.

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "corelib/lang/Lock.h"
#include "corelib/platform/MainTask.h"
#include "toolkit/Display.h"
#include "toolkit/EventLoop.h"
#include "toolkit/Frame.h"
#include "toolkit/Graphics.h"
#include "toolkit/WindowImage.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Xvfb on the first free display, which it reports through a pipe (-displayfd).
class XServer {
public:
    // The display name, or "" when the server did not come up within the time.
    std::string start(const char* screen) {
        int fds[2];
        if (pipe(fds) != 0) return "";
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                              screen, "-nolisten",  "tcp",      nullptr};
        // Forked before any thread of the test starts; the server dies with the test, even a crashed one.
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execvp("Xvfb", const_cast<char**>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return "";
        }
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return "";
        return ":" + number.substr(0, number.find('\n'));
    }

    // Stops the server and waits for it, at most a few seconds before it is killed.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    ~XServer() { stop(); }

private:
    pid_t pid_ = -1;
};

// A frame that can stop painting its own background, as the game's frame does once the canvas covers it.
class TestFrame : public window::Frame {
public:
    void onerase(window::Graphics& g) override {
        if (paintsItself) Frame::onerase(g);
    }
    void update(window::Graphics& g) override {
        if (paintsItself) Frame::update(g);
    }
    bool paintsItself = true;
};

// Xlib's default handler ends the program; a read of a window that is still changing size may fail.
int ignoreXError(::Display*, XErrorEvent*) {
    return 0;
}

void pump() {
    platform::PostToMainTask([] { PostQuitMessage(0); });
    window::RunEventLoop();
}

class WindowOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string display = server.start(screen());
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        frame = new TestFrame;
        ASSERT_TRUE(frame->create(nullptr, util::RectangleNM(0, 0, 800, 600)));
        frame->setBackground(window::Color(0, 0, 255));
        control = new window::Component;
        control->create(frame, util::RectangleNM(100, 100, 200, 150));
        control->setBackground(window::Color(255, 0, 0));
        control->show(true);
        frame->show(true);
        pump();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(frame->display()->windowId()), &info));
        xWindow = info.info.x11.window;
        x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr);
        XSetErrorHandler(ignoreXError);
    }

    virtual const char* screen() const { return "1280x800x24"; }

    void TearDown() override {
        if (x) XCloseDisplay(x);
        lang::release(control);
        lang::release(frame);
        // All of SDL, so that its session bus connection to the server goes too.
        SDL_Quit();
        server.stop();
    }

    // The colour the server shows at a window point (0xRRGGBB), once the shown pixels have settled.
    uint32_t shown(int px, int py, uint32_t expected) {
        uint32_t colour = 0xFFFFFFFF;  // nothing read
        for (int attempt = 0; attempt < 20; ++attempt) {
            XSync(x, False);
            XImage* image = XGetImage(x, xWindow, px, py, 1, 1, AllPlanes, ZPixmap);
            if (image) {
                colour = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
                XDestroyImage(image);
                if (colour == expected) break;
            }
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return colour;
    }

    // Whether the whole window on the server equals the back image's colours.
    bool showsTheBackImage() {
        window::WindowImage* image = frame->display()->backImage();
        for (int attempt = 0; attempt < 20; ++attempt) {
            XSync(x, False);
            XImage* shown = XGetImage(x, xWindow, 0, 0, 800, 600, AllPlanes, ZPixmap);
            bool same = shown != nullptr;
            if (shown) {
                lang::Lock lock(*image);
                const uint32_t* pixels = image->getImageBuffer();
                for (int py = 0; py < 600 && same; ++py)
                    for (int px = 0; px < 800 && same; ++px)
                        same = (XGetPixel(shown, px, py) & 0xFFFFFF) == (pixels[py * 800 + px] & 0xFFFFFF);
                XDestroyImage(shown);
            }
            if (same) return true;
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    XServer server;
    TestFrame* frame = nullptr;
    window::Component* control = nullptr;
    ::Display* x = nullptr;
    Window xWindow = 0;
};

TEST_F(WindowOnXvfb, ShowsThePaintedImage) {
    EXPECT_EQ(shown(50, 50, 0x0000FF), 0x0000FFu);
    EXPECT_EQ(shown(150, 150, 0xFF0000), 0xFF0000u);
    EXPECT_EQ(shown(299, 249, 0xFF0000), 0xFF0000u);
    EXPECT_EQ(shown(300, 250, 0x0000FF), 0x0000FFu);
}

// Mesa's GL, software on a machine without a GPU, costs more than all the game's own drawing.
bool glIsLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libGL") != std::string::npos || line.find("libLLVM") != std::string::npos) return true;
    return false;
}

TEST_F(WindowOnXvfb, ShowsTheImageOneToOneWithoutGL) {
    ASSERT_EQ(shown(150, 150, 0xFF0000), 0xFF0000u);
    EXPECT_FALSE(frame->display()->scaling());
    EXPECT_TRUE(showsTheBackImage());
    EXPECT_FALSE(glIsLoaded());
}

TEST_F(WindowOnXvfb, UploadsOnlyTheRepaintedArea) {
    ASSERT_EQ(shown(50, 50, 0x0000FF), 0x0000FFu);
    // Green everywhere in the back image, drawn behind the window surfaces' backs: it must never show.
    window::WindowImage* image = frame->display()->backImage();
    {
        lang::Lock lock(*image);
        uint32_t* pixels = image->getImageBuffer();
        std::fill(pixels, pixels + image->getWidth() * image->getHeight(), 0xFF00FF00u);
    }
    frame->paintsItself = false;
    control->setBackground(window::Color(255, 255, 0));
    control->repaint();
    pump();
    EXPECT_EQ(shown(150, 150, 0xFFFF00), 0xFFFF00u) << "the repainted area is shown";
    EXPECT_EQ(shown(50, 50, 0x0000FF), 0x0000FFu) << "nothing else was uploaded";
    EXPECT_EQ(shown(300, 250, 0x0000FF), 0x0000FFu);
}

}  // namespace

namespace {

// Without a window manager the X window keeps its size, so the full-screen picture is read where the
// software renderer composes it: the window's surface, as last presented.
TEST_F(WindowOnXvfb, FullScreenScalesTheImageBetweenBlackBars) {
    frame->setFullScreen(1, 0);
    pump();
    ASSERT_TRUE(frame->isFullScreen());
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(frame->display()->windowId()));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 1280);
    ASSERT_EQ(surface->h, 800);
    auto at = [&](int px, int py) {
        Uint8 r = 0, g = 0, b = 0;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch;
        SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + px * surface->format->BytesPerPixel),
                   surface->format, &r, &g, &b);
        return static_cast<uint32_t>(r << 16 | g << 8 | b);
    };
    // 1280 x 800 holds the image 4 / 3 larger: 1067 wide, with bars of 106 on either side.
    EXPECT_EQ(at(50, 400), 0x000000u);
    EXPECT_EQ(at(1230, 400), 0x000000u);
    EXPECT_EQ(at(120, 10), 0x0000FFu);
    EXPECT_EQ(at(1160, 790), 0x0000FFu);
    EXPECT_EQ(at(107 + 200 * 4 / 3, 175 * 4 / 3), 0xFF0000u) << "the control's centre, scaled";
    EXPECT_TRUE(frame->display()->scaling());
    EXPECT_FALSE(glIsLoaded());

    frame->setFullScreen(0, 0);
    pump();
    ASSERT_FALSE(frame->isFullScreen());
    EXPECT_FALSE(frame->display()->scaling()) << "back in a window, the image goes 1:1 again";
    EXPECT_TRUE(showsTheBackImage());
}

// A screen of the image's size shows it 1:1 in full screen too.
class WindowOnImageSizedXvfb : public WindowOnXvfb {
protected:
    const char* screen() const override { return "800x600x24"; }
};

TEST_F(WindowOnImageSizedXvfb, FullScreenShowsTheImageOneToOne) {
    frame->setFullScreen(1, 0);
    pump();
    ASSERT_TRUE(frame->isFullScreen());
    EXPECT_EQ(shown(150, 150, 0xFF0000), 0xFF0000u);
    EXPECT_FALSE(frame->display()->scaling());
    EXPECT_TRUE(showsTheBackImage());
}

}  // namespace
