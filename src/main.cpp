/*
 * Starts the program and holds what must outlive its windows. main creates the QApplication, reads
 * the options, routes termination signals into the event loop and sets the bundled kubectl's path.
 * With the demo option it also starts a local cluster and points KUBECONFIG at it before the
 * delegate exists. The delegate then opens a document and the event loop runs until something
 * quits it. After the loop the streams are ended first, then the delegate is destroyed, then the
 * demo cluster.
 */
#include "buildinfo.h"
#include "core/shell.h"
#include "ui/aboutcontroller.h"
#include "ui/appdelegate.h"
#include "ui/mainwindowgroup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {
// The demo: the project's fake cluster on a free loopback port, seeded, so a newcomer without a
// cluster sees every table filled. Stopped when the application quits.
class DemoCluster {
public:
    // Blocks until the script reports itself ready. On false a child may still be running; main
    // then returns, and the destructor ends it.
    bool start(const QString& appRoot) {
        const QString script = appRoot + QStringLiteral("/share/marrowvane/fakecluster/fakecluster.py");
        if (!QFileInfo::exists(script)) {
            std::fprintf(stderr, "The demo cluster is missing: %s\n", qPrintable(script));
            return false;
        }
        if (!folder_.isValid())
            return false;
        kubeconfig_ = folder_.filePath(QStringLiteral("kubeconfig"));
        process_.setProgram(QString::fromUtf8(BuildInfo::python3));
        // The port is chosen by the child, so main learns nothing of it here: the kubeconfig path
        // is the one link to the cluster.
        process_.setArguments({script, QStringLiteral("--port"), QStringLiteral("0"),
                               QStringLiteral("--state"), folder_.filePath(QStringLiteral("state.json")),
                               QStringLiteral("--kubeconfig"), kubeconfig_, QStringLiteral("--seed"),
                               QStringLiteral("default")});
        // Standard error goes straight to the application's own, while standard output stays
        // readable for the loop below.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
        // The demo cluster must not outlive the application, however it ends.
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        process_.start();
        // Output is gathered because the marker may arrive in pieces, such as "REA" and then "DY
        // ". The 15 seconds count for each wait, and a child that exits or cannot be launched ends
        // the loop too.
        QByteArray seen;
        while (process_.waitForReadyRead(15000)) {
            seen += process_.readAllStandardOutput();
            if (seen.contains("READY "))
                return true;
        }
        std::fprintf(stderr, "The demo cluster did not start.\n");
        return false;
    }
    QString kubeconfig() const {
        return kubeconfig_;
    }
    ~DemoCluster() {
        // Asks politely first, waits up to 3 seconds, then kills. The last wait collects a killed
        // child.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(1000);
        }
    }

private:
    // Declared before process_ and so destroyed after it: the folder with the state and kubeconfig
    // is removed once the process has been dealt with.
    QTemporaryDir folder_;
    QString kubeconfig_;
    QProcess process_;
};
// SIGTERM and SIGINT end the application like its Quit command, so that what it started
// (the demo cluster, log streams) is stopped too. The handler only writes to a socket pair.
int signalSockets[2] = {-1, -1};

// Runs in signal context, where few functions may be called. write is one of them; quitting Qt
// from here is not allowed.
void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
}

// Needs the QApplication, which owns the notifier. The handlers go in last, so they cannot run
// before the sockets exist. If no socket pair can be made, the signals keep their former effect.
void quitOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        // Takes the byte out, or the notifier would fire again. A signal that came before the
        // event loop ran has left its byte waiting here.
        [[maybe_unused]] const auto read = ::read(signalSockets[1], &byte, 1);
        QApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls cut short by the signal are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowvane"));
    QApplication::setOrganizationName(QStringLiteral("Marrowvane"));
    QApplication::setApplicationVersion(QString::fromUtf8(BuildInfo::version));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Look at and operate Kubernetes clusters through kubectl."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(
        QStringLiteral("demo"), QStringLiteral("Start a local demo cluster and open the application on it."));
    parser.addOption(demo);
    // Exits the process itself for help, version or an unknown option, so this comes before
    // anything is started.
    parser.process(app);
    quitOnTerminationSignals();

    // The app folder: bin/marrowvane beside libexec/marrowvane/kubectl and share/marrowvane.
    const QString appRoot = QDir(QApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
    // With the program in /opt/app/bin, appRoot is /opt/app and this is
    // /opt/app/libexec/marrowvane/kubectl.
    const QString kubectl = appRoot + QStringLiteral("/libexec/marrowvane/kubectl");
    if (!QFileInfo(kubectl).isExecutable()) {
        std::fprintf(stderr, "Marrowvane cannot start: its kubectl is missing (%s).\n", qPrintable(kubectl));
        return 1;
    }
    setKubectlExecutablePath(kubectl);

    // Declared outside the branch and ahead of the delegate, so the cluster lives through the
    // event loop and goes last.
    std::unique_ptr<DemoCluster> demoCluster;
    if (parser.isSet(demo)) {
        demoCluster = std::make_unique<DemoCluster>();
        if (!demoCluster->start(appRoot))
            return 1;
        qputenv("KUBECONFIG", demoCluster->kubeconfig().toLocal8Bit());
    }

    AppDelegate delegate;
    // A value here is the error text; an empty result means success.
    if (const auto error = delegate.createCacheDirectory()) {
        std::fprintf(stderr, "Unable to create cache directory: %s\n", qPrintable(*error));
        return 1;
    }
    delegate.newDocument();
    const int status = QApplication::exec();
    Shell::terminateAllStreams();
    return status;
}
