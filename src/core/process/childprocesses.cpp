#include "core/process/childprocesses.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <csignal>
#include <sys/types.h>

namespace {
// Only recorded ids are signalled, and an entry goes as soon as its child has been waited for,
// so a signal cannot reach a process that took over the id of one that ended long ago.
void signalAll(const QSet<qint64>& children, const QSet<qint64>& groups, int signal) {
    for (const qint64 pid : children)
        ::kill(groups.contains(pid) ? -pid_t(pid) : pid_t(pid), signal);
}
} // namespace

ChildProcesses& ChildProcesses::processWide() {
    static auto* instance = new ChildProcesses;
    return *instance;
}

bool ChildProcesses::add(qint64 pid, bool group) {
    QMutexLocker lock(&mutex_);
    if (quitting_ || pid <= 0)
        return false;
    children_.insert(pid);
    if (group)
        groups_.insert(pid);
    return true;
}

void ChildProcesses::remove(qint64 pid) {
    QMutexLocker lock(&mutex_);
    groups_.remove(pid);
    if (children_.remove(pid))
        changed_.wakeAll();
}

bool ChildProcesses::contains(qint64 pid) const {
    QMutexLocker lock(&mutex_);
    return children_.contains(pid);
}

// Called with the lock held.
bool ChildProcesses::waitUntilEmpty(int msecs) {
    const QDeadlineTimer deadline(msecs);
    while (!children_.isEmpty())
        if (!changed_.wait(&mutex_, deadline))
            return children_.isEmpty();
    return true;
}

void ChildProcesses::endAll(int graceMsecs) {
    QMutexLocker lock(&mutex_);
    quitting_ = true;
    signalAll(children_, groups_, SIGTERM);
    if (waitUntilEmpty(graceMsecs))
        return;
    signalAll(children_, groups_, SIGKILL);
    waitUntilEmpty(graceMsecs);
}
