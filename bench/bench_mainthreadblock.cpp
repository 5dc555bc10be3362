// How long the GUI thread is held while a shown pod table of N pods served by the fake cluster
// fills from empty and then refreshes, and how long an input event waits meanwhile. A second
// thread posts a heartbeat to the GUI thread every millisecond and a key press to the table every
// 10 ms, each stamped with the time it was posted: the longest wait of a heartbeat is the longest
// block of the GUI thread, and the key presses' waits give the input latency. Not a test; a timed
// program.
//
//   bench_mainthreadblock [PODS [REFRESHES]]     (defaults: 50000 pods, 2 refreshes)
#include "benchwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {
QElapsedTimer clock_;

const QEvent::Type kHeartbeat = QEvent::Type(QEvent::User + 71);

class Heartbeat final : public QEvent {
public:
    Heartbeat()
        : QEvent(kHeartbeat)
        , posted(clock_.nsecsElapsed()) {}
    const qint64 posted;
};

class TimedKey final : public QKeyEvent {
public:
    explicit TimedKey(int key)
        : QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier)
        , posted(clock_.nsecsElapsed()) {}
    const qint64 posted;
};

// On the GUI thread: the waits of the heartbeats and of the key presses of the phase being timed.
class Watch final : public QObject {
public:
    double longestBlockMsecs = 0;
    std::vector<double> keyWaitsMsecs;

    void reset() {
        longestBlockMsecs = 0;
        keyWaitsMsecs.clear();
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kHeartbeat)
            return QObject::event(event);
        const double waited = double(clock_.nsecsElapsed() - static_cast<Heartbeat*>(event)->posted) / 1e6;
        longestBlockMsecs = std::max(longestBlockMsecs, waited);
        return true;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            if (const auto* key = dynamic_cast<TimedKey*>(event))
                keyWaitsMsecs.push_back(double(clock_.nsecsElapsed() - key->posted) / 1e6);
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

int main(int argc, char** argv) {
    preferOffscreenPlatform();
    QApplication app(argc, argv);
    const int pods = numberArgument(argc, argv, 1, 50000);
    const int refreshes = numberArgument(argc, argv, 2, 2);
    PodTableBench bench;
    if (!bench.start(pods))
        return 1;
    BenchWindow& window = *bench.window;
    // The table's periodic refresh is not wanted here: each listing is started by the program.
    window.table->controller().viewDidDisappear();
    QTableView* view = window.table->tableView();
    view->setFocus();

    clock_.start();
    Watch watch;
    view->installEventFilter(&watch);
    // The first key event makes the application's keyboard device, which must be done here.
    { const TimedKey first(Qt::Key_Shift); }
    std::atomic<bool> stop{false};
    QObject* keyTarget = view;
    std::unique_ptr<QThread> poster(QThread::create([&watch, &stop, keyTarget] {
        for (int tick = 0; !stop.load(); ++tick) {
            QCoreApplication::postEvent(&watch, new Heartbeat);
            if (tick % 10 == 0)
                QCoreApplication::postEvent(keyTarget,
                                            new TimedKey(tick % 20 == 0 ? Qt::Key_Down : Qt::Key_Up));
            QThread::usleep(1000);
        }
    }));
    poster->start();

    bool ok = true;
    std::vector<double> keyWaits;
    for (int run = 0; run <= refreshes && ok; ++run) {
        watch.reset();
        // Two minutes at the most, then half a second for what the merge queued after it.
        ok = listOnce(window.table, 120000, 500);
        if (run == 0 && int(window.table->controller().tableItems().size()) < pods)
            ok = false;
        keyWaits.insert(keyWaits.end(), watch.keyWaitsMsecs.begin(), watch.keyWaitsMsecs.end());
        if (ok)
            std::printf("%d pods, %s: longest GUI-thread block %.1f ms, key press waits p99 %.1f ms, "
                        "max %.1f ms\n",
                        pods, run == 0 ? "first fill" : "refresh", watch.longestBlockMsecs,
                        percentile(watch.keyWaitsMsecs, 0.99), percentile(watch.keyWaitsMsecs, 1.0));
    }
    stop.store(true);
    poster->wait();
    if (!ok) {
        std::fprintf(stderr, "a listing did not fill the table or did not end\n");
        return 1;
    }
    std::printf("%d pods, all listings: key press waits p99 %.1f ms over %zu presses\n", pods,
                percentile(keyWaits, 0.99), keyWaits.size());
    std::fflush(stdout);
    return 0;
}
