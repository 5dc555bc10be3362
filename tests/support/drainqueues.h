#pragma once

#include "core/kubectl/kubectl.h"
#include "core/process/dispatchqueue.h"

#include <QCoreApplication>

// Lets what was set going run to its end: the main queue's pending blocks run, then every block
// on the kubeconfig lanes and "shellQueue" finishes, three rounds over, so a command whose completion starts
// another (switching the context, then setting the namespace) is followed to the last one. What a test sees
// afterwards is final: a check that something did not happen needs no fixed wait.
inline bool drainQueues(int msecs = 30000) {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        if (!KubeCtl::waitForKubeconfigLanes(msecs) || !DispatchQueue::shellQueue().waitForDone(msecs))
            return false;
    }
    QCoreApplication::processEvents();
    return true;
}

// The same for custom action runs: every run queued on "customActionQueue" has ended, and so has
// what it started, twice over (a run's end queues the next step on the main queue).
inline bool drainActionRuns(int msecs = 30000) {
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::processEvents();
        if (!DispatchQueue::customActionQueue().waitForDone(msecs) || !drainQueues(msecs))
            return false;
    }
    return true;
}
