// The application's own CPU time per refresh of a shown pod table while its loading indicator
// shows, beside its kubectl's: the table lists N pods served by the fake cluster (already in the
// table, as on every periodic refresh), and the process's CPU time (all its threads, not
// kubectl's), that of the GUI thread and that of the listing's kubectl are taken with getrusage
// around each refresh. After each refresh the same kubectl command runs alone, writing into a
// file, for the refresh's wall time beside kubectl's own. Not a test; a timed program.
//
//   bench_loadingindicator [PODS [REFRESHES]]     (defaults: 5000 pods, 5 refreshes)
#include "benchwindow.h"
#include "core/process/shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
// How long a refresh may take before the program gives up.
constexpr int kRefreshMsecs = 60000;

double cpuMsecs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

// The table's listing command run alone, its output written into a file; its wall time in ms,
// or a negative one when it did not end within two minutes.
double kubectlAlone(PodController* table, const QString& kubeconfig, const QString& outputFile) {
    const QStringList command = withKubectlExecutable(table->controller().listingArguments());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KUBECONFIG"), kubeconfig);
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(outputFile, QIODevice::Truncate);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(120000))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    preferOffscreenPlatform();
    QApplication app(argc, argv);
    const int pods = numberArgument(argc, argv, 1, 5000);
    const int refreshes = numberArgument(argc, argv, 2, 5);
    PodTableBench bench;
    if (!bench.start(pods))
        return 1;
    BenchWindow& window = *bench.window;
    // The first listing fills the table; the refreshes after it update the rows in place.
    if (!listOnce(window.table, kRefreshMsecs) || window.table->controller().tableItems().size() < pods) {
        std::fprintf(stderr, "the first listing did not fill the table\n");
        return 1;
    }

    std::vector<double> walls;
    std::vector<double> aloneWalls;
    std::vector<double> wallRatios;
    std::vector<double> processCpu;
    std::vector<double> guiCpu;
    std::vector<double> kubectlCpu;
    std::vector<double> cpuShares;
    const QString aloneOutput = bench.home.filePath(QStringLiteral("listing.out"));
    for (int run = 0; run < refreshes; ++run) {
        QElapsedTimer clock;
        const double processBefore = cpuMsecs(RUSAGE_SELF);
        const double guiBefore = cpuMsecs(RUSAGE_THREAD);
        const double childrenBefore = cpuMsecs(RUSAGE_CHILDREN);
        clock.start();
        if (!listOnce(window.table, kRefreshMsecs)) {
            std::fprintf(stderr, "a refresh did not end\n");
            return 1;
        }
        walls.push_back(double(clock.nsecsElapsed()) / 1e6);
        processCpu.push_back(cpuMsecs(RUSAGE_SELF) - processBefore);
        guiCpu.push_back(cpuMsecs(RUSAGE_THREAD) - guiBefore);
        kubectlCpu.push_back(cpuMsecs(RUSAGE_CHILDREN) - childrenBefore);
        cpuShares.push_back(100.0 * processCpu.back() / std::max(kubectlCpu.back(), 1.0));
        const double alone = kubectlAlone(window.table, bench.cluster->kubeconfig(), aloneOutput);
        if (alone < 0) {
            std::fprintf(stderr, "kubectl alone did not end\n");
            return 1;
        }
        aloneWalls.push_back(alone);
        wallRatios.push_back(walls.back() / alone);
    }
    const double wall = median(walls);
    std::printf("%d pods, %d refreshes, medians per refresh: %.0f ms wall (kubectl alone %.0f ms, "
                "ratio %.3f), %.1f ms application CPU (%.1f ms of it on the GUI thread), its kubectl "
                "%.0f ms CPU; application CPU %.2f %% of kubectl's, %.3f of a core\n",
                pods, refreshes, wall, median(aloneWalls), median(wallRatios), median(processCpu),
                median(guiCpu), median(kubectlCpu), median(cpuShares), median(processCpu) / wall);
    return 0;
}
