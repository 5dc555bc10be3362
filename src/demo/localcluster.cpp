/*
 * Runs the server script as a child process and learns its port from what it prints. start asks
 * for port 0, so the server picks a free one, then gathers standard output until the ready line is
 * complete; the child's error output goes straight to the parent's and is never parsed. stop asks
 * it to end before forcing it.
 */
#include "demo/localcluster.h"

#include <csignal>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

int LocalCluster::start(const Options& options, int timeoutMsecs) {
    QStringList arguments{
        options.script,    QStringLiteral("--port"),       QStringLiteral("0"),    QStringLiteral("--state"),
        options.statePath, QStringLiteral("--kubeconfig"), options.kubeconfigPath, QStringLiteral("--seed"),
        options.seed};
    if (!options.requestLogPath.isEmpty())
        arguments << QStringLiteral("--log") << options.requestLogPath;
    process_.setProgram(options.python);
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // However the parent ends, the server goes with it.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    process_.start();
    QByteArray seen;
    // The timeout applies to each wait for output, not to the whole start.
    while (process_.waitForReadyRead(timeoutMsecs)) {
        seen += process_.readAllStandardOutput();
        const qsizetype at = seen.indexOf("READY ");
        const qsizetype end = at >= 0 ? seen.indexOf('\n', at) : -1;
        // Output arrives in arbitrary pieces, so the line counts only once its newline is there.
        // For "READY 40123\n", at is 0 and end is 11, and the five characters from 6 give 40123.
        if (end > at) {
            const int port = seen.mid(at + 6, end - at - 6).trimmed().toInt();
            if (port > 0)
                return port;
            break;
        }
    }
    error_ = QStringLiteral("the fake cluster did not start: ") + QString::fromUtf8(seen);
    return 0;
}

void LocalCluster::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}
