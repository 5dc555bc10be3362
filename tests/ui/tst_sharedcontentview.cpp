// The table widget: filtering, sorting by typed values, the clicked row before the selection,
// one refresh timer while shown, and the space bar.
#include "core/kinds/kindregistry.h"
#include "core/process/shell.h"
#include "core/tables/listingparser.h"
#include "platform/alerts.h"
#include "platform/editfile.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/fakeclusteradmin.h"
#include "support/recorderlog.h"
#include "support/testpaths.h"
#include "support/testwindowstate.h"
#include "ui/preview/quicklookpanel.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/tablefactory.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A window that is its own window state and makes its pod table with it, the first of two tabs.
class TestWindow final : public QWidget, public TestWindowState {
public:
    // Layout, menu bar, tabs and table are owned through Qt parenting, so deleting the window
    // frees them. The table is made before context and namespaceName are set, which works because
    // a table reads its window's state at listing time; tablesListForTheWindowTheyWereMadeFor
    // checks that.
    TestWindow() {
        auto* layout = new QVBoxLayout(this);
        menuBar = new QMenuBar(this);
        layout->setMenuBar(menuBar);
        tabs = new QTabWidget(this);
        table = new PodController(this);
        tabs->addTab(table, QStringLiteral("Pods"));
        tabs->addTab(new QWidget, QStringLiteral("Other"));
        layout->addWidget(tabs);
        resize(900, 500);
        context = QStringLiteral("c1");
        namespaceName = QStringLiteral("dev");
    }
    QMenuBar* menuBar;
    QTabWidget* tabs;
    PodController* table;
};

// Four tab-separated rows whose order gives wrong sorting away. Restarts 10, 9, 100, 0 would sort
// as text to 0, 10, 100, 9 but as numbers to 0, 9, 10, 100, and the capital in "Web-2" separates
// case-sensitive from case-insensitive handling. Tests rely on these exact values, so a changed
// cell means changed expectations.
const QString kPods =
    QStringLiteral("web-1\ttrue\tRunning\t10\t\t2024-03-01T08:00:00Z\tnginx\n"
                   "Web-2\ttrue\tRunning\t9\t\t2024-03-02T08:00:00Z\tnginx sidecar\n"
                   "api-1\tfalse\tRunning\t100\tCrashLoopBackOff\t2024-03-03T08:00:00Z\tapi\n"
                   "db-1\ttrue\tRunning\t0\t\t2024-03-04T08:00:00Z\tpostgres");

// Counts the paint events of the widget it watches.
class PaintCounter final : public QObject {
public:
    int count = 0;

protected:
    // Returning the base class result, which is false, lets the event go on to the watched widget,
    // so counting does not suppress the painting.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Reads through the view's own model, so the result has the filter and the sort order applied;
// column 0 holds the name. Row numbers taken from this list are therefore valid for the view's
// indexes.
QStringList arrangedNames(PodController* table) {
    QStringList names;
    const QAbstractItemModel* model = table->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// Feeds listing text through the real parser into the table, without running a process, and
// returns once the merge is announced. A failed QVERIFY here marks the test as failed but returns
// only from this helper, so the caller carries on.
void fill(PodController* table, const QString& output) {
    QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
    table->controller().mergeRows(parseListing(KindRegistry::descriptor("pod"), output).rows);
    // wait() counts only signals that arrive after it starts, so this depends on the merge being
    // announced from the event loop rather than from inside mergeRows().
    QVERIFY(merged.wait(5000));
}

// The runs the recorder logged: the arguments after the program name, and the kubeconfig.
struct RecordedRun {
    QStringList arguments;
    QString kubeconfig;
};

// Parses one JSON object per line. A log that cannot be opened yields an empty list, so callers
// can poll before the first run has created the file.
QList<RecordedRun> recordedRuns(const QString& log) {
    QList<RecordedRun> runs;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splitting at newlines leaves an empty piece after a final newline, which must not count
        // as a run.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject run = QJsonDocument::fromJson(line).object();
        RecordedRun recorded;
        for (const auto& value : run.value("argv").toArray())
            recorded.arguments.append(value.toString());
        recorded.kubeconfig = run.value("env").toObject().value("KUBECONFIG").toString();
        runs.append(recorded);
    }
    return runs;
}

// Gives -1 when the name is absent or filtered out. The number holds only until the next sort,
// filter or merge, so look it up right before use.
int arrangedRowNamed(PodController* table, const QString& name) {
    return int(arrangedNames(table).indexOf(name));
}

// A real right click on the row, then a click on the menu's item with that text.
bool chooseFromContextMenu(QWidget* window, PodController* table, int row, const QString& text) {
    QTableView* view = table->tableView();
    // The row has to be scrolled into view: visualRect() gives viewport coordinates, and the click
    // is sent to whatever lies at that point in the window.
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(window, at));
    QMenu* menu = table->contextMenu();
    // The menu opens through event delivery, so it is awaited. False comes back if it does not
    // open, has no item with the text, or stays open after the click.
    if (!QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }))
        return false;
    for (QAction* candidate : menu->actions())
        if (candidate->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(candidate).center());
            return QTest::qWaitFor([menu] { return !menu->isVisible(); });
        }
    return false;
}

// Answers the open "Confirm Deletion" alert with "Delete".
bool confirmDeletion(QWidget* window) {
    // Looked up without waiting, so the alert must already exist when this is called. Checking the
    // title text keeps an alert about something else from being answered.
    auto* alert = window->findChild<QMessageBox*>(QStringLiteral("alertSheet"));
    if (!alert || alert->text() != QLatin1String("Confirm Deletion"))
        return false;
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == QLatin1String("Delete")) {
            button->click();
            return true;
        }
    return false;
}

void clickHeader(QTableView* view, int section) {
    QHeaderView* header = view->horizontalHeader();
    // The middle of the section is used because a press near its edge would start a column resize
    // in QHeaderView instead of a sort. The position is relative to the viewport, so horizontal
    // scrolling is accounted for.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
}
} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each starts
// with a fresh window holding the four kPods rows. Commands go to a recorder that logs its
// arguments, and the tests compare that log with what the table should have run.
class TestSharedContentView : public QObject {
    Q_OBJECT

private:
    // Holds the recorder logs. Tests put the data row's tag into the log name, so runs from one
    // row are not counted in another.
    QTemporaryDir dir_;
    std::unique_ptr<TestWindow> window_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Set before the first window exists, so that no table starts out with a real kubectl.
        setKubectlExecutablePath(TestPaths::recorder());
    }

    void init() {
        window_ = std::make_unique<TestWindow>();
        // The lambda reads window_ when it is called, not now, so after cleanup() has reset the
        // pointer it yields null rather than a dangling window.
        setMainWindowResolver([this] { return window_.get(); });
        window_->show();
        // Clicks sent through windowHandle() and positions taken from item geometry need a window
        // that is really on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        fill(window_->table, kPods);
    }

    // Runs after a failed test too, which is why global state is restored here and not at the end
    // of the test bodies. The window goes first, taking its table and refresh timer with it before
    // the settings change.
    void cleanup() {
        window_.reset();
        qunsetenv("RECORDER_LOG");
        // Undoes the switch to the real kubectl made by deletingARowNamedAllDeletesThatPodOnly.
        setKubectlExecutablePath(TestPaths::recorder());
        EditFile::setPreferredEditorCommandProvider({});
        if (QuickLookPanel* panel = QuickLookPanel::existingPreviewPanel())
            panel->hide();
        qunsetenv("RECORDER_STDOUT");
        qunsetenv("RECORDER_SLEEP");
    }

    void filter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("nothing typed") << "" << QStringList{"web-1", "Web-2", "api-1", "db-1"};
        QTest::newRow("any letter case") << "WEB" << QStringList{"web-1", "Web-2"};
        // The listing text has no "0/1" in it; the table builds it from the "false" of api-1. A
        // match shows that the filter looks at displayed text, not at the raw input.
        QTest::newRow("the status text") << "0/1" << QStringList{"api-1"};
        QTest::newRow("the containers cell") << "sidecar" << QStringList{"Web-2"};
        QTest::newRow("no match") << "zzz" << QStringList{};
        // As a wildcard this would match web-1 and Web-2; as plain text it matches nothing, since
        // no cell contains an asterisk.
        QTest::newRow("a pattern is plain text") << "web-*" << QStringList{};
    }
    void filter() {
        QFETCH(QString, text);
        // Typed as key events into the real field, so the connection from the field to the filter
        // is tested as well.
        QTest::keyClicks(window_->table->filterField(), text);
        QTEST(arrangedNames(window_->table), "names");
        // New rows are filtered as they arrive.
        fill(window_->table,
             kPods + QStringLiteral("\nweb-3\ttrue\tRunning\t1\t\t2024-03-01T08:00:00Z\tsidecar"));
        // web-3 is ready and has a container called sidecar, so it passes with no filter, by name
        // for "WEB" and by container for "sidecar". The other texts must keep it out.
        QVERIFY(arrangedNames(window_->table).contains("web-3") ==
                (text.isEmpty() || text == "WEB" || text == "sidecar"));
    }

    void sortByTypedValues() {
        PodController* table = window_->table;
        QCOMPARE(arrangedNames(table),
                 (QStringList{"web-1", "Web-2", "api-1", "db-1"})); // listing order at first
        clickHeader(table->tableView(), 3);                         // restarts: 10, 9, 100, 0
        QCOMPARE(arrangedNames(table), (QStringList{"db-1", "Web-2", "web-1", "api-1"}));
        // A second click on the same header reverses the order.
        clickHeader(table->tableView(), 3);
        QCOMPARE(arrangedNames(table), (QStringList{"api-1", "web-1", "Web-2", "db-1"}));
        // Moving to another column starts ascending again. Ascending age means the latest
        // timestamp first, so db-1 of 4 March leads and web-1 of 1 March comes last.
        clickHeader(table->tableView(), 5); // age: youngest first
        QCOMPARE(arrangedNames(table), (QStringList{"db-1", "api-1", "Web-2", "web-1"}));
        // A listing that changes the sorted values re-arranges the table.
        clickHeader(table->tableView(), 3);
        QCOMPARE(arrangedNames(table), (QStringList{"db-1", "Web-2", "web-1", "api-1"}));
        QString changed = kPods;
        // The date in the search text limits the change to db-1, whose restarts go from 0 to 50.
        // It then belongs between web-1 with 10 and api-1 with 100, without another header click.
        changed.replace("postgres", "postgres").replace("\t0\t\t2024-03-04", "\t50\t\t2024-03-04");
        fill(table, changed);
        QCOMPARE(arrangedNames(table), (QStringList{"Web-2", "web-1", "db-1", "api-1"}));
    }

    // Right-clicking one row while three others are selected acts on the clicked row alone, and
    // the selection stays as it was, also when the menu is cancelled.
    void contextMenuActsOnTheClickedRow_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("copy name") << "Copy Name";
        QTest::newRow("delete") << "Delete";
        QTest::newRow("cancelled") << "";
    }
    void contextMenuActsOnTheClickedRow() {
        QFETCH(QString, action);
        const QString log = dir_.filePath(QStringLiteral("menu-%1.jsonl").arg(QTest::currentDataTag()));
        qputenv("RECORDER_LOG", log.toUtf8());
        PodController* table = window_->table;
        QTableView* view = table->tableView();
        clickHeader(view, 0); // by name: Web-2 api-1 db-1 web-1
        // Upper case sorts before lower case here, so Web-2 comes first. Later steps rely on web-1
        // being row 3.
        QCOMPARE(arrangedNames(table), (QStringList{"Web-2", "api-1", "db-1", "web-1"}));
        // Selects through the selection model and leaves row 3 out, so the clicked row and the
        // selection have nothing in common and a mix-up would show.
        for (int row : {0, 1, 2})
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // A known text on the clipboard lets the cancelled case prove that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));

        // A real right click, through the window as the platform delivers it: the press, then
        // the context-menu event the window makes of it.
        const QPoint at = view->visualRect(view->model()->index(3, 0)).center();
        QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {},
                          view->viewport()->mapTo(window_.get(), at));
        QTRY_VERIFY(QApplication::activePopupWidget() == table->contextMenu());
        QMenu* menu = table->contextMenu();
        // While the menu is open the clicked row is kept apart from the selection, which a right
        // click must not move.
        QCOMPARE(table->clickedRow(), 3);
        QCOMPARE(table->selectedRows(), (QList<int>{0, 1, 2}));
        if (action.isEmpty()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
            // Polled because the clicked row may be cleared only after the menu has hidden. If it
            // stayed at 3, a later command from the main menu would act on web-1 instead of the
            // selection.
            QTRY_COMPARE(table->clickedRow(), -1);
            QCOMPARE(table->selectedRows(), (QList<int>{0, 1, 2}));
            QCOMPARE(QGuiApplication::clipboard()->text(), "before");
            return;
        }
        QAction* chosen = nullptr;
        for (QAction* candidate : menu->actions())
            if (candidate->text() == action)
                chosen = candidate;
        // Stops here when the menu has no such item, before chosen is used as a pointer.
        QVERIFY(chosen);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(table->selectedRows(), (QList<int>{0, 1, 2}));

        if (action == QLatin1String("Copy Name")) {
            QCOMPARE(QGuiApplication::clipboard()->text(), "web-1");
            return;
        }
        auto* alert = window_->findChild<QMessageBox*>(QStringLiteral("alertSheet"));
        QVERIFY(alert);
        QCOMPARE(alert->text(), "Confirm Deletion");
        // The question names the clicked web-1 alone, although three other rows are selected.
        QCOMPARE(alert->informativeText(), "Are you sure you want to delete the pod \"web-1\"?");
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == QLatin1String("Delete"))
                button->click();
        // The recorder is a separate process, so its log entry turns up some time after the button
        // click.
        QTRY_COMPARE(recordedArguments(log).size(), 1);
        QCOMPARE(recordedArguments(log).first(), (QStringList{"delete", "pod", "--", "web-1"}));
        // Once the delete has been started no clicked row may remain, or the next action would
        // still aim at it.
        QCOMPARE(table->clickedRow(), -1);
    }

    // Without a clicked row (the main menu's Delete) the selection goes, in displayed order;
    // "Cancel" runs nothing.
    void deleteTheSelection_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<QStringList>>("calls");
        // The data rows name the button to press and the runs expected afterwards; an empty list
        // means that nothing may run.
        QTest::newRow("delete") << "Delete"
                                << QList<QStringList>{{"delete", "pod", "--", "api-1", "db-1", "web-1"}};
        QTest::newRow("cancel") << "Cancel" << QList<QStringList>{};
    }
    void deleteTheSelection() {
        QFETCH(QString, button);
        QFETCH(QList<QStringList>, calls);
        const QString log = dir_.filePath(QStringLiteral("selection-%1.jsonl").arg(QTest::currentDataTag()));
        qputenv("RECORDER_LOG", log.toUtf8());
        PodController* table = window_->table;
        QTableView* view = table->tableView();
        clickHeader(view, 0);
        // Selected in the order 3, 1, 2 on purpose. The names must still come out as rows 1, 2, 3,
        // that is api-1, db-1, web-1, so the order of selecting plays no part.
        for (int row : {3, 1, 2})
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Called directly, with no context menu opened before, so clickedRow() is -1 and the
        // selection is what counts.
        table->deleteResources();
        auto* alert = window_->findChild<QMessageBox*>(QStringLiteral("alertSheet"));
        QVERIFY(alert);
        QCOMPARE(alert->informativeText(), "Are you sure you want to delete 3 pods?");
        for (QAbstractButton* candidate : alert->buttons())
            if (candidate->text() == button)
                candidate->click();
        // There is no event to wait for when nothing should happen, so the pending work is drained
        // first; comparing at once would pass even if a delete were about to start.
        if (calls.isEmpty()) {
            QVERIFY(drainQueues()); // a delete would have been started by now
            QCOMPARE(recordedArguments(log), calls);
            return;
        }
        QTRY_COMPARE(recordedArguments(log).size(), 1);
        QCOMPARE(recordedArguments(log), calls);
    }

    // A table is handed its window's state when it is made, so it lists for that window in no
    // widget at all, and two windows' tables each read their own state, afresh at every listing.
    void tablesListForTheWindowTheyWereMadeFor_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("the pod table") << "pod";
        QTest::newRow("the shared table") << "configmap";
    }
    void tablesListForTheWindowTheyWereMadeFor() {
        QFETCH(QString, kind);
        const QString log = dir_.filePath(QStringLiteral("windows-%1.jsonl").arg(QTest::currentDataTag()));
        qputenv("RECORDER_LOG", log.toUtf8());
        // Both states are declared before the tables that hold pointers to them. Locals are
        // destroyed in reverse order, so the tables go first.
        TestWindowState one;
        one.context = QStringLiteral("c-one");
        one.namespaceName = QStringLiteral("alpha");
        one.front.configPath = dir_.filePath(QStringLiteral("one-kubeconfig"));
        TestWindowState two;
        two.context = QStringLiteral("c-two");
        two.namespaceName = QStringLiteral("beta");
        two.front.configPath = dir_.filePath(QStringLiteral("two-kubeconfig"));
        const KindEntry* entry = KindRegistry::byKind(kind);
        QVERIFY(entry);
        // Made with a null parent, so the unique_ptr is the only owner and there is no parent
        // chain through which the table could find a window.
        const std::unique_ptr<SharedContentViewController> first(
            TableFactory::makeContentController(*entry, &one, nullptr));
        const std::unique_ptr<SharedContentViewController> second(
            TableFactory::makeContentController(*entry, &two, nullptr));
        QVERIFY(first && second);
        QVERIFY(!first->parentWidget() && !second->parentWidget());

        // Which table lists, and the window state it must have listed with then.
        struct Listing {
            SharedContentViewController* table;
            QString context;
            QString namespaceName;
            QString kubeconfig;
        };
        // The order matters: each table lists once, then the first window's state changes, then
        // both list again. The third entry shows that the change is picked up, the fourth that it
        // did not leak into the second table.
        const QList<Listing> listings{
            {first.get(), "c-one", "alpha", one.front.configPath},
            {second.get(), "c-two", "beta", two.front.configPath},
            {first.get(), "c-three", "gamma", one.front.configPath},
            {second.get(), "c-two", "beta", two.front.configPath},
        };
        for (qsizetype i = 0; i < listings.size(); ++i) {
            const Listing& listing = listings.at(i);
            if (i == 2) { // the first window moves on; the second's table must not follow it
                one.context = QStringLiteral("c-three");
                one.namespaceName = QStringLiteral("gamma");
            }
            listing.table->loadContent(false);
            // Waiting for run i + 1 before the next listing starts keeps the log in the order of
            // this list, so entry i belongs to listing i.
            QTRY_COMPARE(recordedRuns(log).size(), i + 1);
            const RecordedRun run = recordedRuns(log).at(i);
            QCOMPARE(run.kubeconfig, listing.kubeconfig);
            QVERIFY2(run.arguments.contains("--context=" + listing.context),
                     qPrintable(run.arguments.join(' ')));
            // The namespace is joined to its option as a single argument, for example "-nalpha".
            QVERIFY2(run.arguments.contains("-n" + listing.namespaceName),
                     qPrintable(run.arguments.join(' ')));
            // The first entry of listingArguments() is dropped because the recorder logs only what
            // follows the program name.
            QCOMPARE(QStringList(listing.table->controller().listingArguments().mid(1)), run.arguments);
        }
        // Lets outstanding work finish while the tables and both states still exist.
        QVERIFY(drainQueues());
    }

    // Names come from the cluster, and one that reads as an option reaches kubectl after "--",
    // where it can only name an object: for each action that carries the row's name.
    void optionLikeNamesComeAfterTheOptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("delete --all") << "--all"
                                      << "Delete" << QStringList{"delete", "pod", "--", "--all"};
        QTest::newRow("edit --all") << "--all"
                                    << "Edit"
                                    << QStringList{"edit", "-n", "dev", "pod", "-o", "yaml", "--", "--all"};
        QTest::newRow("quick look --server")
            << "--server=http://127.0.0.1:1"
            << "Quick Look"
            << QStringList{"get", "-n", "dev", "pod", "-o", "yaml", "--", "--server=http://127.0.0.1:1"};
        QTest::newRow("delete -n") << "-nkube-system"
                                   << "Delete" << QStringList{"delete", "pod", "--", "-nkube-system"};
    }
    void optionLikeNamesComeAfterTheOptions() {
        QFETCH(QString, name);
        QFETCH(QString, action);
        QFETCH(QStringList, arguments);
        const QString log = dir_.filePath(QStringLiteral("option-%1.jsonl").arg(QTest::currentDataTag()));
        qputenv("RECORDER_LOG", log.toUtf8());
        // Edit needs an editor command; "true" does nothing and exits successfully, so no real
        // editor opens.
        EditFile::setPreferredEditorCommandProvider([]() -> std::optional<QString> { return "true"; });
        PodController* table = window_->table;
        // The odd name is added as a fifth row after kPods, so it passes through the same parser
        // as an ordinary one.
        fill(table, kPods + '\n' + name + "\ttrue\tRunning\t0\t\t2024-03-05T08:00:00Z\tapp");
        const int row = arrangedRowNamed(table, name);
        QVERIFY(row >= 0);
        table->tableView()->selectRow(row); // Quick Look shows the selection
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QVERIFY(chooseFromContextMenu(window_.get(), table, row, action));
        // Of the actions in the data, only Delete asks before it runs.
        if (action == QLatin1String("Delete"))
            QVERIFY(confirmDeletion(window_.get()));
        QTRY_VERIFY(!recordedArguments(log).isEmpty());
        // Only the first run is compared, since an action may be followed by further runs such as
        // a new listing.
        QCOMPARE(recordedArguments(log).first(), arguments);
    }

    // The real kubectl against the fake cluster, which serves a pod named "--all" among others:
    // deleting that row deletes that pod and leaves every other one.
    void deletingARowNamedAllDeletesThatPodOnly() {
        FakeCluster cluster;
        QVERIFY2(cluster.start(), qPrintable(cluster.lastError()));
        QJsonObject pod = fakeClusterObject("Pod", "--all");
        pod.insert("spec",
                   QJsonObject{{"containers", QJsonArray{QJsonObject{{"name", "c"}, {"image", "i"}}}}});
        QVERIFY(cluster.adminPost("/_admin/objects", pod));
        // Has to come before resetContent(), which would otherwise list through the recorder. The
        // window's state is pointed at the fake cluster for the same reason.
        setKubectlExecutablePath(TestPaths::kubectl());
        window_->front.configPath = cluster.kubeconfig();
        window_->context = QStringLiteral("fake-one");
        window_->namespaceName = QStringLiteral("default");
        PodController* table = window_->table;
        QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
        table->controller().resetContent(false);
        // Allows 20 seconds because a real kubectl process has to start and answer. The row's
        // presence also shows that the cluster's pods have arrived.
        QTRY_VERIFY_WITH_TIMEOUT(arrangedRowNamed(table, "--all") >= 0, 20000);
        QStringList others = arrangedNames(table);
        others.removeAll("--all");
        // With no other pods left to lose, deleting everything would look the same as deleting
        // one.
        QVERIFY(others.size() >= 2);

        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QVERIFY(chooseFromContextMenu(window_.get(), table, arrangedRowNamed(table, "--all"), "Delete"));
        merged.clear();
        QVERIFY(confirmDeletion(window_.get()));
        QVERIFY(merged.wait(20000)); // the listing a second after the delete ended
        // Asks the cluster itself, so the result does not depend on what the table displays. The
        // last check then compares the table, including the order of its rows.
        QVERIFY(!cluster.object("Pod", "--all"));
        for (const QString& other : std::as_const(others))
            QVERIFY2(cluster.object("Pod", other), qPrintable(other));
        QCOMPARE(arrangedNames(table), others);
    }

    // With neither a clicked row nor a selection, both commands must return quietly: no alert is
    // raised, and the clipboard keeps its text instead of being emptied.
    void nothingChosenAsksNothing() {
        window_->table->deleteResources();
        QVERIFY(!window_->findChild<QMessageBox*>(QStringLiteral("alertSheet")));
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        window_->table->copyName();
        QCOMPARE(QGuiApplication::clipboard()->text(), "kept");
    }

    void oneTimerWhileShown() {
        // Counts running timers below the table that have the refresh interval. Timers with other
        // intervals, which widgets may use for themselves, are left out.
        const auto activeTimers = [this] {
            int active = 0;
            for (const QTimer* timer : window_->table->findChildren<QTimer*>())
                if (timer->isActive() && timer->interval() == ResourceTableController::refreshInterval)
                    ++active;
            return active;
        };
        QCOMPARE(activeTimers(), 1);
        window_->tabs->setCurrentIndex(1);
        QCOMPARE(activeTimers(), 0);
        window_->tabs->setCurrentIndex(0);
        QCOMPARE(activeTimers(), 1);
        // Leaving and returning once more would reveal a timer added at each showing: the count
        // would be 2.
        window_->tabs->setCurrentIndex(1);
        window_->tabs->setCurrentIndex(0);
        QCOMPARE(activeTimers(), 1);
        // Pins the actual value in milliseconds; the counts above compare with refreshInterval and
        // would pass whatever it was.
        QCOMPARE(window_->table->controller().timer().interval(), 30000);
    }

    // While a listing runs the table says so with a still label beside the search field: shown
    // from the start of the listing until its merge, painted when it appears rather than for as
    // long as the listing runs, and nothing else on the page moves as it comes and goes.
    void loadingIsShownWhileAListingRuns() {
        auto* indicator = window_->table->findChild<QLabel*>(QStringLiteral("loadingIndicator"));
        QVERIFY(indicator);
        QVERIFY(!indicator->isVisible());
        QLineEdit* filter = window_->table->findChild<QLineEdit*>(QStringLiteral("filterField"));
        QVERIFY(filter);
        // Both frames are taken before the listing starts and compared while the label is visible
        // and again after it has gone.
        const QRect filterFrame = filter->geometry();
        const QRect tableFrame = window_->table->tableView()->geometry();
        PaintCounter paints;
        indicator->installEventFilter(&paints);
        // A listing that takes a second, so a busy indicator would repaint many times meanwhile.
        qputenv("RECORDER_STDOUT", kPods.toUtf8());
        // Environment variables reach the recorder when its process starts, so they must be set
        // before reloadContent().
        qputenv("RECORDER_SLEEP", "1");
        QSignalSpy loading(&window_->table->controller(), &ResourceTableController::loadingChanged);

        window_->table->reloadContent();
        QTRY_VERIFY(indicator->isVisible());
        QCOMPARE(indicator->text(), QStringLiteral("Loading..."));
        QCOMPARE(filter->geometry(), filterFrame);
        QCOMPARE(window_->table->tableView()->geometry(), tableFrame);
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 20000);
        // Exactly two changes, one on and one off; more would mean that the label flickered during
        // a single listing.
        QCOMPARE(loading.size(), 2);
        // At least one paint proves that the label was drawn, and up to three leaves room for an
        // extra repaint by the platform. An animation running for the whole second would go well
        // beyond that.
        QVERIFY2(paints.count >= 1 && paints.count <= 3, qPrintable(QString::number(paints.count)));
        QCOMPARE(filter->geometry(), filterFrame);
        QCOMPARE(window_->table->tableView()->geometry(), tableFrame);
        // The recorder returned the same four pods, so the merge must match them to the existing
        // rows rather than add them again.
        QCOMPARE(arrangedNames(window_->table).size(), 4);
    }

    void spaceBarFiresItsMenuItemOnce() {
        QMenu* view = window_->menuBar->addMenu(QStringLiteral("View"));
        QAction* quickLook = view->addAction(QStringLiteral("Quick Look"));
        // The action has no handler; only its triggered signal is counted, so no preview panel is
        // involved.
        quickLook->setShortcut(QKeySequence(Qt::Key_Space));
        QSignalSpy fired(quickLook, &QAction::triggered);
        QTableView* table = window_->table->tableView();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        table->setFocus();

        QTest::keyPress(table, Qt::Key_Space);
        QCOMPARE(fired.count(), 1);
        // A QAction repeats by default while its shortcut is held, so the count staying at 1
        // depends on the repeats being swallowed.
        for (int i = 0; i < 3; ++i) // held down: repeats pass the shortcut map as a real key would
            QTest::simulateEvent(table, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QTest::keyRelease(table, Qt::Key_Space);
        QCOMPARE(fired.count(), 1);
        // A new press after the release must fire again, which shows that the suppression ends
        // with the key release.
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(fired.count(), 2);
    }
};

QTEST_MAIN(TestSharedContentView)
#include "tst_sharedcontentview.moc"
