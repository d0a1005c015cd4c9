/*
 * Runs a program as a child process against a private X server and drives it from outside through
 * its pixels and synthetic input. The constructor forks the server, learns its display number and
 * opens a connection of its own; launch() then forks the game with an environment that points at
 * that display. findWindow() ties the two together by matching the game's process id to a window,
 * and the grabbing, pointer and typing methods go through it first. The shared state is game_,
 * positive from launch() until waitForExit() or kill() collects the child, and window_, a cached
 * id that is dropped at the same moments.
 */
#include "game/testing/GameUnderXvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

// Last: Xlib's macros (None, Status, Bool) would clash with names above.
#include <X11/Xatom.h>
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
    // The header keeps the connection as void*, so files that include it do not get Xlib's macros.
    return static_cast<::Display*>(d);
}

// A window being mapped or resized may refuse a read; Xlib's default handler would end the test.
int ignoreXError(::Display*, XErrorEvent*) {
    // Xlib ignores this value. The failed call still shows in its own result, such as a null image
    // in grab(), so callers must test results.
    return 0;
}

// Forks a child that dies with this process and runs argv with env. Its stdout and stderr go to the
// end of log when one is named; else stdout is dropped and stderr is this process's (keepStderr) or
// dropped. -1 when it could not.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool keepStderr,
            const std::string& log = {}) {
    // Both arrays are built before the fork, so the child allocates nothing between fork and exec.
    // They only borrow the characters of argv and env.
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    // The parent leaves here, with the child's id or with -1 when the fork failed; everything
    // below runs in the child.
    if (child != 0) return child;
    // Linux sends this signal when the thread that forked ends, not only when the whole process
    // does, so the thread that starts a child has to outlive it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died between fork and prctl, the signal would never come. A changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(1);
    if (!log.empty()) {
        // Both streams share one descriptor in append mode, so their output keeps its order and a
        // second launch adds to the log instead of overwriting it.
        const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (file < 0) _exit(126);
        dup2(file, 1);
        dup2(file, 2);
    } else {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (!keepStderr) dup2(null, 2);
    }
    // Searches PATH, which is how the bare names Xvfb and evilwm are found. It returns only on
    // failure, and _exit then leaves without running the exit handlers or flushing the buffers
    // copied from the parent.
    execvpe(args[0], args.data(), vars.data());
    _exit(127);
}

// Lets the events sent so far reach the game before the next.
void settle(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool processRuns(pid_t child) {
    // With WNOHANG, waitid also succeeds when the child has not ended and then leaves si_pid at 0,
    // so the zeroed struct tells "still running" from "ended". WNOWAIT leaves the exit status for
    // a later waitpid.
    siginfo_t info{};
    return child > 0 && waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// Ends a child: TERM, then KILL after a few seconds.
void end(pid_t& child) {
    // Covers children that were never started or were already collected; kill() with 0 or -1 would
    // signal a whole group of processes.
    if (child <= 0) return;
    kill(child, SIGTERM);
    // 50 rounds of 100 ms give the child about 5 seconds to leave by itself.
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
    // The server must inherit only the writing end, whose number it gets as an argument, so the
    // reading end is closed on exec.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    server_ = spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        env, false);
    // With this copy closed the server holds the writing end alone, so its death shows up as end
    // of file in the loop below instead of a wait for the full 15 seconds.
    close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (server_ > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // The short timeout brings the loop back to its deadline check at least every 200 ms while
        // nothing arrives.
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // The number may arrive in pieces, so it counts as complete only with its newline: "99\n"
        // becomes the display name ":99".
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Without a full number display_ stays null, which serverUp() and launch() report; the
    // destructor still ends the server process.
    if (number.find('\n') == std::string::npos) return;
    displayName_ = number.substr(0, number.find('\n'));
    displayName_.insert(displayName_.begin(), ':');
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(ignoreXError);
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_) startWindowManager(env);
    // mkdtemp replaces the X's in place. If it fails, settings_ stays empty, which the destructor
    // takes as nothing to remove.
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbelo4-settings-XXXXXX").string();
    if (mkdtemp(pattern.data())) settings_ = pattern;
}

void GameUnderXvfb::startWindowManager(std::vector<std::string> env) {
    env.push_back("DISPLAY=" + displayName_);
    // Its own messages name only the server's core font, which Xvfb always has.
    windowManager_ = spawn({"evilwm", "-fn", "fixed"}, env, false);
    ::Display* d = xdisplay(display_);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    // Holds the constructor until the window manager has announced itself on the root window, for
    // at most 5 seconds. If evilwm could not be started, its child ends at once and the wait stops
    // early.
    waitUntil(
        [&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool there =
                XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
                count > 0;
            if (data) XFree(data);
            return there || !processRuns(windowManager_);
        },
        5000);
}

// The order matters: clients go before the server, and the connection is closed while the server
// still answers, because Xlib ends the whole process when it finds its connection broken.
GameUnderXvfb::~GameUnderXvfb() {
    end(game_);
    end(windowManager_);
    if (display_) XCloseDisplay(xdisplay(display_));
    end(server_);
    if (!settings_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(settings_, ignored);
    }
}

void GameUnderXvfb::setProgram(std::string program, std::vector<std::string> arguments) {
    program_ = std::move(program);
    arguments_ = std::move(arguments);
}

bool GameUnderXvfb::launch() {
    // game_ stays positive after the game has ended by itself, so a second launch needs
    // waitForExit() or kill() first.
    if (!display_ || game_ > 0) return false;
    // Inherited values have to go, because a name that appears twice would usually be read from
    // its first entry, the inherited one. The match is at the start only: "DISPLAY=:0" is dropped,
    // "WAYLAND_DISPLAY=x" stays. The last two names are removed without a replacement, so the
    // developer's own settings do not reach the game.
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
                           "SDL_AUDIODRIVER=dummy",
                           // A driver list that names no driver opens no device.
                           soundDevice_ ? "ALSOFT_DRIVERS=null" : "ALSOFT_DRIVERS=none"});
    std::vector<std::string> argv{program_.empty() ? std::string(kProgram) : program_};
    argv.insert(argv.end(), arguments_.begin(), arguments_.end());
    // Success here means only that the fork worked. A program that cannot be executed shows up
    // later as exit status 127 from waitForExit(), and a log file that cannot be opened as 126.
    game_ = spawn(argv, env, true, logFile_);
    window_ = 0;
    return game_ > 0;
}

bool GameUnderXvfb::findWindow() {
    // The cached id is not checked again; it holds until the game is collected or launched anew.
    if (window_) return true;
    if (!display_ || game_ <= 0) return false;
    ::Display* d = xdisplay(display_);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    // The game's top-level window, inside the frame the window manager gave it: the shown window
    // that carries the game's process id.
    std::function<::Window(::Window)> search = [&](::Window w) -> ::Window {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib hands out 32-bit property items as unsigned longs, whatever the size of long, hence
        // the cast below. The count and format are tested before the value is read.
        if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            const bool ours =
                count == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == game_;
            XFree(data);
            XWindowAttributes a;
            // A viewable window has all its ancestors mapped too. One that carries the right id
            // but is not shown yet is passed over, so callers poll until it appears.
            if (ours && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
        }
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        ::Window found = 0;
        // Searches depth first and stops at the first match. The server's child list has to be
        // freed at every level.
        if (XQueryTree(d, w, &root, &parent, &children, &n))
            for (unsigned i = 0; i < n && !found; ++i) found = search(children[i]);
        if (children) XFree(children);
        return found;
    };
    window_ = search(DefaultRootWindow(d));
    return window_ != 0;
}

std::vector<uint32_t> GameUnderXvfb::grab(const util::RectangleNM& area) {
    if (!findWindow()) return {};
    ::Display* d = xdisplay(display_);
    // The area must lie within the window. Otherwise the server refuses the request, the image is
    // null and the result is empty, just as without a window.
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

// Sums the distances of red, green and blue and divides by three per pixel. For two pixels where
// one red value is off by 30, that is 30 / 6 = 5. The failure value 255 is also the largest
// possible mean, so a failed grab never passes for a match.
double GameUnderXvfb::difference(const util::RectangleNM& area, const std::vector<uint32_t>& expected) {
    const std::vector<uint32_t> shown = grab(area);
    if (shown.empty() || shown.size() != expected.size()) return 255;
    double sum = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int((shown[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF));
    return sum / (3.0 * shown.size());
}

double GameUnderXvfb::differenceOverOpaque(const util::RectangleNM& area,
                                           const std::vector<uint32_t>& expected) {
    const std::vector<uint32_t> shown = grab(area);
    if (shown.empty() || shown.size() != expected.size()) return 255;
    double sum = 0;
    size_t counted = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Pixels that are not fully opaque count neither in the sum nor in the divisor, so a small
        // opaque shape on a large clear picture is not diluted: one opaque pixel of four, off by 6
        // in each channel, gives 18 / 3 = 6.
        if ((expected[i] >> 24) != 0xFF) continue;
        ++counted;
        for (int shift : {0, 8, 16})
            sum += std::abs(int((shown[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF));
    }
    return counted ? sum / (3.0 * counted) : 255;
}

// Tests done() before looking at the clock, so it is called at least once even with ms 0. A done()
// that itself takes long can overrun the limit.
bool GameUnderXvfb::waitUntil(const std::function<bool()>& done, long ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

util::RectangleNM GameUnderXvfb::windowArea() {
    XWindowAttributes a;
    // Asks the server each time, so a switch to full screen shows in the next call.
    if (!findWindow() || !XGetWindowAttributes(xdisplay(display_), window_, &a)) return {};
    return util::RectangleNM(0, 0, a.width, a.height);
}

util::RectangleNM GameUnderXvfb::screenArea() {
    if (!display_) return {};
    ::Display* d = xdisplay(display_);
    return util::RectangleNM(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
}

bool GameUnderXvfb::windowOrigin(int& x, int& y) {
    if (!findWindow()) return false;
    ::Display* d = xdisplay(display_);
    ::Window child = 0;
    // Translating the window's own (0, 0) to the root takes in the frame the window manager put
    // around it.
    return XTranslateCoordinates(d, window_, DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

void GameUnderXvfb::moveTo(int x, int y) {
    int ox = 0, oy = 0;
    if (!windowOrigin(ox, oy)) return;
    ::Display* d = xdisplay(display_);
    // XTEST wants screen coordinates, so the window's origin, asked for anew on each move, is
    // added.
    XTestFakeMotionEvent(d, DefaultScreen(d), ox + x, oy + y, CurrentTime);
    XSync(d, False);
    settle(30);
}

void GameUnderXvfb::click(int x, int y) {
    moveTo(x, y);
    // moveTo() has already searched for the window; without one nothing was moved, and pressing
    // would hit whatever lies under the pointer.
    if (!window_) return;
    ::Display* d = xdisplay(display_);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    settle(60);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    settle(40);
}

void GameUnderXvfb::drag(int fromX, int fromY, int toX, int toY) {
    moveTo(fromX, fromY);
    if (!window_) return;
    ::Display* d = xdisplay(display_);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    settle(60);
    constexpr int kSteps = 8;
    // The division comes last, so the steps round but the final one lands exactly: from 100 to 200
    // the points are 112, 125, 137 and so on up to 200.
    for (int i = 1; i <= kSteps; ++i)
        moveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    settle(40);
}

// Callers must have found the window first. The request is only queued here, but the server
// handles it before the key events that follow on the same connection.
void GameUnderXvfb::focus() {
    XSetInputFocus(xdisplay(display_), window_, RevertToParent, CurrentTime);
}

void GameUnderXvfb::key(unsigned long keysym, bool shift) {
    ::Display* d = xdisplay(display_);
    const KeyCode code = XKeysymToKeycode(d, keysym);
    // Keycode 0 means that no key of the layout gives this keysym; the key is then silently left
    // out.
    if (!code) return;
    const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    // A keycode names the physical key, so the shifted sign needs Shift held around the press.
    if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
    XSync(d, False);
    settle(40);
}

void GameUnderXvfb::typeText(const std::string& text) {
    if (!findWindow()) return;
    focus();
    // The US layout's shifted punctuation; a letter's capital is its keysym's shifted form.
    static const std::string kShifted = "~!@#$%^&*()_+{}|:\"<>?", kUnshifted = "`1234567890-=[]\\;',./";
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isupper(u)) {
            key(static_cast<unsigned long>(std::tolower(u)), true);
        } else if (const size_t at = kShifted.find(c); at != std::string::npos) {
            key(static_cast<unsigned char>(kUnshifted[at]), true);
        } else {
            // Printable ASCII codes are their own keysyms. Control characters such as a newline
            // are not, so Return has to go through typeKey().
            key(c == ' ' ? XK_space : static_cast<unsigned long>(u), false);
        }
    }
}

void GameUnderXvfb::typeKey(unsigned long keysym) {
    if (!findWindow()) return;
    focus();
    key(keysym, false);
}

void GameUnderXvfb::typeCtrlQ() {
    if (!findWindow()) return;
    ::Display* d = xdisplay(display_);
    focus();
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode q = XKeysymToKeycode(d, XK_q);
    XTestFakeKeyEvent(d, control, True, 0);
    XTestFakeKeyEvent(d, q, True, 0);
    XTestFakeKeyEvent(d, q, False, 0);
    XTestFakeKeyEvent(d, control, False, 0);
    // Does not pause afterwards; follow it with waitForExit() or another wait.
    XSync(d, False);
}

// Collects the child, so the status can be had only once. A timeout and an end by signal both give
// -1; running() tells them apart, being still true after a timeout. With ms 0 the child is not
// looked at.
int GameUnderXvfb::waitForExit(long ms) {
    if (game_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(game_, &status, WNOHANG) == game_) {
            game_ = -1;
            window_ = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

bool GameUnderXvfb::alive() const {
    if (game_ <= 0) return false;
    siginfo_t info{};
    // WNOWAIT leaves the end to be collected by waitForExit or kill.
    return waitid(P_PID, static_cast<id_t>(game_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

void GameUnderXvfb::kill() {
    if (game_ <= 0) return;
    ::kill(game_, SIGKILL);
    // Collecting the child frees its process id and, with game_ reset, lets launch() start it
    // again with the same settings folder.
    waitpid(game_, nullptr, 0);
    game_ = -1;
    window_ = 0;
}

long GameUnderXvfb::residentKilobytes() const {
    if (game_ <= 0) return 0;
    std::ifstream status("/proc/" + std::to_string(game_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
