#include "core/process/childprocesses.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>
#include <csignal>
#include <sys/types.h>

namespace {
// Process-wide; never destroyed, so a worker that finishes while the process ends still finds it.
struct Registry {
    QMutex mutex;
    QWaitCondition changed;
    QSet<qint64> children;
    bool quitting = false;
};

Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

// Only recorded ids are signalled, and an entry goes as soon as its child has been waited for,
// so a signal cannot reach a process that took over the id of one that ended long ago.
void signalAll(const QSet<qint64>& children, int signal) {
    for (const qint64 pid : children)
        ::kill(pid_t(pid), signal);
}

bool waitUntilEmpty(Registry& state, QDeadlineTimer deadline) {
    while (!state.children.isEmpty())
        if (!state.changed.wait(&state.mutex, deadline))
            return state.children.isEmpty();
    return true;
}
} // namespace

namespace ChildProcesses {
bool add(qint64 pid) {
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    if (state.quitting || pid <= 0)
        return false;
    state.children.insert(pid);
    return true;
}

void remove(qint64 pid) {
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    if (state.children.remove(pid))
        state.changed.wakeAll();
}

void endAll(int graceMsecs) {
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    state.quitting = true;
    signalAll(state.children, SIGTERM);
    if (waitUntilEmpty(state, QDeadlineTimer(graceMsecs)))
        return;
    signalAll(state.children, SIGKILL);
    waitUntilEmpty(state, QDeadlineTimer(graceMsecs));
}

} // namespace ChildProcesses
