#include "app/appdelegate.h"
#include "buildinfo.h"
#include "core/process/localcluster.h"
#include "core/process/shell.h"
#include "platform/terminationsignals.h"
#include "ui/window/aboutcontroller.h"
#include "ui/window/mainwindowgroup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {
// The demo: the project's fake cluster on a free loopback port, seeded, so a newcomer without a
// cluster sees every table filled. Stopped when the application quits.
class DemoCluster {
public:
    bool start(const QString& appRoot) {
        const QString script = appRoot + QStringLiteral("/share/marrowvane/fakecluster/fakecluster.py");
        if (!QFileInfo::exists(script)) {
            std::fprintf(stderr, "The demo cluster is missing: %s\n", qPrintable(script));
            return false;
        }
        if (!folder_.isValid())
            return false;
        LocalCluster::Options options;
        options.python = QString::fromUtf8(BuildInfo::python3);
        options.script = script;
        options.statePath = folder_.filePath(QStringLiteral("state.json"));
        options.kubeconfigPath = kubeconfig();
        if (cluster_.start(options) == 0) {
            std::fprintf(stderr, "The demo cluster did not start: %s\n", qPrintable(cluster_.error()));
            return false;
        }
        return true;
    }
    QString kubeconfig() const { return folder_.filePath(QStringLiteral("kubeconfig")); }

private:
    QTemporaryDir folder_;
    LocalCluster cluster_;
};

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
    parser.process(app);
    quitOnTerminationSignals();

    // The app folder: bin/marrowvane beside libexec/marrowvane/kubectl and share/marrowvane.
    const QString appRoot = QDir(QApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
    const QString kubectl = appRoot + QStringLiteral("/libexec/marrowvane/kubectl");
    if (!QFileInfo(kubectl).isExecutable()) {
        std::fprintf(stderr, "Marrowvane cannot start: its kubectl is missing (%s).\n", qPrintable(kubectl));
        return 1;
    }
    setKubectlExecutablePath(kubectl);

    std::unique_ptr<DemoCluster> demoCluster;
    if (parser.isSet(demo)) {
        demoCluster = std::make_unique<DemoCluster>();
        if (!demoCluster->start(appRoot))
            return 1;
        qputenv("KUBECONFIG", demoCluster->kubeconfig().toLocal8Bit());
    }

    AppDelegate delegate;
    if (const auto error = delegate.createCacheDirectory()) {
        std::fprintf(stderr, "Unable to create cache directory: %s\n", qPrintable(*error));
        return 1;
    }
    delegate.newDocument();
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}
