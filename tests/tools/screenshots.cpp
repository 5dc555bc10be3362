// Renders the application's panes with sample content into PNG files, so a person can look at
// them under Xvfb: screenshots <what> <file.png>, where <what> is console, mainwindow, or table:
// and a sidebar row's name in lower case ("table:events").
#include "app/appdelegate.h"
#include "core/process/shell.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"
#include "ui/window/sidebarcontroller.h"

#include <QDir>
#include <QFileInfo>

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {
QWidget* consolePane() {
    auto* view = new ConsoleViewController;
    view->resize(900, 320);
    ConsoleModel* console = view->console();
    console->addEntry("kubectl get ns -o=jsonpath={.items[*].metadata.name}", "default kube-system staging",
                      {});
    console->addEntry("kubectl delete pod web-7f9c", "pod \"web-7f9c\" deleted\n", {});
    console->addEntry("kubectl cluster-info",
                      "Kubernetes control plane is running at https://127.0.0.1:6443\nSee docs at "
                      "kubernetes.io for more.\n",
                      {});
    console->addEntry(
        QString(), QString(),
        ConsoleError{"Console", -1,
                     "No namespaces could be loaded.  Please ensure you have access and try again. "
                     "\n\nGot error: connection refused"});
    console->scriptsRunning << "Restart deployment";
    console->refreshScriptsRunning();
    return view;
}
// A main window with two tabs on the kubeconfig named by MARROWVANE_SHOT_KUBECONFIG.
QWidget* mainWindow(AppDelegate& delegate) {
    const QString config = qEnvironmentVariable("MARROWVANE_SHOT_KUBECONFIG");
    MainWindowGroup* group = delegate.newDocument();
    MainWindowController* first = group->currentController();
    first->kubeConfigPath = config;
    first->addTab(config, QStringLiteral("Staging"));
    group->resize(1100, 650);
    return group;
}
// A main window on MARROWVANE_SHOT_KUBECONFIG showing the table of a sidebar row ("events",
// "deployments", ...) once it has listed.
QWidget* tablePane(AppDelegate& delegate, const QString& sidebarName, const QString& file) {
    const QString config = qEnvironmentVariable("MARROWVANE_SHOT_KUBECONFIG");
    MainWindowGroup* group = delegate.newDocument();
    MainWindowController* page = group->currentController()->addTab(config, QStringLiteral("fake"));
    group->closeTab(0);
    group->resize(1300, 560);
    page->windowDidBecomeMain();
    auto* poll = new QTimer(group);
    poll->setInterval(200);
    QObject::connect(poll, &QTimer::timeout, group, [=] {
        KubeSplitViewController* split = page->kubeSplitViewController();
        PrimaryContentController* host = split->primaryContentController();
        if (split->currentNamespace.isEmpty())
            return;
        if (host->selectedTabName != sidebarName) {
            // Chosen in the sidebar, as a person chooses it.
            auto* sidebar = group->findChild<SidebarController*>();
            const QList<QTreeWidgetItem*> rows = sidebar->sidebarOutlineView()->findItems(
                sidebarName, Qt::MatchFixedString | Qt::MatchRecursive);
            if (!rows.isEmpty())
                sidebar->sidebarOutlineView()->setCurrentItem(rows.first());
            return;
        }
        auto* table = qobject_cast<SharedContentViewController*>(host->currentWidget());
        if (!table || table->controller().tableItems().isEmpty() || table->controller().loading())
            return;
        poll->stop();
        QTimer::singleShot(300, group, [group, file] {
            const bool saved = group->grab().save(file);
            QApplication::exit(saved ? 0 : 1);
        });
    });
    poll->start();
    return group;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshots console|... FILE.png\n");
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    setKubectlExecutablePath(
        QDir(QApplication::applicationDirPath() + QStringLiteral("/../app/libexec/marrowvane"))
            .filePath(QStringLiteral("kubectl")));
    AppDelegate delegate;
    QWidget* widget = nullptr;
    int wait = 500;
    if (what == QLatin1String("console"))
        widget = consolePane();
    if (what == QLatin1String("mainwindow")) {
        widget = mainWindow(delegate);
        wait = 4000;
    }
    if (what.startsWith(QLatin1String("table:"))) {
        widget = tablePane(delegate, what.mid(6), file);
        widget->show();
        return QApplication::exec();
    }
    if (!widget) {
        std::fprintf(stderr, "unknown pane: %s\n", argv[1]);
        return 2;
    }
    widget->show();
    QTimer::singleShot(wait, [widget, file] {
        const bool saved = widget->grab().save(file);
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
