#pragma once

#include <functional>

// The one thread that owns the embedded interpreter. It starts the interpreter and then runs
// turns (Python runs and their callbacks) one at a time, in the order they were queued, holding
// the interpreter's lock while a turn runs and giving it up while it waits for the next, so that
// threads a script starts go on meanwhile. No other thread runs Python, and none waits for a turn.
namespace PythonThread {
// Main thread, once: starts the thread, which starts the interpreter and runs `startUp` in it
// before any turn. Waits for the start-up alone.
void start(std::function<void()> startUp);
bool isStarted();
bool isCurrentThread();

// Any thread: queues a turn and returns at once. What the turn throws is reported on standard
// error. A turn queued after close() never runs (and is never destroyed, since what it holds may
// be Python's).
void queueTurn(std::function<void()> turn);

// At quit, on the main thread: no turn starts any more. Whether a turn is running now; when one
// is, the interpreter and what the turn uses must be left as they are, so the process has to end
// without the destructors that run at exit.
bool close();
} // namespace PythonThread
