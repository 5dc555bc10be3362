#include "core/process/dispatchqueue.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace {
// Far above anything a session starts together (fourteen listings per window plus one worker
// per streamed container); threads are only made when needed.
constexpr int kMaxWorkers = 1024;
// At the end of the process the children have been ended already (ChildProcesses::endAll), so
// what is left of a block is its completion.
constexpr int kExitWaitMsecs = 2000;

thread_local const DispatchQueue* currentQueue = nullptr;
std::atomic<int> mainBlocksPending{0};
} // namespace

DispatchQueue::DispatchQueue(QString label)
    : label_(std::move(label))
    , pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(kMaxWorkers);
    pool_->setObjectName(label_);
}

DispatchQueue::~DispatchQueue() {
    // A pool destroyed with a block still running would wait for it without a limit.
    if (!pool_->waitForDone(kExitWaitMsecs))
        (void)pool_.release();
}

void DispatchQueue::async(std::function<void()> block) {
    pool_->start([this, block = std::move(block)] {
        currentQueue = this;
        block();
        currentQueue = nullptr;
    });
}

bool DispatchQueue::waitForDone(int msecs) {
    return pool_->waitForDone(msecs);
}

bool DispatchQueue::isCurrentThreadWorker() const {
    return currentQueue == this;
}

DispatchQueue& DispatchQueue::shellQueue() {
    static DispatchQueue queue(QStringLiteral("shellQueue"));
    return queue;
}

DispatchQueue& DispatchQueue::editFileQueue() {
    // Never destroyed: an edit whose editor is still open when the application quits goes on by
    // itself (kubectl applies the edit when the editor closes), and nothing waits for it.
    static auto* queue = new DispatchQueue(QStringLiteral("editFileQueue"));
    return *queue;
}

DispatchQueue& DispatchQueue::customActionQueue() {
    static DispatchQueue queue(QStringLiteral("customActionQueue"));
    return queue;
}

void dispatchMainAsync(std::function<void()> block) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // the application is gone: nothing is left to show anything on
    ++mainBlocksPending;
    // Counted down when it runs, or when the application goes before it could.
    auto counted = std::shared_ptr<void>(nullptr, [](void*) { --mainBlocksPending; });
    QMetaObject::invokeMethod(
        app, [block = std::move(block), counted = std::move(counted)] { block(); }, Qt::QueuedConnection);
}

int pendingMainBlocks() {
    return mainBlocksPending.load();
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
