#pragma once
// The Win32-style functions and platform queries the class library and the game are written against,
// provided over the C++ standard library, POSIX and SDL.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "corelib/platform/MainTask.h"

namespace lang {
class String;
}
namespace util {
class RectangleNM;
}

// A recursive lock; critical sections are used only through the functions below.
struct CRITICAL_SECTION {
    std::unique_ptr<std::recursive_mutex> mutex;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
// Creates the lock on first use when it was never initialised.
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);

// Atomic; return the new value.
long InterlockedIncrement(long* value);
long InterlockedDecrement(long* value);

// A semaphore with a maximum count of 1.
class Semaphore;
using SemaphoreHandle = Semaphore*;
SemaphoreHandle CreateBinarySemaphore();
void SignalSemaphore(SemaphoreHandle s);
void DeleteSemaphore(SemaphoreHandle s);
constexpr unsigned long INFINITE = 0x7FFFFFFF;
constexpr unsigned long WAIT_OBJECT_0 = 0;
constexpr unsigned long WAIT_TIMEOUT = 258;
// Waits at most ms (INFINITE: without limit); WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT otherwise.
unsigned long WaitForSingleObject(SemaphoreHandle s, unsigned long ms);

// Milliseconds of a monotonic clock.
unsigned long timeGetTime();
// On the main thread the queued main-thread work goes on while it sleeps.
void Sleep(unsigned long ms);
unsigned long GetCurrentThreadId();

// Message box flags and answers.
constexpr unsigned MB_OK = 0;
constexpr unsigned MB_OKCANCEL = 1;
constexpr unsigned MB_YESNO = 4;
constexpr unsigned MB_ICONEXCLAMATION = 48;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDNO = 2;
constexpr int IDYES = 6;

struct MessageBoxParams {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    unsigned flags = 0;
};
// Shows the box on the main thread (through CallFromMainTask) and returns the answer; where the
// platform's box cannot be shown on the display, the game's own window shows it (MessageWindow). A box
// that cannot be shown at all (no display, no main loop) writes its text to stderr and answers OK, or
// for a question its cautious button: Cancel or No.
int MessageBox(void* owner, const char* text, const char* caption, unsigned flags);
int MessageBox(void* owner, const lang::String& text, const lang::String& caption, unsigned flags);
// The main-thread half of MessageBox.
int SafeMessageBox(const MessageBoxParams& params);

namespace platform_independent {

// The area of the main display available to windows.
void GetAvailableScreenSize(util::RectangleNM& rect);
// Bits per pixel of the desktop display mode.
int ScreenDepth();
bool FontSmoothing();

void SetFontName(const lang::String& name);
// The engine's font family ("Helvetica" unless set): a copy, which a later SetFontName leaves alone.
std::string FontName();

// The locale's separators, one CP1252 character and a NUL; '.' and ',' when the locale gives none.
void GetDecimalSeparator(char* buf, unsigned long size);
void GetThousandsSeparator(char* buf, unsigned long size);
// Replaces the locale's answer (0 restores it).
void SetNumberSeparators(char decimal, char thousands);

// A path without '/' always counts as existing: it names a container item or a file beside the game.
bool FileExists(const char* path);
// The folder of the game's data: <exe dir>/../share/tumbelo4 when installed, else <exe dir>/data.
std::string GetResourcesPath();

// Opens an http or https page in the user's browser through xdg-open (never a shell). "http://" is put
// in front of an address without a scheme; the first LF and first CR are removed; anything else is ignored.
void LaunchURL(const char* url, unsigned long creator = 0);
// The address LaunchURL would open, or "" when it would ignore the text.
std::string NormalizeURL(const char* url);

}  // namespace platform_independent
