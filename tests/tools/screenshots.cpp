// Renders the application's panes with sample content into PNG files, so a person can look at
// them under Xvfb: screenshots <what> <file.png>, <what> being console, mainwindow, logs,
// podtoggles (the main window with two containers chosen in the pod table), or table: and a
// sidebar row's name in lower case ("table:events").
#include "app/appdelegate.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/logs/combinedlogsviewcontroller.h"
#include "ui/tables/containerbuttondelegate.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"
#include "ui/window/sidebarcontroller.h"

#include <QDir>
#include <QFileInfo>

#include <QApplication>
#include <QMouseEvent>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {
QWidget* consolePane() {
    auto* view = new ConsoleViewController(nullptr);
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
// A main window with two tabs on the kubeconfig named by MARROWVANE_SHOT_KUBECONFIG, showing
// the sidebar entry named by MARROWVANE_SHOT_SIDEBAR (the pods when none is named).
QWidget* mainWindow(AppDelegate& delegate) {
    const QString config = qEnvironmentVariable("MARROWVANE_SHOT_KUBECONFIG");
    MainWindowGroup* group = delegate.newDocument();
    MainWindowController* first = group->currentController();
    first->kubeConfigPath = config;
    MainWindowController* second = first->addTab(config, QStringLiteral("Staging"));
    group->resize(1100, 650);
    const QString entry = qEnvironmentVariable("MARROWVANE_SHOT_SIDEBAR");
    if (!entry.isEmpty())
        for (MainWindowController* tab : {first, second})
            if (auto* sidebar = tab->findChild<SidebarController*>()) {
                const QList<QTreeWidgetItem*> rows =
                    sidebar->sidebarOutlineView()->findItems(entry, Qt::MatchExactly | Qt::MatchRecursive);
                if (!rows.isEmpty())
                    sidebar->sidebarOutlineView()->setCurrentItem(rows.first());
            }
    return group;
}

// Clicks the first toggle of the pods with these names, as a mouse would.
void clickFirstToggles(QWidget* window, const QStringList& pods) {
    auto* group = qobject_cast<MainWindowGroup*>(window);
    MainWindowController* page = group ? group->currentController() : nullptr;
    auto* table =
        page ? qobject_cast<PodController*>(
                   page->kubeSplitViewController()->primaryContentController()->page(QStringLiteral("pod")))
             : nullptr;
    if (!table)
        return;
    QTableView* view = table->tableView();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (!pods.contains(view->model()->index(row, 0).data().toString()))
            continue;
        const QModelIndex index = view->model()->index(row, table->containersColumn());
        const std::shared_ptr<TableButtonView> cell = table->containersCell(index);
        if (!cell || cell->buttons.isEmpty())
            continue;
        QStyleOptionViewItem option;
        option.rect = view->visualRect(index);
        option.font = view->font();
        const QPointF at = table->containersDelegate()->buttonRects(*cell, option).first().center();
        const QPointF global = view->viewport()->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &event);
        }
    }
}

// A logs window following three containers of the fake cluster's seed, on the kubeconfig named
// by MARROWVANE_SHOT_KUBECONFIG.
QWidget* logsWindow() {
    const QString pod = QStringLiteral("web-7d4b9c8f6-abcde");
    CombinedLogsViewController* window =
        openCombinedLogsWindow(qEnvironmentVariable("MARROWVANE_SHOT_KUBECONFIG"), QStringLiteral("fake-one"),
                               QStringLiteral("default"),
                               {{pod, QStringLiteral("nginx")},
                                {pod, QStringLiteral("log-shipper")},
                                {QStringLiteral("debug"), QStringLiteral("shell")}});
    window->resize(900, 420);
    return window;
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
        std::fprintf(stderr, "usage: screenshots console|mainwindow|logs FILE.png\n");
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
    if (what == QLatin1String("logs")) {
        widget = logsWindow();
        wait = 4000;
    }
    if (what == QLatin1String("mainwindow") || what == QLatin1String("podtoggles")) {
        widget = mainWindow(delegate);
        wait = 4000;
    }
    if (what.startsWith(QLatin1String("table:"))) {
        widget = tablePane(delegate, what.mid(6), file);
        widget->show();
        return QApplication::exec();
    }
    if (what == QLatin1String("podtoggles")) {
        // Two containers chosen, in two pods, once the pods are listed.
        QTimer::singleShot(wait - 1000, [widget] {
            clickFirstToggles(widget, {QStringLiteral("api-5c6d7e8f9-klmno"), QStringLiteral("debug")});
        });
    }
    if (!widget) {
        std::fprintf(stderr, "unknown pane: %s\n", argv[1]);
        return 2;
    }
    widget->show();
    QTimer::singleShot(wait, [widget, file] {
        const bool saved = widget->grab().save(file);
        widget->close(); // a logs window ends its streams
        QApplication::exit(saved ? 0 : 1);
    });
    const int status = QApplication::exec();
    // The stream workers see their children end only while the application object exists.
    DispatchQueue::shellQueue().waitForDone(10000);
    return status;
}
