#pragma once

#include "core/kubectl/kubectl.h"
#include "core/process/dispatchqueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <initializer_list>

namespace DrainQueues {
// Whether nothing is queued or running on the kubeconfig lanes and the queues, and no block
// waits for the main queue. The lanes are asked again after the queues: a queue's block may have
// started one on a lane while they were asked.
inline bool idle(std::initializer_list<DispatchQueue*> queues) {
    if (!KubeCtl::waitForKubeconfigLanes(0))
        return false;
    for (DispatchQueue* queue : queues)
        if (!queue->waitForDone(0))
            return false;
    return KubeCtl::waitForKubeconfigLanes(0) && pendingMainBlocks() == 0;
}

// Runs the main queue and waits for the lanes and the queues until all of them are empty twice
// in a row, the main queue run between the two; false when that takes longer than `msecs`.
inline bool drain(std::initializer_list<DispatchQueue*> queues, int msecs) {
    const QDeadlineTimer deadline(msecs);
    int quietRounds = 0;
    while (quietRounds < 2) {
        QCoreApplication::processEvents();
        if (idle(queues)) {
            ++quietRounds;
            continue;
        }
        quietRounds = 0;
        if (deadline.hasExpired())
            return false;
        const int left = int(deadline.remainingTime());
        if (!KubeCtl::waitForKubeconfigLanes(left))
            return false;
        for (DispatchQueue* queue : queues)
            if (!queue->waitForDone(int(deadline.remainingTime())))
                return false;
    }
    return true;
}
} // namespace DrainQueues

// Lets what was set going run to its end: the main queue's blocks run and every block on the
// kubeconfig lanes and "shellQueue" finishes, until nothing is left on any of them, so a command
// whose completion starts another (switching the context, then setting the namespace) is
// followed to the last one. What a test sees afterwards is final: a check that something did not
// happen needs no fixed wait.
inline bool drainQueues(int msecs = 30000) {
    return DrainQueues::drain({&DispatchQueue::shellQueue()}, msecs);
}

// The same for custom action runs: every run queued on "customActionQueue" has ended, and so has
// what it started.
inline bool drainActionRuns(int msecs = 30000) {
    return DrainQueues::drain({&DispatchQueue::customActionQueue(), &DispatchQueue::shellQueue()}, msecs);
}
