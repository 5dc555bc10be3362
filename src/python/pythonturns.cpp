/*
 * Puts work for the one shared Python interpreter into a strict order and wraps the interpreter's
 * lock. A ticket fixes a place in the order, a worker sleeps until its number is served, and
 * ending a turn serves the next number.
 */
#include "python/pythonturns.h"

#include "core/process/dispatchqueue.h"

#include <cstdio>
#include <exception>
#include <pybind11/embed.h>

PythonTurns& PythonTurns::shared() {
    static PythonTurns turns;
    return turns;
}

quint64 PythonTurns::takeTicket() {
    const std::lock_guard lock(mutex_);
    return nextTicket_++;
}

void PythonTurns::waitForTurn(quint64 ticket) {
    std::unique_lock lock(mutex_);
    turnChanged_.wait(lock, [this, ticket] { return serving_ == ticket; });
}

// The number served goes up by one, so a ticket that is never finished holds up the later ones.
// All waiters are woken because they share one condition variable: a single wake-up could reach
// ticket 2 when it is 1's turn.
void PythonTurns::finishTurn() {
    {
        const std::lock_guard lock(mutex_);
        ++serving_;
    }
    turnChanged_.notify_all();
}

PythonTurn::PythonTurn()
    : PythonTurn(PythonTurns::shared().takeTicket()) {}

PythonTurn::PythonTurn(quint64 ticket) {
    PythonTurns::shared().waitForTurn(ticket);
}

PythonTurn::~PythonTurn() {
    PythonTurns::shared().finishTurn();
}

PythonLock::PythonLock()
    : state_(static_cast<int>(PyGILState_Ensure())) {
    // Each worker keeps its thread state from its first turn on: one made and dropped in every
    // turn confuses the bridge's own bookkeeping of thread states (it keeps them per thread too).
    thread_local bool kept = false;
    if (!kept) {
        // No Release matches this call, so the thread state's count stays above zero and the
        // destructor gives up the lock alone.
        PyGILState_Ensure();
        kept = true;
    }
}

PythonLock::~PythonLock() {
    PyGILState_Release(static_cast<PyGILState_STATE>(state_));
}

PythonUnlock::PythonUnlock()
    : threadState_(PyEval_SaveThread()) {}

PythonUnlock::~PythonUnlock() {
    PyEval_RestoreThread(static_cast<PyThreadState*>(threadState_));
}

void queuePythonTurn(std::function<void()> block) {
    const quint64 ticket = PythonTurns::shared().takeTicket();
    DispatchQueue::customActionQueue().async([ticket, block = std::move(block)] {
        // The turn comes before the lock: waiting here with the lock held would block the Python
        // of an earlier turn.
        const PythonTurn turn(ticket);
        try {
            const PythonLock lock;
            block();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Python turn failed: %s\n", error.what());
        }
    });
}
