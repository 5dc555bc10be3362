#include "python/pythonthread.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <pybind11/embed.h>
#include <thread>

namespace py = pybind11;

namespace {
struct Turns {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<std::function<void()>> waiting;
    std::thread::id owner;
    bool started = false;
    bool running = false;
    bool closed = false;
};

// Never destroyed: the thread may still wait on it, or run a turn, while the process exits.
Turns& turns() {
    static auto* shared = new Turns;
    return *shared;
}

void runTurn(const std::function<void()>& turn) {
    try {
        turn();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Python turn failed: %s\n", error.what());
    }
}

// The thread's life after the start-up: it holds the interpreter's lock except while it waits.
[[noreturn]] void serveTurns() {
    Turns& shared = turns();
    for (;;) {
        std::function<void()> turn;
        {
            // The lock is given up before the wait and taken back after the queue's mutex is
            // released, so no thread waits for the other's lock while holding its own.
            const py::gil_scoped_release unlocked;
            std::unique_lock lock(shared.mutex);
            shared.running = false;
            shared.queued.wait(lock, [&shared] { return !shared.closed && !shared.waiting.empty(); });
            turn = std::move(shared.waiting.front());
            shared.waiting.pop_front();
            shared.running = true;
        }
        runTurn(turn);
        turn = nullptr; // what it captured goes while the lock is held
    }
}
} // namespace

void PythonThread::start(std::function<void()> startUp) {
    Turns& shared = turns();
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.started)
            return;
        shared.started = true;
    }
    std::promise<void> ready;
    std::future<void> done = ready.get_future();
    std::thread([startUp = std::move(startUp), ready = std::move(ready)]() mutable {
        {
            const std::lock_guard lock(turns().mutex);
            turns().owner = std::this_thread::get_id();
        }
        // The application keeps its own signal handling; and no program folder goes in front of
        // the search path, where it would shadow an action's "main". The interpreter is never
        // finalised: it lives as long as the process.
        py::initialize_interpreter(false, 0, nullptr, false);
        runTurn(startUp);
        ready.set_value();
        serveTurns();
    }).detach();
    done.wait();
}

bool PythonThread::isStarted() {
    const std::lock_guard lock(turns().mutex);
    return turns().started;
}

bool PythonThread::isCurrentThread() {
    const std::lock_guard lock(turns().mutex);
    return turns().started && turns().owner == std::this_thread::get_id();
}

void PythonThread::queueTurn(std::function<void()> turn) {
    Turns& shared = turns();
    {
        const std::lock_guard lock(shared.mutex);
        shared.waiting.push_back(std::move(turn));
    }
    shared.queued.notify_one();
}

bool PythonThread::close() {
    const std::lock_guard lock(turns().mutex);
    turns().closed = true;
    return turns().running;
}
