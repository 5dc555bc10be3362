/*
 * Starts the application in a fixed order and takes it down again. The paths of the bundled helper
 * programs are checked and published first, then the optional demo cluster is started, and only
 * then does the delegate prepare the cache folder and Python and open a window. A failure in one
 * of these steps shows its reason and returns 1 before a window is opened. After the event loop,
 * child processes are ended first, then the demo cluster, and Python is dealt with last.
 */
#include "app/appdelegate.h"
#include "buildinfo.h"
#include "core/actions/actionsfolder.h"
#include "core/process/shell.h"
#include "demo/localcluster.h"
#include "platform/alerts.h"
#include "platform/terminationsignals.h"
#include "ui/style/images.h"
#include "ui/window/aboutcontroller.h"
#include "ui/window/mainwindowgroup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {
// The demo: the project's fake cluster on a free loopback port, seeded, so a newcomer without a
// cluster sees every table filled. Stopped when the application quits.
class DemoCluster {
public:
    // The reason it did not start, or none.
    std::optional<QString> start(const QString& appRoot) {
        const QString script = appRoot + QStringLiteral("/share/marrowvane/fakecluster/fakecluster.py");
        if (!QFileInfo::exists(script))
            return QStringLiteral("The demo cluster is missing: %1").arg(script);
        // The folder is created by the member's constructor, which cannot return an error, so its
        // result is checked here.
        if (!folder_.isValid())
            return QStringLiteral("The demo cluster has no folder: %1").arg(folder_.errorString());
        LocalCluster::Options options;
        options.python = QString::fromUtf8(BuildInfo::python3);
        options.script = script;
        options.statePath = folder_.filePath(QStringLiteral("state.json"));
        options.kubeconfigPath = kubeconfig();
        // A result of 0 means failure, and the reason is then in error().
        if (cluster_.start(options) == 0)
            return QStringLiteral("The demo cluster did not start: %1").arg(cluster_.error());
        return std::nullopt;
    }
    QString kubeconfig() const { return folder_.filePath(QStringLiteral("kubeconfig")); }

private:
    // Declared before the cluster so that it is destroyed after it: members go in reverse order,
    // and the state file and kubeconfig lie in this folder.
    QTemporaryDir folder_;
    LocalCluster cluster_;
};

// Ends the start-up: the message on standard error and in a dialog where one can be seen.
int startupFailed(const QString& message) {
    reportStartupFailure(message, windowsReachAScreen());
    return 1;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowvane"));
    QApplication::setOrganizationName(QStringLiteral("Marrowvane"));
    QApplication::setApplicationVersion(QString::fromUtf8(BuildInfo::version));
    // The desktop matches the windows to the installed desktop entry by this name, and shows its icon.
    QApplication::setDesktopFileName(QString::fromUtf8(BuildInfo::bundleIdentifier));
    QApplication::setWindowIcon(namedImage(QStringLiteral("marrowvane")));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Look at and operate Kubernetes clusters through kubectl."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(
        QStringLiteral("demo"), QStringLiteral("Start a local demo cluster and open the application on it."));
    parser.addOption(demo);
    // Ends the process itself for --help, --version and unknown options, so none of the steps
    // below run for them.
    parser.process(app);
    quitOnTerminationSignals();

    // The app folder: bin/marrowvane beside libexec/marrowvane/kubectl and share/marrowvane.
    const QString appRoot = QDir(QApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
    const QString kubectl = appRoot + QStringLiteral("/libexec/marrowvane/kubectl");
    if (!QFileInfo(kubectl).isExecutable())
        return startupFailed(
            QStringLiteral("Marrowvane cannot start: its kubectl is missing (%1).").arg(kubectl));
    // Set before the first window is opened, so that kubectl's path is known when a window needs
    // it.
    setKubectlExecutablePath(kubectl);
    const QString supervisor = appRoot + QStringLiteral("/libexec/marrowvane/actionsupervisor");
    if (!QFileInfo(supervisor).isExecutable())
        return startupFailed(QStringLiteral("Marrowvane cannot start: its action supervisor is missing (%1).")
                                 .arg(supervisor));
    setActionSupervisorPath(supervisor);
    ActionsFolder::setResourcesDirectory(appRoot + QStringLiteral("/share/marrowvane"));

    std::unique_ptr<DemoCluster> demoCluster;
    if (parser.isSet(demo)) {
        demoCluster = std::make_unique<DemoCluster>();
        if (const auto error = demoCluster->start(appRoot))
            return startupFailed(*error);
        // Must come before setUpPython(), which captures the process environment for all children.
        // Set any later, the demo's kubeconfig would be missing from that copy, and custom actions
        // would take the inherited KUBECONFIG instead.
        qputenv("KUBECONFIG", demoCluster->kubeconfig().toLocal8Bit());
    }

    AppDelegate delegate;
    if (const auto error = delegate.createCacheDirectory())
        return startupFailed(QStringLiteral("Unable to create cache directory: ") + *error);
    if (const auto error = delegate.setUpPython(appRoot))
        return startupFailed(*error);
    delegate.newDocument();
    const int status = QApplication::exec();
    // Commands and log streams may still be talking to the demo cluster, so they are ended before
    // it is stopped.
    delegate.applicationWillTerminate();
    // Stopped explicitly and not left to the destructor, because the next call may end the process
    // without running any destructors.
    demoCluster.reset();
    AppDelegate::endUnlessPythonIsIdle(status);
    // Reached only when Python is idle or was never started; the delegate and the application
    // object are then destroyed in the normal way.
    return status;
}
