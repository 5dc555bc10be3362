/*
 * Sets up a shown pod table on the fake cluster and times its listings. A program picks the
 * platform before it creates its application, calls start() once and then listOnce() for each run,
 * which blocks in a local event loop until the table has loaded. The collected times then go
 * through percentile().
 */
#include "benchwindow.h"

#include "support/testpaths.h"

#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

void preferOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int numberArgument(int argc, char** argv, int index, int fallback) {
    return argc > index ? QByteArray(argv[index]).toInt() : fallback;
}

BenchWindow::BenchWindow(const QString& kubeconfig)
    : table(new PodController(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    resize(1100, 700);
    context = QStringLiteral("fake-one");
    namespaceName = QStringLiteral("default");
    front.configPath = kubeconfig;
}

bool PodTableBench::start(int pods) {
    useAppKubectlWithScratchHome(home);
    cluster = std::make_unique<FakeCluster>(QStringLiteral("pods:%1").arg(pods));
    if (!cluster->start()) {
        std::fprintf(stderr, "the fake cluster did not start: %s\n", qPrintable(cluster->lastError()));
        return false;
    }
    window = std::make_unique<BenchWindow>(cluster->kubeconfig());
    window->show();
    return true;
}

bool listOnce(PodController* table, int timeoutMsecs, int settleMsecs) {
    ResourceTableController& controller = table->controller();
    QEventLoop loop;
    // The handler and the timeout are both in place before the load begins. The signal also
    // reports the start of loading, which is ignored.
    const QMetaObject::Connection done = QObject::connect(
        &controller, &ResourceTableController::loadingChanged, &loop, [&loop, settleMsecs](bool loading) {
            if (loading)
                return;
            if (settleMsecs > 0)
                QTimer::singleShot(settleMsecs, &loop, [&loop] { loop.quit(); });
            else
                loop.quit();
        });
    QTimer::singleShot(timeoutMsecs, &loop, [&loop] { loop.exit(1); });
    controller.loadContent(false);
    // quit() ends the loop with 0 and the timeout ends it with 1, so the status tells the two
    // apart.
    const int status = loop.exec();
    QObject::disconnect(done);
    return status == 0;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With ten values, 0.5 gives index 5, the sixth smallest, and 1 gives index 10, which is cut
    // to 9.
    const auto at = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return values.at(at);
}
