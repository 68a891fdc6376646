#pragma once
// Handing work from worker threads back to the main (GUI) thread, and letting pending
// events run.

#include <functional>

namespace lumora::ui {

bool IsMainThread();

// Runs `fn` on the main thread and waits until it returned. From the main thread it runs
// at once. The main thread must not be waiting for the calling worker meanwhile (that
// would never end); after the application object is gone, nothing runs.
void Synchronize(std::function<void()> fn);

// Runs `fn` on the main thread later, without waiting (also when called from the main
// thread: it runs from the event loop, after the current handler).
void Queue(std::function<void()> fn);

// Lets the pending events run (input, paints, timers, queued functions) and returns.
void ProcessMessages();

} // namespace lumora::ui
