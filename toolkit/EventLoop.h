#pragma once
// The main thread's loop. It turns SDL's events into the frames' events (NativeEvent.h), runs the work
// other threads hand to the main thread (PostToMainTask, CallFromMainTask, posted requests) in the
// order it was handed over, fires the loop's timers, and paints and shows what was marked or drawn.

#include <functional>

namespace window {

class Component;
struct NativeEvent;

// Main thread: runs until a quit is requested (PostQuitMessage), then clears the request and returns.
// A quit command that nobody handles (Ctrl+Q, or an interrupt signal) requests it too.
void RunEventLoop();

// Main thread: the event goes to the target's handleCarbonEvent, unhandled (but for key events, which
// the target offers to its parents itself) to its frame's, and a quit command nobody handled ends the
// loop.
void SendEventToTarget(Component* target, NativeEvent& event);

// Timers of the loop, main thread only. The action gets the timer's id; it may remove its own timer.
// The first firing comes delayMs after installing, then every intervalMs (0: once). Ids are positive.
using TimerAction = std::function<void(int timer)>;
int InstallEventLoopTimer(long delayMs, long intervalMs, TimerAction action);
void RemoveEventLoopTimer(int timer);

}  // namespace window
