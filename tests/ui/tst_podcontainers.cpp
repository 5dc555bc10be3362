// The pod table's containers cell and what acts on it: toggles painted by the delegate and
// chosen with real clicks, the cell kept or rebuilt by listings, the logs request and the copy
// into a container through the real panel (kubectl is the recording stand-in here).
#include "core/kinds/kindregistry.h"
#include "core/process/shell.h"
#include "core/tables/listingparser.h"
#include "platform/alerts.h"
#include "platform/kubeconfigchooser.h"
#include "support/containertoggles.h"
#include "support/filedialogdriver.h"
#include "support/recorderlog.h"
#include "support/testpaths.h"
#include "support/testwindowstate.h"
#include "ui/tables/containerbuttondelegate.h"
#include "ui/tables/copyfilechooser.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/yamlfilechooser.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

// Gives each data row a new window with one pod table, fills it from kubectl-style lines through
// the real listing parser and paints it, because the toggles come into being when their cells are
// painted. The tests then click at the painted positions and read back the toggles' state, their
// pixels and the chosen pairs. Log requests are caught from the table's openLogs signal in
// opened_, and copies are read from the log that the recorder writes to the path in RECORDER_LOG.
// File panels block their caller, so whatever drives a panel is scheduled before the call that
// opens it.
Q_DECLARE_METATYPE(ContainerPairs)

// (row, toggle) pairs, clicked in this order.
using Toggles = QList<QPair<int, int>>;

namespace {
// Both the visible parent of the table and the state it asks its window for: the context,
// namespace and config path set here come back in the log requests and in the cp arguments.
class TestWindow final : public QWidget, public TestWindowState {
public:
    TestWindow() {
        auto* layout = new QVBoxLayout(this);
        table = new PodController(this);
        layout->addWidget(table);
        // Clicks and pixel checks go by position, so the three rows and their toggles have to fit
        // inside the view.
        resize(1000, 400);
        context = QStringLiteral("c1");
        namespaceName = QStringLiteral("dev");
        front.configPath = QStringLiteral("/home/u/.kube/work");
    }
    // Owned by the window as its child widget and gone with it.
    PodController* table;
};

// Builds seven tab-separated fields, the containers last and separated by spaces. The fifth is
// empty on purpose of position: without its tab the timestamp and the containers would each move
// one field to the left.
QString podLine(const QString& name, const QString& containers) {
    return name + QStringLiteral("\ttrue true\tRunning\t0\t\t2024-03-01T08:00:00Z\t") + containers;
}

// Listed in this order: web-1, api-1, db-1.
const QStringList kPods{podLine("web-1", "web sidecar"), podLine("api-1", "api proxy"),
                        podLine("db-1", "postgres")};

// Returns once the table has reported the merge. The spy is connected first, and wait() counts
// only signals sent after it begins, so this relies on the merge reporting from the event loop,
// within 5 seconds.
void fill(PodController* table, const QStringList& lines) {
    QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
    table->controller().mergeRows(parseListing(KindRegistry::descriptor("pod"), lines.join('\n')).rows);
    QVERIFY(merged.wait(5000));
}

// The pixel just inside a toggle's left edge: its fill as painted.
QColor paintedFill(PodController* table, int row, int which) {
    // An index past the last toggle gives a null rectangle here, not a crash, so callers pass
    // indexes they know to exist.
    const QRect rect = toggleRects(table, row).value(which);
    // grab() renders the viewport at once, so the colour reflects the present state and no repaint
    // has to be awaited.
    const QImage shot = table->tableView()->viewport()->grab().toImage();
    return shot.pixelColor(rect.left() + 3, rect.center().y());
}

// The table paints its rows, top first, as a person would see them; the cells are made then.
void paint(PodController* table) {
    // The picture is thrown away; what counts is that grab() paints before it returns, so the
    // cells exist on the next line of the caller.
    table->tableView()->viewport()->grab();
}

// The runs are concurrent: they land in any order.
QList<QStringList> sortedRecordedArguments(const QString& log) {
    // Sorts whole argument lists against each other and leaves the arguments within a call in
    // order; the expected list must be sorted the same way.
    QList<QStringList> calls = recordedArguments(log);
    std::sort(calls.begin(), calls.end());
    return calls;
}

void writeFile(const QString& path, const QByteArray& data) {
    // Creates the missing parent folders first, since opening a file for writing does not. An
    // existing file is overwritten, and the data is on its way out of the buffer when the file
    // object closes at the end.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

class TestPodContainers : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the class, so each one that writes files picks a subfolder of its
    // own.
    QTemporaryDir dir_;
    std::unique_ptr<TestWindow> window_;
    // Filled by the connection made in init() and emptied there, so it holds only the requests of
    // the current data row.
    QList<CombinedLogsRequest> opened_;

    // The pointer lasts only until cleanup() resets the window, so tests ask for it again instead
    // of storing it.
    PodController* table() const { return window_->table; }

    // A right click on a row through the window, then the menu item of that title.
    void chooseFromContextMenu(int row, const QString& title) {
        QTableView* view = table()->tableView();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // The centre of the name cell, well away from the toggles in the containers column; the
        // row must lie in the visible part of the view for the click to reach it.
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {},
                          view->viewport()->mapTo(window_.get(), at));
        // Waits for the table's own menu to be the active popup, since the item positions are only
        // of use once the menu is laid out and shown.
        QTRY_VERIFY(QApplication::activePopupWidget() == table()->contextMenu());
        QMenu* menu = table()->contextMenu();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == title)
                chosen = action;
        QVERIFY(chosen);
        QVERIFY(chosen->isEnabled());
        // actionGeometry is relative to the menu, so this click goes to the menu widget itself and
        // needs no mapping.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    // Adds rows to the selection without clearing it, which is enough because the table is new for
    // each data row. The numbers are displayed rows.
    void select(const QList<int>& rows) {
        QTableView* view = table()->tableView();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // From here on whatever the table runs as kubectl starts the recorder, so no cluster is
        // needed.
        setKubectlExecutablePath(TestPaths::recorder());
    }

    void init() {
        opened_.clear();
        window_ = std::make_unique<TestWindow>();
        // Reads window_ at the time of the call, so it follows the member: null after cleanup()
        // and the new window after the next init().
        setMainWindowResolver([this] { return window_.get(); });
        connect(table(), &PodController::openLogs, this,
                [this](const CombinedLogsRequest& request) { opened_.append(request); });
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // The fill comes before the paint: painting makes the cells from the rows, so the other
        // way round there would be no toggles to click.
        fill(table(), kPods);
        paint(table());
    }

    void cleanup() {
        // The window goes first and the variable after it, so a later test that sets no log path
        // of its own cannot write into this one's log.
        window_.reset();
        qunsetenv("RECORDER_LOG");
    }

    // One toggle per container, sorted by name, the next one 5 pixels after the one before.
    void togglesSortedAndSpaced() {
        // Row 0 is web-1, listed as "web sidecar"; the expected order sidecar, web shows that the
        // titles are sorted and not taken as listed.
        const std::shared_ptr<TableButtonView> cell = table()->containersCell(containersIndex(table(), 0));
        QVERIFY(cell);
        QCOMPARE(cell->buttons.size(), 2);
        QCOMPARE(cell->buttons.at(0)->title, "sidecar");
        QCOMPARE(cell->buttons.at(1)->title, "web");
        QCOMPARE(cell->buttons.at(1)->pod, "web-1");
        const QList<QRect> rects = toggleRects(table(), 0);
        QCOMPARE(rects.size(), 2);
        // With a first toggle at x 100 and 60 wide, the second has to start at 165.
        QCOMPARE(rects.at(1).x(), rects.at(0).x() + rects.at(0).width() + 5);
        QVERIFY(rects.at(0).width() < rects.at(1).width() + 40); // sized to their titles
        QVERIFY(table()->tableView()->visualRect(containersIndex(table(), 0)).contains(rects.at(0)));
        // Painted in the cell: the toggles' fill, off.
        QCOMPARE(paintedFill(table(), 0, 0), table()->palette().color(QPalette::Button));
        // The containers column is the fifth.
        QCOMPARE(table()->containersColumn(), 4);
    }

    // Real mouse events on the painted toggles; a toggle turned on is painted on, and clicks on
    // toggles leave the row selection alone.
    void clicksOnPaintedToggles_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QList<bool>>("states"); // sidecar, web of web-1
        QTest::addColumn<int>("toggled");        // how many times a toggle changed
        QTest::addColumn<bool>("rowSelected");
        QTest::newRow("a click turns it on") << "click 0" << QList<bool>{true, false} << 1 << false;
        QTest::newRow("a second click turns it off")
            << "click 0, click 0" << QList<bool>{false, false} << 2 << false;
        QTest::newRow("two toggles") << "click 1, click 0" << QList<bool>{true, true} << 2 << false;
        // A double click counts as two separate clicks: on, then off again, so nothing is left
        // chosen but two changes are reported.
        QTest::newRow("a double click toggles twice")
            << "double 1" << QList<bool>{false, false} << 2 << false;
        // The click turns web on, the double click turns it off and on: three changes, ending on.
        QTest::newRow("a click and a double click")
            << "click 1, double 1" << QList<bool>{false, true} << 3 << false;
        // Press and release must hit the same toggle; here neither of the two changes, and the row
        // is not selected either.
        QTest::newRow("pressed on one, released on the other")
            << "drag 0 1" << QList<bool>{false, false} << 0 << false;
        QTest::newRow("a click beside the toggles selects the row")
            << "beside" << QList<bool>{false, false} << 0 << true;
    }
    void clicksOnPaintedToggles() {
        QFETCH(QString, gesture);
        QFETCH(QList<bool>, states);
        QWidget* viewport = table()->tableView()->viewport();
        // Read once before the gestures: turning a toggle on or off changes no title, and the
        // toggles are sized to their titles.
        const QList<QRect> rects = toggleRects(table(), 0);
        // Each toggle, and each change of the selection, tells the window to validate its items.
        QSignalSpy notices(table(), &SharedContentViewController::validationChanged);
        // Counted apart so that selection notices can be subtracted from all notices at the end.
        QSignalSpy selections(table()->tableView()->selectionModel(), &QItemSelectionModel::selectionChanged);
        for (const QString& step : gesture.split(", ")) {
            const QStringList words = step.split(' ');
            if (words.first() == "click") {
                clickToggle(table(), 0, words.at(1).toInt());
            } else if (words.first() == "double") {
                // Through the window, so the platform's sequence arrives: press, release, press,
                // double click, release.
                QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {},
                                   viewport->mapTo(window_.get(), rects.at(words.at(1).toInt()).center()));
            } else if (words.first() == "drag") {
                // Sent straight to the viewport, whose coordinates the rectangles already use, so
                // no mapping is needed here.
                QTest::mousePress(viewport, Qt::LeftButton, {}, rects.at(words.at(1).toInt()).center());
                QTest::mouseRelease(viewport, Qt::LeftButton, {}, rects.at(words.at(2).toInt()).center());
            } else {
                const QRect cell = table()->tableView()->visualRect(containersIndex(table(), 0));
                // Two pixels inside the right edge of the containers cell, beyond the last toggle
                // but still in the same cell.
                QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.right() - 2, cell.center().y()));
            }
        }
        for (int i = 0; i < states.size(); ++i) {
            // Checks the state and the painted colour separately, because a delegate drawing the
            // wrong colour would not show in the state.
            QCOMPARE(toggleAt(table(), 0, i)->on, states.at(i));
            QCOMPARE(paintedFill(table(), 0, i) == ContainerButtonDelegate::onColor(), states.at(i));
        }
        QTEST(!table()->selectedRows().isEmpty(), "rowSelected");
        // What is left after taking away the selection changes are the toggle changes: a click
        // beside gives 1 - 1 = 0, a click and a double click give 3 - 0 = 3. The cast matches the
        // int column, since QTEST compares equal types.
        QTEST(int(notices.count() - selections.count()), "toggled");
    }

    // A listing that names the same containers in another order keeps the cell and its choices;
    // one that adds or drops a container rebuilds it, with every toggle off.
    void cellKeptOrRebuilt_data() {
        QTest::addColumn<QString>("containers");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("another order") << "sidecar web" << true << QStringList{"sidecar", "web"};
        QTest::newRow("a new container")
            << "web sidecar metrics" << false << QStringList{"metrics", "sidecar", "web"};
        QTest::newRow("one gone") << "web" << false << QStringList{"web"};
    }
    void cellKeptOrRebuilt() {
        QFETCH(QString, containers);
        QFETCH(bool, kept);
        QFETCH(QStringList, titles);
        // Held weakly so the test does not keep the old cell alive itself; otherwise expired()
        // below could never become true.
        const std::weak_ptr<TableButtonView> before = table()->containersCell(containersIndex(table(), 0));
        clickToggle(table(), 0, 1); // web
        QVERIFY(toggleAt(table(), 0, 1)->on);
        // Connected after the click and before the new listing, so only what the listing causes is
        // counted.
        QSignalSpy rebuilt(&table()->controller(), &ResourceTableController::containerCellsChanged);

        QStringList next = kPods;
        // Only the line of web-1 changes; the other two pods are listed again as before and must
        // not be reported as rebuilt.
        next[0] = podLine("web-1", containers);
        fill(table(), next);
        if (!kept)
            QTRY_COMPARE(rebuilt.count(), 1);
        // Painting makes cells that do not exist yet, so the rebuilt one is there to be read; it
        // must not cause a further notice either, which the count afterwards confirms.
        paint(table());
        QCOMPARE(rebuilt.count(), kept ? 0 : 1);
        if (!kept)
            QCOMPARE(rebuilt.first().first().value<QList<int>>(), QList<int>{0});
        const std::shared_ptr<TableButtonView> after = table()->containersCell(containersIndex(table(), 0));
        // lock() gives null once the old cell is gone, so the comparison is false for a rebuilt
        // cell without touching freed memory.
        QCOMPARE(after == before.lock(), kept);
        QCOMPARE(before.expired(), !kept);
        QStringList shown;
        for (const auto& button : after->buttons)
            shown.append(button->title);
        QCOMPARE(shown, titles);
        QCOMPARE(toggleRects(table(), 0).size(), titles.size());
        // The place of web depends on the sorted titles: 1 in sidecar, web; 2 in metrics, sidecar,
        // web; 0 when it is alone.
        const int web = int(titles.indexOf("web"));
        QCOMPARE(toggleAt(table(), 0, web)->on, kept);
        // A rebuilt cell loses even the choice of web, although a container of that name is still
        // listed.
        const ContainerPairs chosen = kept ? ContainerPairs{{"web-1", "web"}} : ContainerPairs{};
        QCOMPARE(table()->containerButtons().chosenPairs(), chosen);
        QCOMPARE(paintedFill(table(), 0, web) == ContainerButtonDelegate::onColor(), kept);
    }

    // A sort or a filter keeps the toggles and their choices: they live with the pods.
    void choicesSurviveSortAndFilter() {
        clickToggle(table(), 1, 0); // api of api-1
        // The ascending order is api-1, db-1, web-1, so the pod with the chosen container moves
        // from row 1 to row 0.
        table()->tableView()->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(table()->tableView()->model()->index(0, 0).data().toString(), "api-1");
        // Leaves only db-1, so the pod whose toggle is on is out of the view for a while.
        QTest::keyClicks(table()->filterField(), "db");
        QCOMPARE(table()->tableView()->model()->rowCount(), 1);
        table()->filterField()->clear();
        paint(table());
        // The sort still holds after the filter is cleared, so api-1 is back in row 0 and its
        // first toggle must be painted on.
        QCOMPARE(table()->containerButtons().chosenPairs(), (ContainerPairs{{"api-1", "api"}}));
        QCOMPARE(paintedFill(table(), 0, 0), ContainerButtonDelegate::onColor());
    }

    // What View Logs asks the logs window for: the chosen containers in the order their toggles
    // were made, else the clicked row, else the selection; every toggle is off afterwards.
    void viewLogs_data() {
        QTest::addColumn<Toggles>("toggles"); // (row, toggle), clicked in this order
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("contextRow"); // -1: the main menu or the toolbar
        QTest::addColumn<ContainerPairs>("request");
        const QString all = PodActions::allContainers;
        // The api toggle is clicked first, yet web-1 leads the request: toggles are made as cells
        // are painted, top row first, and web-1 is row 0.
        QTest::newRow("two toggles in two pods, chosen in the other order")
            << Toggles{{1, 0}, {0, 1}} << QList<int>{} << -1
            << ContainerPairs{{"web-1", "web"}, {"api-1", "api"}};
        QTest::newRow("chosen toggles win over the selection")
            << Toggles{{2, 0}} << QList<int>{0, 1} << -1 << ContainerPairs{{"db-1", "postgres"}};
        QTest::newRow("chosen toggles win over a clicked row")
            << Toggles{{0, 0}} << QList<int>{} << 2 << ContainerPairs{{"web-1", "sidecar"}};
        // Rows are selected as 2, 0 and requested as 0, 2, each pod with the marker for all its
        // containers.
        QTest::newRow("the selection, in displayed order")
            << Toggles{} << QList<int>{2, 0} << -1 << ContainerPairs{{"web-1", all}, {"db-1", all}};
        // Rows 0 and 1 are selected but row 2 was clicked, so the request names db-1 alone.
        QTest::newRow("a context menu on an unselected row")
            << Toggles{} << QList<int>{0, 1} << 2 << ContainerPairs{{"db-1", all}};
        // The clicked row belongs to the selection, so the whole selection is asked for and not
        // just that row.
        QTest::newRow("a context menu on a selected row")
            << Toggles{} << QList<int>{0, 1} << 1 << ContainerPairs{{"web-1", all}, {"api-1", all}};
        QTest::newRow("a context menu, nothing selected")
            << Toggles{} << QList<int>{} << 0 << ContainerPairs{{"web-1", all}};
        QTest::newRow("nothing chosen") << Toggles{} << QList<int>{} << -1 << ContainerPairs{};
    }
    void viewLogs() {
        QFETCH(Toggles, toggles);
        QFETCH(QList<int>, selected);
        QFETCH(int, contextRow);
        QFETCH(ContainerPairs, request);
        // Toggles before rows: toggle clicks leave the selection alone, so the order here does not
        // disturb what is selected next.
        for (const auto& [row, which] : toggles)
            clickToggle(table(), row, which);
        select(selected);
        if (contextRow >= 0)
            chooseFromContextMenu(contextRow, QStringLiteral("View Logs"));
        else
            table()->viewLogs();
        // With nothing chosen no request may be sent at all; the return also keeps first() below
        // from being called on an empty list.
        if (request.isEmpty()) {
            QCOMPARE(opened_.size(), 0);
            return;
        }
        QCOMPARE(opened_.size(), 1);
        QCOMPARE(opened_.first().containers, request);
        QCOMPARE(opened_.first().kubeConfigPath, "/home/u/.kube/work");
        QCOMPARE(opened_.first().context, "c1");
        QCOMPARE(opened_.first().nameSpace, "dev");
        // The request uses up the choices, in the state here and in the painted colour just below.
        QCOMPARE(table()->containerButtons().chosenPairs(), ContainerPairs{});
        for (const auto& [row, which] : toggles)
            QCOMPARE(paintedFill(table(), row, which), table()->palette().color(QPalette::Button));
        // The row selection, unlike the toggles, survives, even after a right click on another
        // row. selectedRows() is compared in ascending order, so {2, 0} is expected as {0, 2}.
        QCOMPARE(table()->selectedRows(), [&] {
            QList<int> rows = selected;
            std::sort(rows.begin(), rows.end());
            return rows;
        }());
    }

    // Copy into a container through the real panel: one kubectl cp per chosen location.
    void copyIntoAContainer_data() {
        QTest::addColumn<Toggles>("toggles");
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("target"); // pod:destination
        QTest::addColumn<QString>("container");
        // Two picks mean two cp runs with the same target; the empty destination field falls back
        // to /tmp/.
        QTest::newRow("two files, nothing typed")
            << Toggles{{1, 0}} << QStringList{"a.txt", "b.txt"} << "" << true << "api-1:/tmp/"
            << "api";
        QTest::newRow("a folder and a destination")
            << Toggles{{0, 1}} << QStringList{"conf"} << "/srv/app/" << true << "web-1:/srv/app/"
            << "web";
        // The db-1 toggle is clicked first, but the sidecar of web-1 was made first when row 0 was
        // painted, so the copy goes there.
        QTest::newRow("two toggles on: the first made")
            << Toggles{{2, 0}, {0, 0}} << QStringList{"a.txt"} << "" << true << "web-1:/tmp/"
            << "sidecar";
        // The last two columns stay blank because the test returns before it would use them.
        QTest::newRow("cancelled") << Toggles{{1, 1}} << QStringList{"a.txt"} << "" << false << ""
                                   << "";
    }
    void copyIntoAContainer() {
        QFETCH(Toggles, toggles);
        QFETCH(QStringList, picks);
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(QString, target);
        QFETCH(QString, container);
        // One folder per data row, named after its tag: "cancelled" gives local-cancelled. The log
        // path is built from it, so no row reads the calls of another.
        const QString folder =
            dir_.filePath(QStringLiteral("local-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        writeFile(folder + "/a.txt", "alpha");
        writeFile(folder + "/b.txt", "beta");
        writeFile(folder + "/conf/app.yaml", "x: 1\n");
        const QString log = folder + ".jsonl";
        // Has to be set before the copy starts, since a child process gets its environment when it
        // is launched.
        qputenv("RECORDER_LOG", log.toUtf8());
        for (const auto& [row, which] : toggles)
            clickToggle(table(), row, which);

        // Arranged before the panel opens, because the next call does not return until the panel
        // is closed. The report is complete after that.
        auto report = driveFileDialog(QStringLiteral("copyFileDialog"),
                                      {folder, picks, QStringLiteral("destinationPathField"), typed, accept});
        table()->copyFilesToContainer();
        QVERIFY2(report->error.isEmpty(), qPrintable(report->error));
        QCOMPARE(report->title, "Select a folder or file(s) to copy.");
        // Stands before the check for a cancel on purpose of order: the toggles are off afterwards
        // whether the panel was accepted or cancelled.
        QCOMPARE(table()->containerButtons().chosenPairs(), ContainerPairs{});
        if (!accept) {
            // Nothing was started: a run would have been started before the panel's call returned.
            QVERIFY(!QFile::exists(log));
            return;
        }
        QList<QStringList> expected;
        // The picks differ only in the local path; the "--" keeps that path and the target from
        // being read as options.
        for (const QString& pick : picks)
            expected.append(
                {"cp", "--context=c1", "-ndev", "-c", container, "--", folder + "/" + pick, target});
        std::sort(expected.begin(), expected.end());
        // Waits for the number of calls first, since the runs finish on their own time, and
        // compares the contents only when all have been recorded.
        QTRY_COMPARE(sortedRecordedArguments(log).size(), expected.size());
        QCOMPARE(sortedRecordedArguments(log), expected);
        // Lets the controller finish its work before cleanup() destroys the table.
        QTRY_VERIFY(!table()->controller().loading());
    }

    // Each chooser opens again in the folder it was last accepted in (a cancel changes nothing),
    // and its list's columns are as wide as their content.
    void choosersOpenInTheFolderLastUsed_data() {
        // Holds the object name of the dialog, which both selects the function to call and finds
        // the dialog on screen.
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("file");
        QTest::newRow("create from file") << "createFromFileDialog"
                                          << "app.yaml";
        QTest::newRow("copy to container") << "copyFileDialog"
                                           << "notes.txt";
        QTest::newRow("kubeconfig") << "kubeConfigChooser"
                                    << "config";
    }
    void choosersOpenInTheFolderLastUsed() {
        QFETCH(QString, chooser);
        QFETCH(QString, file);
        // Named after the chooser, so a folder remembered for one of the others would not match.
        // Made absolute because it is compared with the dialog's own absolute path.
        const QString folder = QDir(dir_.filePath("chosen-" + chooser)).absolutePath();
        writeFile(folder + "/" + file, "apiVersion: v1\nkind: Config\n");
        // Longer than the room the name column would have were it given only what is left.
        const QString longName = QString("a-name-long-enough-to-be-cut-").repeated(4) + "short.yaml";
        writeFile(folder + "/" + longName, "apiVersion: v1\nkind: List\n");
        // Blocks until the dialog is closed, so the code that works the dialog is queued with a
        // timer before each call.
        const auto run = [&] {
            if (chooser == QLatin1String("createFromFileDialog"))
                chooseYamlFiles(window_.get());
            else if (chooser == QLatin1String("copyFileDialog"))
                chooseFilesToCopy(window_.get());
            else
                chooseKubeConfigFile(false, window_.get());
        };
        // The file is picked in its folder, then Open.
        bool opened = false;
        // Fires inside the event loop that the dialog runs. The locals it captures by reference
        // are still alive, because run() has not returned by then.
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = nullptr;
            if (!QTest::qWaitFor([&] { return (dialog = shownFileDialog(chooser)) != nullptr; }, 15000))
                return;
            // The folder comes first, since the bare file name is then looked up in it.
            dialog->setDirectory(folder);
            dialog->selectFile(file);
            // Buttons may carry a keyboard mnemonic, so "&Open" is compared as "Open". The dialog
            // is accepted through its button, as a user would do it.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().remove('&') == QLatin1String("Open") && button->isEnabled()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    opened = true;
                    break;
                }
            // A dialog still on screen would keep run() from returning, so it is dismissed.
            if (dialog->isVisible())
                dialog->reject();
        });
        run();
        QVERIFY(opened);

        // The first pass shows that the accepted folder is remembered; the second shows that the
        // cancel ending the first pass left it unchanged.
        for (int again = 0; again < 2; ++again) {
            // A path in this scope, hiding the bool of the same name above.
            QString opened;
            // Collects the titles of columns that are too narrow, or a note when there was no list
            // to measure; it stays empty when the columns fit.
            QString cut;
            QTimer::singleShot(0, this, [&] {
                QFileDialog* dialog = nullptr;
                if (!QTest::qWaitFor([&] { return (dialog = shownFileDialog(chooser)) != nullptr; }, 15000))
                    return;
                opened = dialog->directory().absolutePath();
                auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                if (list) {
                    // The file list is filled in the background, and before it has rows there are
                    // no texts to measure.
                    if (!QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; },
                                         15000))
                        cut = QStringLiteral("nothing listed");
                    list->resize(900, 400);
                    QHeaderView* header = list->header();
                    const QFontMetrics metrics(list->font());
                    for (int column = 0; column < header->count(); ++column) {
                        // The needed width is the largest of the header's own hint and the cells'
                        // texts in the list's font: a hint of 60 and texts of 40 and 700 pixels
                        // need 700.
                        int widest = header->sectionSizeHint(column);
                        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                            widest = std::max(
                                widest,
                                metrics.horizontalAdvance(
                                    list->model()->index(row, column, list->rootIndex()).data().toString()));
                        if (header->sectionSize(column) < widest)
                            cut += header->model()->headerData(column, Qt::Horizontal).toString() + ' ';
                    }
                } else {
                    cut = QStringLiteral("no list");
                }
                dialog->reject(); // a cancel remembers nothing
            });
            run();
            QCOMPARE(opened, folder);
            QCOMPARE(cut, QString());
        }
    }

    // The panel itself: its title, the destination field with its label and placeholder, several
    // files and folders, no new folders.
    void copyPanel() {
        // A container has to be chosen first, otherwise the copy returns without showing a panel.
        clickToggle(table(), 0, 0);
        // The starting values are the opposite of what is expected, such as dirsOnly and hidden
        // being true, so a value that was never read from the dialog fails the test.
        struct Seen {
            bool shown = false;
            QString label;
            QString placeholder;
            QSize fieldSize;
            QFileDialog::FileMode mode = QFileDialog::AnyFile;
            bool readOnly = false;
            bool dirsOnly = true;
            bool hidden = true;
        } seen;
        QTimer::singleShot(0, [&seen] {
            QFileDialog* dialog = nullptr;
            if (!QTest::qWaitFor([&] { return (dialog = shownFileDialog("copyFileDialog")) != nullptr; },
                                 15000))
                return;
            seen.shown = true;
            if (auto* field = dialog->findChild<QLineEdit*>("destinationPathField")) {
                seen.placeholder = field->placeholderText();
                seen.fieldSize = field->size();
                // Finds the label by its buddy link to the field, which also proves that the two
                // are connected and not merely side by side.
                for (QLabel* candidate : dialog->findChildren<QLabel*>())
                    if (candidate->buddy() == field)
                        seen.label = candidate->text();
            }
            seen.mode = dialog->fileMode();
            seen.readOnly = dialog->testOption(QFileDialog::ReadOnly);
            seen.dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
            seen.hidden = dialog->filter().testFlag(QDir::Hidden);
            // Ends the panel so that copyFilesToContainer() can return and the checks can run.
            dialog->reject();
        });
        table()->copyFilesToContainer();
        QVERIFY(seen.shown);
        QCOMPARE(seen.label, "   Destination Path:");
        QCOMPARE(seen.placeholder, "/tmp/");
        QCOMPARE(seen.fieldSize, QSize(200, 24));
        QCOMPARE(seen.mode, QFileDialog::ExistingFiles); // several, and folders through the panel's own pick
        QVERIFY(seen.readOnly);                          // no new folders
        QVERIFY(!seen.dirsOnly);
        QVERIFY(!seen.hidden);
    }

    // Without a chosen container there is nothing to copy into: no panel.
    void copyWithoutAContainer() {
        // A selected row alone names a pod but no container, which is not enough for a copy.
        select({0});
        bool shown = false;
        QTimer watchdog;
        // Looks every 50 milliseconds for a panel that should not be there, notes it and closes
        // it, so a failure shows as a failed check and not as a hanging test.
        connect(&watchdog, &QTimer::timeout, this, [&] {
            if (QFileDialog* dialog = shownFileDialog("copyFileDialog")) {
                shown = true;
                dialog->reject();
            }
        });
        watchdog.start(50);
        table()->copyFilesToContainer(); // a panel would block here until the watchdog closed it
        QVERIFY(!shown);
    }

    // Which items the pod table enables, after real clicks on toggles and a selection. A toolbar
    // item and the menu item of the same action agree.
    void enabling_data() {
        QTest::addColumn<Toggles>("toggles");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("logs");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("nothing") << Toggles{} << QList<int>{} << false << false << false;
        QTest::newRow("one container") << Toggles{{0, 0}} << QList<int>{} << true << true << false;
        // Two chosen containers leave no single destination, so copying is off, while logs can
        // show several at once.
        QTest::newRow("two containers, one pod")
            << Toggles{{0, 0}, {0, 1}} << QList<int>{} << false << true << false;
        QTest::newRow("a selection") << Toggles{} << QList<int>{1} << false << true << true;
        // Each action looks at its own input: copying needs the one toggle, deleting needs the
        // selected rows, and logs accept either.
        QTest::newRow("one container and a selection")
            << Toggles{{2, 0}} << QList<int>{0, 1} << true << true << true;
        // The same toggle is clicked twice, so the state must equal that of a table nobody
        // touched.
        QTest::newRow("a container turned on and off again")
            << Toggles{{1, 1}, {1, 1}} << QList<int>{} << false << false << false;
    }
    void enabling() {
        QFETCH(Toggles, toggles);
        QFETCH(QList<int>, selected);
        QFETCH(bool, copy);
        QFETCH(bool, logs);
        QFETCH(bool, deletes);
        for (const auto& [row, which] : toggles)
            clickToggle(table(), row, which);
        select(selected);
        // Asks the table directly, the way its window would, for the toolbar item and for the menu
        // item; both take their expected value from the same column.
        QCOMPARE(table()->validateUserInterfaceItem(
                     UserInterfaceItem::toolbarItem(TableActions::copyFileToolbarItem)),
                 copy);
        QCOMPARE(
            table()->validateUserInterfaceItem(UserInterfaceItem::menuItem(TableActions::copyFileDialog)),
            copy);
        QCOMPARE(table()->validateUserInterfaceItem(
                     UserInterfaceItem::toolbarItem(TableActions::viewLogsToolbarItem)),
                 logs);
        QCOMPARE(table()->validateUserInterfaceItem(UserInterfaceItem::menuItem(TableActions::viewLogs)),
                 logs);
        QCOMPARE(
            table()->validateUserInterfaceItem(UserInterfaceItem::menuItem(TableActions::deleteResources)),
            deletes);
    }

    // A listing that gives a pod another container list rebuilds its cell with every toggle
    // off; the items are validated again then, before anything paints, and are off.
    void enablingAfterACellIsRebuilt() {
        clickToggle(table(), 0, 1); // web-1's web
        // Asks anew on every call, so the same check serves before, during and after the rebuild.
        const auto copyEnabled = [this] {
            return table()->validateUserInterfaceItem(
                UserInterfaceItem::toolbarItem(TableActions::copyFileToolbarItem));
        };
        // The item must be on at first, otherwise finding it off later would prove nothing.
        QVERIFY(copyEnabled());
        QList<bool> validated;
        // Records the answer at the moment of the notice, which is what a window validating its
        // items then would get.
        connect(table(), &SharedContentViewController::validationChanged, this,
                [&] { validated.append(copyEnabled()); });
        QStringList next = kPods;
        next[0] = podLine("web-1", "web sidecar metrics");
        // No paint() follows, so the items have to go off from the listing alone.
        fill(table(), next);
        // Only the last notice has to say off; an earlier one may still come while the old cell is
        // in place.
        QTRY_VERIFY(!validated.isEmpty() && !validated.last());
        QVERIFY(!copyEnabled());
        QVERIFY(!table()->validateUserInterfaceItem(
            UserInterfaceItem::toolbarItem(TableActions::viewLogsToolbarItem)));
        QCOMPARE(table()->containerButtons().chosenPairs(), ContainerPairs{});
        // The connection refers to locals of this function, and the table lives on until
        // cleanup(); a notice sent after the return would use dead variables.
        disconnect(table(), &SharedContentViewController::validationChanged, this, nullptr);
    }
};

QTEST_MAIN(TestPodContainers)
#include "tst_podcontainers.moc"
