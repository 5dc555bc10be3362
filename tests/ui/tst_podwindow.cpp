// The pod table's toggles in a main window against the fake cluster, through the real kubectl:
// the toolbar items and the main menu's items enabled as the pod table answers, View Logs from
// the toolbar and from a row's menu, and a copy into a container that lands in the fake
// cluster's container.
#include "app/appdelegate.h"
#include "core/process/shell.h"
#include "core/settings/chooserfolders.h"
#include "support/clusterwindow.h"
#include "support/containertoggles.h"
#include "support/fakecluster.h"
#include "support/fakeclusteradmin.h"
#include "support/filedialogdriver.h"
#include "support/processtable.h"
#include "support/testpaths.h"
#include "support/windowitems.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/logs/combinedlogsviewcontroller.h"
#include "ui/tables/podcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>

// The macro specializes a Qt template, so it stands at global scope, outside the anonymous
// namespace below. It lets a QVariant hold the container pairs.
Q_DECLARE_METATYPE(ContainerPairs)

namespace {
using Toggles = QList<QPair<QString, int>>; // (pod, toggle), clicked in this order

const QString kSixContainers = QStringLiteral("six-containers");
QStringList sixContainers() {
    return {"app", "sidecar", "proxy", "metrics", "log-shipper", "config-watch"};
}

// QFile does not create directories, so the parent path is made first; conf/app.yaml needs this.
// Opening with WriteOnly truncates an existing file, and the QFile destructor closes it, so the
// data is written out before the caller goes on to start a copy.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

class TestPodWindow : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    // Created with this object as its QObject parent, so it is not deleted by hand.
    AppDelegate* delegate_ = nullptr;
    MainWindowGroup* group_ = nullptr;
    MainWindowController* page_ = nullptr;
    QTemporaryDir dir_;
    // Each openLogs request since the last init, so a test can check both that one was sent and
    // how many.
    QList<CombinedLogsRequest> opened_;
    // The toggles a test has clicked, kept so that cleanup can turn off those still on.
    Toggles clicked_;

    PrimaryContentController* host() const {
        return page_->kubeSplitViewController()->primaryContentController();
    }
    PodController* pods() const { return qobject_cast<PodController*>(host()->page("pod")); }
    QString consoleText() const {
        QStringList lines;
        for (const ConsoleEntry& entry : page_->windowConsoleController()->console()->entries())
            lines << entry.command + "\n" + entry.response;
        return lines.join('\n');
    }
    // The item of the menu bar's menu, opened by a click on its title; returns once the item's
    // work (a modal panel included) is done.
    // `watch` starts watching for what the item opens, just before it is chosen: a watcher started
    // earlier would run while the menu opens, before there is anything to see.
    void chooseFromMenuBar(const QString& menuTitle, const QString& itemTitle,
                           const std::function<void()>& watch) {
        group_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group_));
        QMenuBar* bar = group_->menuBar();
        QMenu* menu = nullptr;
        for (QAction* title : bar->actions())
            if (title->text().remove('&') == menuTitle)
                menu = title->menu();
        QVERIFY2(menu, qPrintable(menuTitle));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == itemTitle)
                item = action;
        QVERIFY2(item && item->isEnabled(), qPrintable(itemTitle));
        // Chosen from the keyboard: a mouse release on the menu reaches the panel as well.
        menu->setActiveAction(item);
        watch();
        QTest::keyClick(menu, Qt::Key_Return);
    }
    void clickToggles(const Toggles& toggles) {
        for (const auto& [pod, which] : toggles) {
            const int row = rowOfPod(pods(), pod);
            QVERIFY2(row >= 0, qPrintable(pod));
            clickToggle(pods(), row, which);
            clicked_.append({pod, which});
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        setKubectlExecutablePath(TestPaths::kubectl());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        QVERIFY(
            cluster_.adminPost("/_admin/objects", fakeClusterRunningPod(kSixContainers, sixContainers())));
        delegate_ = new AppDelegate(this);
        QVERIFY(!delegate_->createCacheDirectory().has_value());
        page_ = openClusterWindow(*delegate_, cluster_.kubeconfig(), &group_);
        QVERIFY(QTest::qWaitForWindowExposed(group_));
        QTRY_COMPARE_WITH_TIMEOUT(page_->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("default"), 20000);
        QVERIFY(pods());
        QTRY_VERIFY_WITH_TIMEOUT(rowOfPod(pods(), "debug") >= 0 && rowOfPod(pods(), kSixContainers) >= 0,
                                 20000);
        connect(pods(), &PodController::openLogs, this,
                [this](const CombinedLogsRequest& request) { opened_.append(request); });
    }

    void init() {
        opened_.clear();
        clicked_.clear();
        host()->setCurrentWidget(host()->page("pod"));
        pods()->tableView()->viewport()->grab(); // painted, top row first: the cells are made
    }

    void cleanup() {
        // Every toggle clicked here is clicked again, the selection cleared.
        host()->setCurrentWidget(host()->page("pod"));
        const Toggles again = clicked_;
        for (const auto& [pod, which] : again)
            if (toggleAt(pods(), rowOfPod(pods(), pod), which)->on)
                clickToggle(pods(), rowOfPod(pods(), pod), which);
        pods()->tableView()->clearSelection();
        QCOMPARE(pods()->containerButtons().chosenCount(), 0);
    }

    // The two toolbar items sit in the window's toolbar; they and the main menu's items are
    // enabled as the shown table answers, and follow the user's clicks.
    void enabling_data() {
        QTest::addColumn<Toggles>("toggles");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("shown"); // the sidebar's page
        QTest::addColumn<bool>("logsToolbar");
        QTest::addColumn<bool>("copyToolbar");
        QTest::addColumn<bool>("logsMenu");
        QTest::addColumn<bool>("copyMenu");
        QTest::addColumn<bool>("copyNameMenu");
        QTest::addColumn<bool>("deleteMenu");
        QTest::newRow("nothing chosen")
            << Toggles{} << QStringList{} << "pod" << false << false << false << false << false << false;
        QTest::newRow("one container") << Toggles{{"debug", 0}} << QStringList{} << "pod" << true << true
                                       << true << true << false << false;
        QTest::newRow("two containers") << Toggles{{"debug", 0}, {"api-5c6d7e8f9-klmno", 1}} << QStringList{}
                                        << "pod" << true << false << true << false << false << false;
        QTest::newRow("a selected pod")
            << Toggles{} << QStringList{"debug"} << "pod" << true << false << true << false << true << true;
        QTest::newRow("another table") << Toggles{{"debug", 0}} << QStringList{} << "configmap" << false
                                       << false << false << false << true << false;
    }
    void enabling() {
        QFETCH(Toggles, toggles);
        QFETCH(QStringList, selected);
        QFETCH(QString, shown);
        clickToggles(toggles);
        for (const QString& pod : selected)
            pods()->tableView()->selectRow(rowOfPod(pods(), pod));
        host()->showSidebarResource(shown);

        QAction* logs = page_->viewLogsToolbarItem();
        QAction* copy = page_->copyFileToolbarItem();
        QCOMPARE(logs->objectName(), "viewLogsToolbarItem");
        QCOMPARE(copy->objectName(), "copyFileToolbarItem");
        QVERIFY(toolbarButton(page_, logs) && toolbarButton(page_, logs)->isVisible());
        QVERIFY(toolbarButton(page_, copy) && toolbarButton(page_, copy)->isVisible());
        QTEST(logs->isEnabled(), "logsToolbar");
        QTEST(copy->isEnabled(), "copyToolbar");
        QTEST(toolbarButton(page_, copy)->isEnabled(), "copyToolbar");
        QVERIFY(menuItem(group_, "View Logs") && menuItem(group_, "Copy to Container...") &&
                menuItem(group_, "Copy Name"));
        QTEST(menuItem(group_, "View Logs")->isEnabled(), "logsMenu");
        QTEST(menuItem(group_, "Copy to Container...")->isEnabled(), "copyMenu");
        QTEST(menuItem(group_, "Copy Name")->isEnabled(), "copyNameMenu");
        QVERIFY(menuItem(group_, "Delete..."));
        QTEST(menuItem(group_, "Delete...")->isEnabled(), "deleteMenu");
    }

    // The toolbar's View Logs with two toggles on opens a logs window with the window's
    // kubeconfig, context and namespace and the pairs in the order the toggles were made; it
    // streams from the fake cluster, and closing it ends its kubectl children.
    void viewLogsFromTheToolbar() {
        QVERIFY(ProcessTable::withSecondArgument("logs").isEmpty());
        clickToggles({{"web-7d4b9c8f6-abcde", 1}, {"debug", 0}});
        QToolButton* button = toolbarButton(page_, page_->viewLogsToolbarItem());
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened_.size(), 1);
        QCOMPARE(opened_.first().kubeConfigPath, cluster_.kubeconfig());
        QCOMPARE(opened_.first().context, "fake-one");
        QCOMPARE(opened_.first().nameSpace, "default");
        // debug is shown above web-: its toggle was made first.
        const ContainerPairs pairs{{"debug", "shell"}, {"web-7d4b9c8f6-abcde", "nginx"}};
        QCOMPARE(opened_.first().containers, pairs);
        QCOMPARE(pods()->containerButtons().chosenCount(), 0);
        QVERIFY(!page_->viewLogsToolbarItem()->isEnabled());

        CombinedLogsViewController* window = nullptr;
        for (QWidget* candidate : QApplication::topLevelWidgets())
            if (auto* logs = qobject_cast<CombinedLogsViewController*>(candidate); logs && logs->isVisible())
                window = logs;
        QVERIFY(window);
        QCOMPARE(window->containers, pairs);
        QCOMPARE(window->kubeConfigPath, cluster_.kubeconfig());
        QTRY_VERIFY_WITH_TIMEOUT(window->logTextView()->toPlainText().contains("debug/shell line 5"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            window->logTextView()->toPlainText().contains("web-7d4b9c8f6-abcde/nginx line 5"), 20000);
        QCOMPARE(ProcessTable::withSecondArgument("logs").size(), 2);
        QVERIFY(window->close());
        QTRY_VERIFY_WITH_TIMEOUT(ProcessTable::withSecondArgument("logs").isEmpty(), 20000);
    }

    // View Logs from the row's menu of a pod with six containers (more than kubectl follows
    // unless told it may): the lines of all six show.
    void viewLogsOfAPodWithSixContainers() {
        QTableView* view = pods()->tableView();
        group_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group_));
        const QPoint at =
            view->visualRect(view->model()->index(rowOfPod(pods(), kSixContainers), 0)).center();
        QTest::mouseClick(group_->windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(group_, at));
        QTRY_VERIFY(QApplication::activePopupWidget() == pods()->contextMenu());
        QMenu* menu = pods()->contextMenu();
        QAction* viewLogs = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("View Logs"))
                viewLogs = action;
        QVERIFY(viewLogs && viewLogs->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(viewLogs).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(opened_.size(), 1);
        QCOMPARE(opened_.first().containers, (ContainerPairs{{kSixContainers, "--all-containers"}}));

        CombinedLogsViewController* window = nullptr;
        for (QWidget* candidate : QApplication::topLevelWidgets())
            if (auto* logs = qobject_cast<CombinedLogsViewController*>(candidate); logs && logs->isVisible())
                window = logs;
        QVERIFY(window);
        for (const QString& container : sixContainers())
            QTRY_VERIFY2_WITH_TIMEOUT(
                window->logTextView()->toPlainText().contains(kSixContainers + "/" + container + " line 5\n"),
                qPrintable(window->logTextView()->toPlainText()), 20000);
        QVERIFY(window->close());
        QTRY_VERIFY_WITH_TIMEOUT(ProcessTable::withSecondArgument("logs").isEmpty(), 20000);
    }

    // Copy to Container from the toolbar, through the panel, the real kubectl and the fake
    // cluster's exec: the files are in the container afterwards, and each copy was echoed.
    void copyIntoTheContainer_data() {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("arrived");
        QTest::newRow("two files, nothing typed")
            << QStringList{"a.txt", "b.txt"} << "" << QStringList{"/tmp/a.txt=alpha", "/tmp/b.txt=beta"};
        QTest::newRow("a folder into a folder")
            << QStringList{"conf"} << "/etc/" << QStringList{"/etc/conf/app.yaml=x: 1\n"};
    }
    void copyIntoTheContainer() {
        QFETCH(QStringList, picks);
        QFETCH(QString, typed);
        QFETCH(QStringList, arrived);
        const QString folder = dir_.filePath(QString(QTest::currentDataTag()).replace(' ', '-').remove(','));
        writeFile(folder + "/a.txt", "alpha");
        writeFile(folder + "/b.txt", "beta");
        writeFile(folder + "/conf/app.yaml", "x: 1\n");
        clickToggles({{"debug", 0}});
        QToolButton* button = toolbarButton(page_, page_->copyFileToolbarItem());
        QVERIFY(button && button->isEnabled());

        auto report = driveFileDialog("copyFileDialog", {folder, picks, "destinationPathField", typed, true});
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(report->shown && report->error.isEmpty(), qPrintable(report->error));
        clicked_.clear(); // the copy turned them off

        const auto files = [this] {
            QStringList out;
            const QJsonObject entries =
                cluster_.state().value("files").toObject().value("default/debug/shell").toObject();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                out.append(it.key() + "=" +
                           QByteArray::fromBase64(it.value().toObject().value("data").toString().toLatin1()));
            return out;
        };
        for (const QString& file : arrived)
            QTRY_VERIFY2_WITH_TIMEOUT(files().contains(file), qPrintable(files().join(", ")), 20000);
        const QString destination = typed.isEmpty() ? QStringLiteral("/tmp/") : typed;
        for (const QString& pick : picks)
            QTRY_VERIFY_WITH_TIMEOUT(
                consoleText().contains(
                    QStringLiteral("kubectl cp --context=fake-one -ndefault -c shell -- ") + folder + "/" +
                    pick + " debug:" + destination),
                20000);
    }

    // Each panel, opened from its menu item, opens in the folder it was last accepted in, also in
    // a later run: Qt keeps a last folder of its own for the run only, so that one is pointed
    // elsewhere first. Once that folder is removed, the panel opens in the home folder.
    void choosersOpenInTheFolderLastUsedAfterARestart_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("create from file") << "Cluster"
                                          << "Create from File..."
                                          << "createFromFileDialog"
                                          << "chooser-test.yaml" << ChooserFolders::createFromFile;
        QTest::newRow("copy to container") << "Cluster"
                                           << "Copy to Container..."
                                           << "copyFileDialog"
                                           << "notes.txt" << ChooserFolders::copyToContainer;
        QTest::newRow("kubeconfig") << "File"
                                    << "New Tab with Kubeconfig..."
                                    << "kubeConfigChooser"
                                    << "config" << ChooserFolders::kubeConfig;
    }
    void choosersOpenInTheFolderLastUsedAfterARestart() {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, chooser);
        QFETCH(QString, file);
        QFETCH(QString, key);
        const QString folder =
            QDir(dir_.filePath("last used " + QString(QTest::currentDataTag()))).absolutePath();
        QFile kubeconfig(cluster_.kubeconfig());
        QVERIFY(kubeconfig.open(QIODevice::ReadOnly));
        writeFile(folder + "/" + file,
                  file == "config"
                      ? kubeconfig.readAll()
                      : QByteArray("apiVersion: v1\nkind: ConfigMap\nmetadata:\n  name: chooser-test\n"));
        const int tabs = group_->controllers().size();
        std::shared_ptr<FileDialogReport> report;
        const auto open = [&](const FileDialogSteps& steps) {
            const int debug = rowOfPod(pods(), "debug");
            if (chooser == "copyFileDialog" && !toggleAt(pods(), debug, 0)->on)
                clickToggles({{"debug", 0}});
            chooseFromMenuBar(menu, item, [&] { report = driveFileDialog(chooser, steps); });
            QTRY_VERIFY(report->shown);
            QTRY_VERIFY(!shownFileDialog(chooser));
            QVERIFY2(report->error.isEmpty(), qPrintable(report->error));
        };

        open({folder, {file}, QString(), QString(), true, false});
        if (QTest::currentTestFailed())
            return;
        if (chooser == "kubeConfigChooser") {
            QTRY_COMPARE(group_->controllers().size(), tabs + 1);
            group_->closeTab(group_->tabs()->currentIndex());
            QTRY_COMPARE(group_->controllers().size(), tabs);
        }

        // As after a restart: Qt's own memory holds another folder, the settings are read anew.
        QFileDialog elsewhere;
        elsewhere.setOption(QFileDialog::DontUseNativeDialog, true);
        elsewhere.setDirectory(dir_.path());
        open({QString(), {}, QString(), QString(), false});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(report->directory, folder);
        QCOMPARE(group_->controllers().size(), tabs);

        QVERIFY(QDir(folder).removeRecursively());
        open({QString(), {}, QString(), QString(), false});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(report->directory, QDir::homePath());
    }
};

QTEST_MAIN(TestPodWindow)
#include "tst_podwindow.moc"
