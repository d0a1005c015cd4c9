/*
 * Provides Win32-style locks, semaphores, timing and message boxes, and platform queries, over the
 * C++ library, POSIX and SDL. A message box is handed to the main thread, tried with SDL's own
 * box, then with MessageWindow, and last written to stderr with a cautious answer. Sleep on the
 * main thread keeps serving queued tasks, so threads waiting for a box or another call are not
 * held up by it. One process-wide mutex guards both the late creation of critical sections and the
 * font name; the separator overrides are atomics.
 */
#include "corelib/platform/Platform.h"

#include "corelib/platform/MessageWindow.h"

#include <SDL.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <thread>

#include "corelib/lang/String.h"
#include "corelib/util/RectangleNM.h"

extern char** environ;

namespace {

// A function-local static, built on first use, so that it exists even when a lock is entered while
// other static objects are still being constructed.
std::mutex& creationMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

// Replaces a lock that is already there, so it must not run while a thread holds or awaits the
// section.
void InitializeCriticalSection(CRITICAL_SECTION* cs) { cs->mutex = std::make_unique<std::recursive_mutex>(); }

// The creation mutex makes two threads that enter an unprepared section together end up with the
// same lock. It is released before the lock is taken: held while waiting, it would stall every
// other section's entry too, including one the current holder may need before it can leave.
void EnterCriticalSection(CRITICAL_SECTION* cs) {
    std::recursive_mutex* m;
    {
        std::lock_guard<std::mutex> lock(creationMutex());
        if (!cs->mutex) cs->mutex = std::make_unique<std::recursive_mutex>();
        m = cs->mutex.get();
    }
    m->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
    if (cs->mutex) cs->mutex->unlock();
}

// Entering the section again afterwards creates a new lock.
void DeleteCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.reset(); }

long InterlockedIncrement(long* value) {
    // fetch_add returns the old value, hence the + 1. The caller's plain long needs no atomic
    // type, but threads that touch it at the same time must all go through these functions.
    return std::atomic_ref<long>(*value).fetch_add(1, std::memory_order_acq_rel) + 1;
}

long InterlockedDecrement(long* value) {
    // A count of 1 returns 0, and only one of several racing callers sees that 0.
    return std::atomic_ref<long>(*value).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

class Semaphore {
public:
    void signal() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A flag, not a count: two signals before a wait release one wait only. A signal that
            // comes before the wait is not lost.
            signalled_ = true;
        }
        cv_.notify_one();
    }
    bool wait(unsigned long ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Checked under the mutex before and after sleeping, so a spurious wake-up does not count
        // as a signal.
        auto ready = [&] { return signalled_; };
        const bool got = ms >= INFINITE ? (cv_.wait(lock, ready), true)
                                        : cv_.wait_for(lock, std::chrono::milliseconds(ms), ready);
        // Taking the signal resets it under the same lock, so one signal lets a single waiter
        // through; a timeout leaves the flag alone.
        if (got) signalled_ = false;
        return got;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

SemaphoreHandle CreateBinarySemaphore() { return new Semaphore; }
void SignalSemaphore(SemaphoreHandle s) {
    if (s) s->signal();
}
void DeleteSemaphore(SemaphoreHandle s) { delete s; }
// A null handle reports a timeout at once, without waiting, even for INFINITE. A wait of 0 just
// polls.
unsigned long WaitForSingleObject(SemaphoreHandle s, unsigned long ms) {
    return s && s->wait(ms) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

unsigned long timeGetTime() {
    using namespace std::chrono;
    // The starting point of the clock is arbitrary; only differences between two readings mean
    // something.
    return static_cast<unsigned long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Another thread just sleeps. The main thread alternates between running tasks and waiting for
// more: in a sleep of 100 ms, a task arriving after 30 ms ends the wait, runs, and the rest is
// waited for. Tasks run at least once, even for 0 ms, and a long task can make the sleep longer
// than asked.
void Sleep(unsigned long ms) {
    if (!platform::IsMainThread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    const unsigned long end = timeGetTime() + ms;
    for (;;) {
        platform::RunMainTasks();
        const unsigned long now = timeGetTime();
        // Must come before the subtraction below: the values are unsigned, so end - now would wrap
        // to a huge wait once the time is past.
        if (now >= end) return;
        platform::WaitForMainTasks(static_cast<long>(end - now));
    }
}

unsigned long GetCurrentThreadId() { return static_cast<unsigned long>(syscall(SYS_gettid)); }

namespace {

// A real display: not SDL's headless drivers, and an X or Wayland server to talk to.
bool haveDisplay() {
    auto headless = [](const char* driver) {
        return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    };
    // Once video runs, the driver in use decides; before that only the environment can tell.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return !headless(SDL_GetCurrentVideoDriver());
    if (headless(std::getenv("SDL_VIDEODRIVER"))) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// A box nobody saw: its text goes to stderr, and a question gets its cautious answer (Cancel, No),
// since an unasked question is no consent.
int answerUnseen(const MessageBoxParams& p) {
    const unsigned kind = p.flags & 0x0F;
    const char* answer = kind == MB_OKCANCEL ? " [not shown: Cancel]"
                         : kind == MB_YESNO  ? " [not shown: No]"
                                             : "";
    std::fprintf(stderr, "%s: %s%s\n", p.caption.c_str(), p.text.c_str(), answer);
    return kind == MB_OKCANCEL ? IDCANCEL : kind == MB_YESNO ? IDNO : IDOK;
}

}  // namespace

int SafeMessageBox(const MessageBoxParams& p) {
    const unsigned kind = p.flags & 0x0F;
    if (!haveDisplay()) return answerUnseen(p);
    // Each button's id is the answer itself, so the hit is returned without translation. SDL reads
    // only the first count entries.
    SDL_MessageBoxButtonData buttons[2];
    int count = 1;
    if (kind == MB_OKCANCEL) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        count = 2;
    } else if (kind == MB_YESNO) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
    }
    SDL_MessageBoxData data{};
    // The icon is in bits 4 to 7, where MB_ICONEXCLAMATION is 0x30; other icons show as
    // information.
    data.flags = ((p.flags & 0xF0) == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                 SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // These pointers borrow from p, which must stay alive until SDL returns.
    data.title = p.caption.c_str();
    data.message = p.text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int hit = -1;
    // Where the platform's box cannot be shown, the game's own window shows it.
    if (SDL_ShowMessageBox(&data, &hit) != 0) hit = MessageWindow::show(p);
    // A box that could not be shown, or was closed without a button, was not answered either.
    if (hit < 0) return answerUnseen(p);
    return hit;
}

int MessageBox(void*, const lang::String& text, const lang::String& caption, unsigned flags) {
    // The text is converted before the call changes threads. The closure borrows params and
    // answer, which works because CallFromMainTask returns only when it has run or will not run.
    MessageBoxParams params{text.toUtf8(), caption.toUtf8(), flags};
    int answer = IDOK;
    if (!CallFromMainTask([&] { answer = SafeMessageBox(params); })) answer = answerUnseen(params);
    return answer;
}

int MessageBox(void* owner, const char* text, const char* caption, unsigned flags) {
    return MessageBox(owner, lang::String(text), lang::String(caption), flags);
}

namespace platform_independent {
namespace {

bool ensureVideo() {
    // Video started here is left running for later calls.
    return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

lang::String& fontName() {
    // Allocated and never deleted, so it outlives the destructors run at exit. Callers hold
    // creationMutex while using the reference.
    static lang::String* name = new lang::String("Helvetica");
    return *name;
}

// 0 means no override.
std::atomic<char> gDecimalOverride{0};
std::atomic<char> gThousandsOverride{0};

// One CP1252 character for a separator text of the locale; fallback when there is none.
char separatorOf(nl_item item, char fallback) {
    // A locale object of its own, taken from the environment, leaves the process's global locale
    // as it is.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc) return fallback;
    // Copied before freelocale, because the returned text belongs to the locale object.
    const std::string text = nl_langinfo_l(item, loc);
    freelocale(loc);
    if (text.empty()) return fallback;
    // Thin and narrow no-break spaces have no code-page byte: the plain no-break space stands in.
    if (text == "\u202F" || text == "\u2009") return '\xA0';
    const lang::String s = lang::String::fromUtf8(text);
    // A separator of several characters, or one that comes out as '?', counts as none.
    return s.length() == 1 && s.charAt(0) != '?' ? s.charAt(0) : fallback;
}

// The buffer needs room for two bytes.
void writeSeparator(char* buf, char c) {
    if (!buf) return;
    buf[0] = c;
    buf[1] = '\0';
}

}  // namespace

void GetAvailableScreenSize(util::RectangleNM& rect) {
    SDL_Rect r{0, 0, 0, 0};
    // The rectangle stays all zero when video cannot start.
    if (ensureVideo()) SDL_GetDisplayUsableBounds(0, &r);
    rect = util::RectangleNM(r.x, r.y, r.w, r.h);
}

int ScreenDepth() {
    SDL_DisplayMode mode;
    if (!ensureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    const int bits = SDL_BITSPERPIXEL(mode.format);
    // A 24-bit colour mode is held in 32-bit pixels.
    return bits == 24 && SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : bits;
}

bool FontSmoothing() { return true; }

void SetFontName(const lang::String& name) {
    std::lock_guard<std::mutex> lock(creationMutex());
    fontName() = name;
}

std::string FontName() {
    // The copy is made while the lock is still held, so a concurrent SetFontName cannot change the
    // text halfway.
    std::lock_guard<std::mutex> lock(creationMutex());
    return fontName().c_str();
}

void GetDecimalSeparator(char* buf, unsigned long) {
    // The locale is asked once, at the first call; the override is looked up each time and so
    // takes effect at once.
    static const char fromLocale = separatorOf(RADIXCHAR, '.');
    const char o = gDecimalOverride.load();
    writeSeparator(buf, o ? o : fromLocale);
}

void GetThousandsSeparator(char* buf, unsigned long) {
    static const char fromLocale = separatorOf(THOUSEP, ',');
    const char o = gThousandsOverride.load();
    writeSeparator(buf, o ? o : fromLocale);
}

void SetNumberSeparators(char decimal, char thousands) {
    gDecimalOverride.store(decimal);
    gThousandsOverride.store(thousands);
}

bool FileExists(const char* path) {
    if (!path) return false;
    if (!std::strchr(path, '/')) return true;
    struct stat st;
    // Folders count as existing too.
    return stat(path, &st) == 0;
}

std::string GetResourcesPath() {
    char exe[4096];
    // readlink adds no terminating NUL, so one byte is kept free for it. If the link cannot be
    // read, the relative folder "data" is used.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "data";
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.find_last_of('/'));
    const std::string installed = dir + "/../share/tumbelo4";
    struct stat st;
    if (stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
    return dir + "/data";
}

std::string NormalizeURL(const char* url) {
    if (!url) return "";
    std::string s(url);
    if (s.find("://") == std::string::npos) s = "http://" + s;
    // Only the first line feed and the first carriage return go, as from a pasted line; a second
    // one is caught by the control character check below.
    if (auto lf = s.find('\n'); lf != std::string::npos) s.erase(lf, 1);
    if (auto cr = s.find('\r'); cr != std::string::npos) s.erase(cr, 1);
    size_t hostStart;
    if (strncasecmp(s.c_str(), "http://", 7) == 0) {
        hostStart = 7;
    } else if (strncasecmp(s.c_str(), "https://", 8) == 0) {
        hostStart = 8;
    } else {
        return "";
    }
    if (hostStart >= s.size() || s[hostStart] == '/') return "";
    // unsigned char matters: as negative values of a signed char, UTF-8 bytes from 0x80 up would
    // pass for control characters and be refused.
    for (unsigned char c : s) {
        if (c <= 0x20 || c == 0x7F) return "";
    }
    return s;
}

void LaunchURL(const char* url, unsigned long) {
    const std::string address = NormalizeURL(url);
    if (address.empty()) return;
    char program[] = "xdg-open";
    // argv needs writable text, so it points into a local copy.
    std::string arg = address;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
    // Reap the opener when it ends so that it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace platform_independent
