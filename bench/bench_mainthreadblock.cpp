// How long the GUI thread is held while a shown pod table of N pods served by the fake cluster
// fills from empty and then refreshes, and how long an input event waits meanwhile. A second
// thread posts a heartbeat to the GUI thread every millisecond and a key press to the table every
// 10 ms, each stamped with the time it was posted: the longest wait of a heartbeat is the longest
// block of the GUI thread, and the key presses' waits give the input latency. Not a test; a timed
// program.
//
//   bench_mainthreadblock [PODS [REFRESHES]]     (defaults: 50000 pods, 2 refreshes)
#include "core/process/shell.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "support/testwindowstate.h"
#include "ui/tables/podcontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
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

class BenchWindow final : public QWidget, public TestWindowState {
public:
    BenchWindow()
        : table(new PodController(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(table);
        resize(1100, 700);
    }
    PodController* table;
};

// One listing, until its merge has cleared the loading state and what it queued after has run;
// false when it did not end within two minutes.
bool listOnce(PodController* table) {
    ResourceTableController& controller = table->controller();
    QEventLoop loop;
    const QMetaObject::Connection done =
        QObject::connect(&controller, &ResourceTableController::loadingChanged, &loop, [&loop](bool loading) {
            if (!loading)
                QTimer::singleShot(500, &loop, [&loop] { loop.quit(); });
        });
    QTimer::singleShot(120000, &loop, [&loop] { loop.exit(1); });
    controller.loadContent(false);
    const int status = loop.exec();
    QObject::disconnect(done);
    return status == 0;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return values.at(at);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pods = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const int refreshes = argc > 2 ? QByteArray(argv[2]).toInt() : 2;
    QTemporaryDir home;
    useAppKubectlWithScratchHome(home);
    FakeCluster cluster(QStringLiteral("pods:%1").arg(pods));
    if (!cluster.start()) {
        std::fprintf(stderr, "the fake cluster did not start: %s\n", qPrintable(cluster.lastError()));
        return 1;
    }

    BenchWindow window;
    window.context = QStringLiteral("fake-one");
    window.namespaceName = QStringLiteral("default");
    window.front.configPath = cluster.kubeconfig();
    window.show();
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
        ok = listOnce(window.table);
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
