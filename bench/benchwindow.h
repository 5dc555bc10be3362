// What the timed programs of a shown pod table share: the set-up on the fake cluster, one listing
// waited for, and the figures taken from their runs.
#pragma once

#include "support/fakecluster.h"
#include "support/testwindowstate.h"
#include "ui/tables/podcontroller.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <vector>

// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; before the application.
void preferOffscreenPlatform();

// The whole number in argv[index], or the fallback when there are fewer arguments.
int numberArgument(int argc, char** argv, int index, int fallback);

// A window that is its own window state, holding the pod table of the fake cluster's context and
// default namespace through this kubeconfig.
class BenchWindow final : public QWidget, public TestWindowState {
public:
    explicit BenchWindow(const QString& kubeconfig);
    PodController* table;
};

// What a timed program of a pod table runs on: the app folder's kubectl with HOME in a scratch
// folder, the fake cluster serving the pods, and a shown window on it holding the pod table.
class PodTableBench {
public:
    // False, after saying why on stderr, when the fake cluster did not start.
    bool start(int pods);

    QTemporaryDir home;
    std::unique_ptr<FakeCluster> cluster;
    std::unique_ptr<BenchWindow> window;
};

// One listing of the table, until its merge has cleared the loading state and `settleMsecs` more
// have passed for what it queued after; false when it did not end within `timeoutMsecs`.
bool listOnce(PodController* table, int timeoutMsecs, int settleMsecs = 0);

// The value at this fraction of the sorted values, the largest at 1; 0 when there are none.
double percentile(std::vector<double> values, double fraction);

inline double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}
