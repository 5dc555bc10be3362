#include "core/process/dispatchqueue.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QTimer>

namespace {
// Far above anything a session starts together (fourteen listings per window plus one worker
// per streamed container); threads are only made when needed.
constexpr int kMaxWorkers = 1024;

thread_local const DispatchQueue* currentQueue = nullptr;
} // namespace

DispatchQueue::DispatchQueue(QString label)
    : label_(std::move(label)) {
    pool_.setMaxThreadCount(kMaxWorkers);
    pool_.setObjectName(label_);
}

DispatchQueue::~DispatchQueue() {
    pool_.waitForDone();
}

void DispatchQueue::async(std::function<void()> block) {
    pool_.start([this, block = std::move(block)] {
        currentQueue = this;
        block();
        currentQueue = nullptr;
    });
}

bool DispatchQueue::waitForDone(int msecs) {
    return pool_.waitForDone(msecs);
}

bool DispatchQueue::isCurrentThreadWorker() const {
    return currentQueue == this;
}

DispatchQueue& DispatchQueue::shellQueue() {
    static DispatchQueue queue(QStringLiteral("shellQueue"));
    return queue;
}

DispatchQueue& DispatchQueue::editFileQueue() {
    static DispatchQueue queue(QStringLiteral("editFileQueue"));
    return queue;
}

DispatchQueue& DispatchQueue::customActionQueue() {
    static DispatchQueue queue(QStringLiteral("customActionQueue"));
    return queue;
}

void dispatchMainAsync(std::function<void()> block) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // the application is gone: nothing is left to show anything on
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

void dispatchMainAfter(int msecs, std::function<void()> block) {
    dispatchMainAsync([msecs, block = std::move(block)] {
        QTimer::singleShot(msecs, QCoreApplication::instance(), block);
    });
}

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
