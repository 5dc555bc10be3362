// The deployment, service and job tables in a main window against the fake cluster, through the
// real kubectl: View Logs from a row's context menu and from the toolbar opens a logs window whose
// targets are the chosen objects with all their containers, and the items are enabled only when
// there is something to show.
#include "app/appdelegate.h"
#include "core/process/shell.h"
#include "support/clusterwindow.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "support/windowitems.h"
#include "ui/logs/combinedlogsviewcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Drives one shared main window: a table is shown through the sidebar host, rows are selected in
// its view, View Logs is triggered with simulated mouse clicks, and the public fields of the logs
// window that appears are compared with the expected targets. initTestCase builds the cluster and
// the window once and waits until the three tables hold a known row. The data rows then reuse
// them, so cleanup has to close the logs windows and empty the selections before the next row
// runs. Logs windows are found by scanning the application's top-level widgets, since the table
// hands out no pointer to them.
Q_DECLARE_METATYPE(ContainerPairs)

namespace {
// Keeps the order of the targets, and the comparisons are ordered too: {"svc/a", "svc/b"} gives
// ("svc/a", "--all-containers") and then ("svc/b", "--all-containers").
ContainerPairs allContainersOf(const QStringList& targets) {
    ContainerPairs pairs;
    for (const QString& target : targets)
        pairs.append({target, QStringLiteral("--all-containers")});
    return pairs;
}

// Only visible windows count, so one that cleanup has closed no longer matters even if its object
// still exists. The order is whatever Qt reports; callers check that there is exactly one before
// taking the first.
QList<CombinedLogsViewController*> logsWindows() {
    QList<CombinedLogsViewController*> windows;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (auto* logs = qobject_cast<CombinedLogsViewController*>(candidate); logs && logs->isVisible())
            windows.append(logs);
    return windows;
}
} // namespace

class TestObjectLogs : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    AppDelegate* delegate_ = nullptr;
    // The window and its page are filled in by openClusterWindow in initTestCase; the helpers
    // below dereference them without a check.
    MainWindowGroup* group_ = nullptr;
    MainWindowController* page_ = nullptr;

    PrimaryContentController* host() const {
        return page_->kubeSplitViewController()->primaryContentController();
    }
    // The table of a kind word, shown.
    SharedContentViewController* show(const QString& kind) {
        // The switch comes first: selectedTable() then answers for the kind just shown, not for
        // the one before.
        host()->showSidebarResource(kind);
        return host()->selectedTable();
    }
    // Searches the view's own model, so the result is a displayed row that fits visualRect and the
    // selection model. The first exact match in column 0 wins; -1 means the name is not listed.
    static int rowNamed(SharedContentViewController* table, const QString& name) {
        const QAbstractItemModel* model = table->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == name)
                return row;
        return -1;
    }
    // Replaces the selection: it is cleared once, then each name adds its whole row. The order of
    // the names therefore has no effect on the result.
    void select(SharedContentViewController* table, const QStringList& names) {
        QTableView* view = table->tableView();
        view->clearSelection();
        for (const QString& name : names) {
            // Each show starts a listing of its own; the row is there once it has landed.
            QTRY_VERIFY2_WITH_TIMEOUT(rowNamed(table, name) >= 0, qPrintable(name), 20000);
            // Looked up again, because the wait above runs the event loop and a listing may have
            // moved the rows meanwhile.
            const int row = rowNamed(table, name);
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // A right click on the row through the window, then the menu's View Logs.
    void viewLogsFromContextMenu(SharedContentViewController* table, int row) {
        QTableView* view = table->tableView();
        group_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group_));
        // visualRect answers in viewport coordinates while the click goes to the top-level window,
        // hence the mapTo in the next step.
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(group_->windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(group_, at));
        // The event travels through the window system layer, so the popup is waited for; it must
        // be this table's own menu and not some other popup.
        QTRY_VERIFY(QApplication::activePopupWidget() == table->contextMenu());
        QMenu* menu = table->contextMenu();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("View Logs"))
                chosen = action;
        // Stays null when no item has that title, which has to be caught before the item is used.
        QVERIFY(chosen);
        QVERIFY(chosen->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!menu->isVisible());
        // The menu's row is let go once its action has run.
        QTRY_COMPARE(table->clickedRow(), -1);
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before the window is opened, so that its listings already run this kubectl.
        setKubectlExecutablePath(TestPaths::kubectl());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        delegate_ = new AppDelegate(this);
        // The returned optional holds something only on failure, so an empty one passes.
        QVERIFY(!delegate_->createCacheDirectory().has_value());
        page_ = openClusterWindow(*delegate_, cluster_.kubeconfig(), &group_);
        QVERIFY(QTest::qWaitForWindowExposed(group_));
        QTRY_COMPARE_WITH_TIMEOUT(page_->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("default"), 20000);
        // Visits the three tables once and waits for one known object in each, so the tests start
        // with tables that have been listed before.
        for (const auto& [sidebar, name] : {std::pair{"deployment", "api"}, std::pair{"service", "legacy-db"},
                                            std::pair{"job", "reindex-shards"}}) {
            SharedContentViewController* table = show(sidebar);
            QVERIFY(table);
            QTRY_VERIFY_WITH_TIMEOUT(rowNamed(table, name) >= 0, 20000);
        }
    }

    void cleanup() {
        // A closed window is hidden and drops out of logsWindows(), which lets the next data row
        // start from zero windows.
        for (CombinedLogsViewController* window : logsWindows())
            window->close();
        for (const char* sidebar : {"deployment", "service", "job"})
            show(sidebar)->tableView()->clearSelection();
    }

    // The row under the pointer when it is not selected, else every selected row in the table's
    // order; each becomes its kind's target with all containers, in the window's context.
    void contextMenuOpensTheChosenObjects_data() {
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("deployment, nothing selected")
            << "deployment" << QStringList{} << "web" << QStringList{"deploy/web"};
        QTest::newRow("deployment, another selected")
            << "deployment" << QStringList{"web"} << "api" << QStringList{"deploy/api"};
        // kubernetes is not part of the selection, so the two selected services are left out and
        // one target remains.
        QTest::newRow("service outside two selected")
            << "service" << QStringList{"web", "legacy-db"} << "kubernetes" << QStringList{"svc/kubernetes"};
        // Selected as web, api-public, legacy-db but expected as api-public, legacy-db, web: the
        // targets follow the table's rows, not the order of selecting.
        QTest::newRow("service among three selected")
            << "service" << QStringList{"web", "api-public", "legacy-db"} << "web"
            << QStringList{"svc/api-public", "svc/legacy-db", "svc/web"};
        QTest::newRow("job") << "job" << QStringList{} << "cleanup-28493070"
                             << QStringList{"job/cleanup-28493070"};
    }
    void contextMenuOpensTheChosenObjects() {
        QFETCH(QString, sidebar);
        QFETCH(QStringList, selected);
        QFETCH(QString, clicked);
        QFETCH(QStringList, targets);
        SharedContentViewController* table = show(sidebar);
        select(table, selected);
        // Proves that a window found later was opened by this click and is not left over.
        QVERIFY(logsWindows().isEmpty());
        viewLogsFromContextMenu(table, rowNamed(table, clicked));

        // Needs no wait of its own: the helper returned only after clickedRow() was back at -1,
        // which happens once the action has run.
        const QList<CombinedLogsViewController*> windows = logsWindows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->containers, allContainersOf(targets));
        QCOMPARE(windows.first()->kubeConfigPath, cluster_.kubeconfig());
        QCOMPARE(windows.first()->context, "fake-one");
        QCOMPARE(windows.first()->namespaceName, "default");
    }

    // The toolbar's View Logs counts the selection only; the main menu's row items need a
    // selection as well, there being no clicked row.
    void enabling_data() {
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("targets"); // what the toolbar opens; none: disabled
        // Gives three data rows, named "deployment, nothing chosen" and so on, whose empty target
        // list stands for disabled items.
        for (const char* sidebar : {"deployment", "service", "job"})
            QTest::addRow("%s, nothing chosen", sidebar) << sidebar << QStringList{} << QStringList{};
        QTest::newRow("one deployment") << "deployment" << QStringList{"api"} << QStringList{"deploy/api"};
        QTest::newRow("one service") << "service" << QStringList{"web"} << QStringList{"svc/web"};
        QTest::newRow("two jobs") << "job" << QStringList{"reindex-shards", "backup-manual-001"}
                                  << QStringList{"job/backup-manual-001", "job/reindex-shards"};
    }
    void enabling() {
        QFETCH(QString, sidebar);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, targets);
        SharedContentViewController* table = show(sidebar);
        select(table, selected);
        // The expected targets double as the expected state: one or more means enabled, none means
        // disabled.
        const bool chosen = !targets.isEmpty();

        QAction* logs = page_->viewLogsToolbarItem();
        // The toolbar item is retried because its state may follow the selection late; the menu
        // items are read once after it has settled.
        QTRY_COMPARE(logs->isEnabled(), chosen);
        // Makes sure the three items exist before the lines below dereference them.
        QVERIFY(menuItem(group_, "View Logs") && menuItem(group_, "Copy Name") &&
                menuItem(group_, "Copy to Container..."));
        QCOMPARE(menuItem(group_, "View Logs")->isEnabled(), chosen);
        QCOMPARE(menuItem(group_, "Copy Name")->isEnabled(), chosen);
        // Copying into a container stays off for these three kinds, with or without a selected
        // row.
        QVERIFY(!menuItem(group_, "Copy to Container...")->isEnabled());
        QVERIFY(!page_->copyFileToolbarItem()->isEnabled());
        // The action's state alone would not show that the user can reach it, so the button that
        // carries it is checked and clicked as well.
        QToolButton* button = toolbarButton(page_, logs);
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->isEnabled(), chosen);
        if (!chosen)
            return;
        QTest::mouseClick(button, Qt::LeftButton);
        const QList<CombinedLogsViewController*> windows = logsWindows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->containers, allContainersOf(targets));
    }
};

QTEST_MAIN(TestObjectLogs)
#include "tst_objectlogs.moc"
