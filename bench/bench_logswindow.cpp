// A busy logs window: 10 streams each printing 1 000 lines a second for a minute, through the
// window's own streams (a stand-in prints the lines in place of kubectl). Every 10 ms a probe is
// posted to the main thread; its latency is how long it waited there, behind the window's work.
// Prints, every 10 s and at the end, the latency's median and 99th percentile, the resident
// memory, and the lines the window holds.
//
//   bench_logswindow [--seconds 60] [--streams 10] [--rate 1000]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "core/process/childprocesses.h"
#include "core/process/shell.h"
#include "ui/logs/combinedlogsviewcontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr qint64 kProbeMsecs = 10;

int option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], name) == 0)
            return QByteArray(argv[i + 1]).toInt();
    return fallback;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = option(argc, argv, "--seconds", 60);
    const int streams = option(argc, argv, "--streams", 10);
    const int rate = option(argc, argv, "--rate", 1000);
    qputenv("LOGSTANDIN_RATE", QByteArray::number(rate)); // the Shells copy the environment
    setKubectlExecutablePath(QStringLiteral(MARROWVANE_BENCH_DIR "/logstandin.py"));

    QList<LogPair> pairs;
    for (int i = 0; i < streams; ++i)
        pairs.append({QStringLiteral("web-%1").arg(i), QStringLiteral("app")});
    CombinedLogsViewController* window =
        openCombinedLogsWindow(QString(), QStringLiteral("bench"), QStringLiteral("default"), pairs);
    QTextDocument* document = window->logTextView()->document();
    qint64 charactersReceived = 0;
    QObject::connect(document, &QTextDocument::contentsChange, window,
                     [&charactersReceived](int, int, int added) { charactersReceived += added; });

    // The probes are posted from a thread of their own, which the main thread's work cannot hold
    // up: each one's latency is the time from its posting to its run on the main thread.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> all;
    std::vector<double> recent;
    std::atomic<bool> probing{true};
    std::thread prober([&] {
        auto next = std::chrono::steady_clock::now();
        while (probing.load()) {
            next += std::chrono::milliseconds(kProbeMsecs);
            std::this_thread::sleep_until(next);
            const qint64 posted = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &app,
                [&, posted] {
                    const double late = double(clock.nsecsElapsed() - posted) / 1e6;
                    all.push_back(late);
                    recent.push_back(late);
                },
                Qt::QueuedConnection);
        }
    });

    std::printf("%d streams x %d lines/s for %d s\n", streams, rate, seconds);
    std::printf("%6s %10s %10s %10s %10s %12s %10s\n", "time", "p50 ms", "p99 ms", "max ms", "RSS MB",
                "lines kept", "Mchars in");
    int reported = 0;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        ++reported;
        const double worst = recent.empty() ? 0 : *std::max_element(recent.begin(), recent.end());
        std::printf("%5ds %10.2f %10.2f %10.2f %10.1f %12d %10.1f\n", reported * 10, percentile(recent, 0.5),
                    percentile(recent, 0.99), worst, residentMegabytes(), document->blockCount(),
                    double(charactersReceived) / (1024.0 * 1024.0));
        std::fflush(stdout);
        recent.clear();
        if (reported * 10 >= seconds) {
            probing.store(false);
            report.stop();
            const double worstAll = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
            std::printf("overall: latency p50 %.2f ms, p99 %.2f ms, max %.2f ms; peak RSS %.1f MB; "
                        "%d lines kept, %.1f M characters of text received\n",
                        percentile(all, 0.5), percentile(all, 0.99), worstAll, peakMegabytes(),
                        document->blockCount(), double(charactersReceived) / (1024.0 * 1024.0));
            window->close();
            QTimer::singleShot(500, &app, &QApplication::quit);
        }
    });
    report.start(10000);
    const int status = QApplication::exec();
    probing.store(false);
    prober.join();
    ChildProcesses::processWide().endAll(200);
    return status;
}
