#pragma once
// Work that must run on the main thread. The main thread's loop (the window's event loop, or a test)
// drains the queue with RunMainTasks; other threads queue closures and may wait for them.

#include <functional>

namespace platform {

using MainTaskFn = void* (*)(void*);

bool IsMainThread();
// Makes the calling thread the main thread; by default it is the thread that started the program.
void SetMainThread();

// Queues work for the main thread without waiting; runs in posting order.
void PostToMainTask(std::function<void()> task);
// Runs the queued work on the calling (main) thread, each task through RunReportingFailure; returns
// how many tasks ran.
int RunMainTasks();
// Runs one piece of the main thread's work (a task, an event, a timer, a paint). A lang::Exception* or
// standard exception that it throws is written to stderr with what was running and released, and the
// main loop goes on, as the render and input threads do; false when it threw.
bool RunReportingFailure(const char* what, const std::function<void()>& work);
// Waits up to ms for work to arrive; true when some is queued.
bool WaitForMainTasks(long ms);
// Called whenever work is queued, so that a blocking event loop can wake up (an SDL user event).
void SetMainLoopWakeup(std::function<void()> wake);

// While closed, queued and new calls return at once without running: no thread stays blocked on a main
// loop that has stopped serving. Shutdown closes; a new main loop opens again.
void CloseMainTasks();
void OpenMainTasks();

// The quit request of the main loop (PostQuitMessage); the loop polls it.
bool QuitRequested();
void ClearQuitRequest();

}  // namespace platform

// Runs fn(arg) on the main thread and returns its result: directly when called there, otherwise queued,
// waiting until the main thread has run it. Returns null without running fn when the queue is closed.
void* CallFromMainTask(platform::MainTaskFn fn, void* arg);
// The same for a closure; false when it did not run.
bool CallFromMainTask(const std::function<void()>& fn);

void PostQuitMessage(int code);
