#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>

// Python runs and callbacks share one interpreter (its sys.path, sys.modules and os.environ), so
// they take turns: one at a time, in the order their turns were taken. A ticket is taken when the
// work is queued; the worker that holds it waits until every earlier ticket is done.
class PythonTurns final {
public:
    static PythonTurns& shared();

    quint64 takeTicket();
    // Blocks the calling worker (never the main thread) until the ticket's turn has come.
    void waitForTurn(quint64 ticket);
    void finishTurn();

private:
    std::mutex mutex_;
    std::condition_variable turnChanged_;
    quint64 nextTicket_ = 0;
    quint64 serving_ = 0;
};

// Holds one turn from construction to destruction. The interpreter's lock is not part of it:
// the holder takes it for the Python it runs and gives it up while it waits for the main thread.
class PythonTurn final {
public:
    PythonTurn(); // a ticket taken now
    explicit PythonTurn(quint64 ticket);
    ~PythonTurn();
    PythonTurn(const PythonTurn&) = delete;
    PythonTurn& operator=(const PythonTurn&) = delete;
};

// The interpreter's lock for the calling thread, through the interpreter's own thread-state API
// (a worker of the pool gets a thread state for as long as it holds the lock).
class PythonLock final {
public:
    PythonLock();
    ~PythonLock();
    PythonLock(const PythonLock&) = delete;
    PythonLock& operator=(const PythonLock&) = delete;

private:
    int state_;
};

// Gives the lock up for a while (a wait for the main thread), taking it back at the end.
class PythonUnlock final {
public:
    PythonUnlock();
    ~PythonUnlock();
    PythonUnlock(const PythonUnlock&) = delete;
    PythonUnlock& operator=(const PythonUnlock&) = delete;

private:
    void* threadState_;
};

// Queues the block on "customActionQueue" with a ticket taken now; it runs in its turn, holding
// the interpreter's lock. What it throws is caught and reported on standard error.
void queuePythonTurn(std::function<void()> block);
