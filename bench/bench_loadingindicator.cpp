// The application's own CPU time per refresh of a shown pod table while its loading indicator
// shows: the table lists N pods served by the fake cluster (already in the table, as on every
// periodic refresh), and the process's CPU time (all its threads, not kubectl's) and that of the
// GUI thread are taken with getrusage around each refresh. Not a test; a timed program.
//
//   bench_loadingindicator [PODS [REFRESHES]]     (defaults: 5000 pods, 5 refreshes)
#include "core/process/shell.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "support/testwindowstate.h"
#include "ui/tables/podcontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <sys/resource.h>

namespace {
// A shown window that is its own window state, holding the pod table.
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

double cpuMsecs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

// One listing of the table, until its merge has cleared the loading state; false when it did not
// end within a minute.
bool refresh(PodController* table) {
    ResourceTableController& controller = table->controller();
    QEventLoop loop;
    const QMetaObject::Connection done =
        QObject::connect(&controller, &ResourceTableController::loadingChanged, &loop, [&loop](bool loading) {
            if (!loading)
                loop.quit();
        });
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
    controller.loadContent(false);
    const int status = loop.exec();
    QObject::disconnect(done);
    return status == 0;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pods = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int refreshes = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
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
    // The first listing fills the table; the refreshes after it update the rows in place.
    if (!refresh(window.table) || window.table->controller().tableItems().size() < pods) {
        std::fprintf(stderr, "the first listing did not fill the table\n");
        return 1;
    }

    double wall = 0;
    double process = 0;
    double gui = 0;
    for (int run = 0; run < refreshes; ++run) {
        QElapsedTimer clock;
        const double processBefore = cpuMsecs(RUSAGE_SELF);
        const double guiBefore = cpuMsecs(RUSAGE_THREAD);
        clock.start();
        if (!refresh(window.table)) {
            std::fprintf(stderr, "a refresh did not end\n");
            return 1;
        }
        wall += double(clock.elapsed());
        process += cpuMsecs(RUSAGE_SELF) - processBefore;
        gui += cpuMsecs(RUSAGE_THREAD) - guiBefore;
    }
    std::printf("%d pods, %d refreshes, per refresh: %.0f ms wall, %.0f ms application CPU "
                "(%.0f ms of it on the GUI thread), %.2f of a core\n",
                pods, refreshes, wall / refreshes, process / refreshes, gui / refreshes, process / wall);
    return 0;
}
