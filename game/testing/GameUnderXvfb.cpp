#include "game/testing/GameUnderXvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

// Last: Xlib's macros (None, Status, Bool) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

const char* const GameUnderXvfb::kProgram = QUENWICK_GAME_PROGRAM;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

::Display* xdisplay(void* d) {
    return static_cast<::Display*>(d);
}

// A window being mapped or resized may refuse a read; Xlib's default handler would end the test.
int ignoreXError(::Display*, XErrorEvent*) {
    return 0;
}

// Forks a child that dies with this process and runs argv with env; -1 when it could not.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd) {
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) return child;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    const int null = open("/dev/null", O_WRONLY);
    for (int fd : {1, 2})
        if (fd != keepFd) dup2(null, fd);
    execvpe(args[0], args.data(), vars.data());
    _exit(127);
}

// Ends a child: TERM, then KILL after a few seconds.
void end(pid_t& child) {
    if (child <= 0) return;
    kill(child, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
}

}  // namespace

GameUnderXvfb::GameUnderXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    server_ = spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        env, -1);
    close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (server_ > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return;
    displayName_ = number.substr(0, number.find('\n'));
    displayName_.insert(displayName_.begin(), ':');
    XSetErrorHandler(ignoreXError);
    display_ = XOpenDisplay(displayName_.c_str());
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbelo4-settings-XXXXXX").string();
    if (mkdtemp(pattern.data())) settings_ = pattern;
}

GameUnderXvfb::~GameUnderXvfb() {
    end(game_);
    if (display_) XCloseDisplay(xdisplay(display_));
    end(server_);
    if (!settings_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(settings_, ignored);
    }
}

bool GameUnderXvfb::launch() {
    if (!display_ || game_ > 0) return false;
    const auto replaced = [](const std::string& v) {
        for (const char* name : {"DISPLAY=", "XDG_CONFIG_HOME=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
                                 "ALSOFT_DRIVERS=", "SDL_RENDER_DRIVER=", "SDL_FRAMEBUFFER_ACCELERATION="})
            if (v.rfind(name, 0) == 0) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.insert(env.end(), {"DISPLAY=" + displayName_, "XDG_CONFIG_HOME=" + settings_, "SDL_VIDEODRIVER=x11",
                           "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "SDL_RENDER_DRIVER=software",
                           "SDL_FRAMEBUFFER_ACCELERATION=0"});
    game_ = spawn({kProgram}, env, 2);
    window_ = 0;
    return game_ > 0;
}

bool GameUnderXvfb::findWindow() {
    if (window_) return true;
    if (!display_) return false;
    ::Display* d = xdisplay(display_);
    ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !window_; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == kWidth &&
            a.height == kHeight)
            window_ = children[i];
    }
    if (children) XFree(children);
    return window_ != 0;
}

std::vector<uint32_t> GameUnderXvfb::grab(const util::RectangleNM& area) {
    if (!findWindow()) return {};
    ::Display* d = xdisplay(display_);
    XImage* image = XGetImage(d, window_, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            pixels.push_back(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

double GameUnderXvfb::difference(const util::RectangleNM& area, const std::vector<uint32_t>& expected) {
    const std::vector<uint32_t> shown = grab(area);
    if (shown.empty() || shown.size() != expected.size()) return 255;
    double sum = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int((shown[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF));
    return sum / (3.0 * shown.size());
}

bool GameUnderXvfb::waitUntil(const std::function<bool()>& done, long ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void GameUnderXvfb::typeCtrlQ() {
    if (!findWindow()) return;
    ::Display* d = xdisplay(display_);
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode q = XKeysymToKeycode(d, XK_q);
    XTestFakeKeyEvent(d, control, True, 0);
    XTestFakeKeyEvent(d, q, True, 0);
    XTestFakeKeyEvent(d, q, False, 0);
    XTestFakeKeyEvent(d, control, False, 0);
    XSync(d, False);
}

int GameUnderXvfb::waitForExit(long ms) {
    if (game_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(game_, &status, WNOHANG) == game_) {
            game_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

long GameUnderXvfb::residentKilobytes() const {
    if (game_ <= 0) return 0;
    std::ifstream status("/proc/" + std::to_string(game_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
