#pragma once

#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

// A named concurrent queue. Any number of blocks run at once: a log stream holds a worker for its
// whole life, so the pool must never cap out below what a window can start together.
class DispatchQueue final {
public:
    explicit DispatchQueue(QString label);
    // Waits a short while for the blocks still running, and leaves any that go on longer to end
    // with the process: quitting must never hang on a worker.
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const QString& label() const { return label_; }
    void async(std::function<void()> block);
    // Waits until every block queued so far has finished (tests and shutdown only).
    bool waitForDone(int msecs = -1);
    bool isCurrentThreadWorker() const;

    static DispatchQueue& shellQueue();
    static DispatchQueue& editFileQueue();
    static DispatchQueue& customActionQueue();

private:
    QString label_;
    std::unique_ptr<QThreadPool> pool_;
};

// "On the main queue": posted to the GUI thread's event loop, always asynchronously,
// even when called there.
void dispatchMainAsync(std::function<void()> block);
// The blocks posted to the main queue that have not run yet (tests only: the queues drained).
int pendingMainBlocks();
// Runs the block on the GUI thread after the delay (the "1.0 s later" reloads).
void dispatchMainAfter(int msecs, std::function<void()> block);
bool isMainThread();
