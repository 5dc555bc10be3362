// The tables whose rows offer more than the shared actions, driven as a user drives them against
// the fake cluster through the real kubectl: a deployment scaled with its row's slider (the mouse
// dragging it, the confirmation answered), a cron job run now from the context menu, and the
// events table's first order and colours.
#include "core/console/consolemodel.h"
#include "core/kinds/deployment.h"
#include "core/kinds/kindregistry.h"
#include "core/process/shell.h"
#include "core/tables/listingparser.h"
#include "platform/alerts.h"
#include "support/fakecluster.h"
#include "support/recorderlog.h"
#include "support/testpaths.h"
#include "support/testwindowstate.h"
#include "support/widgetlookup.h"
#include "ui/tables/cronjobcontroller.h"
#include "ui/tables/deploymentcontroller.h"
#include "ui/tables/sliderdelegate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
// In milliseconds. Used where a wait depends on a real kubectl process talking to the fake
// cluster.
constexpr int kTimeout = 20000;

// A window that is its own window state, with one table per tab.
class TestWindow final : public QWidget, public TestWindowState {
public:
    // The bases are complete when this body runs, so the tables can be handed the window while it
    // is still being built.
    TestWindow() {
        auto* layout = new QVBoxLayout(this);
        tabs = new QTabWidget(this);
        deployments = new DeploymentController(this);
        cronJobs = new CronJobController(this);
        events = new SharedContentViewController(KindRegistry::descriptor("event"), this);
        // The tab widget takes over the tables. The first tab added becomes the current one, which
        // is why the deployment tests need not switch tabs while the other two kinds do.
        tabs->addTab(deployments, QStringLiteral("Deployments"));
        tabs->addTab(cronJobs, QStringLiteral("Cron jobs"));
        tabs->addTab(events, QStringLiteral("Events"));
        layout->addWidget(tabs);
        resize(1000, 500);
    }
    // Plain pointers to widgets that the window owns through Qt's parents; they are valid only as
    // long as the window is.
    QTabWidget* tabs;
    DeploymentController* deployments;
    CronJobController* cronJobs;
    SharedContentViewController* events;
};

// Loads the table and returns true once its rows have been merged, false after the timeout. The
// spy is set up before the load, and wait() only counts a signal that arrives from the event loop
// after loadContent has returned.
bool listOnce(SharedContentViewController* table) {
    QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
    table->loadContent(false);
    return merged.wait(kTimeout);
}

// The row in the order the view shows at this moment, found by the text in column 0, or -1 when
// there is none. A new listing or sort can move it, so callers look it up again instead of keeping
// the number.
int arrangedRow(SharedContentViewController* table, const QString& name) {
    const QAbstractItemModel* model = table->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == name)
            return row;
    return -1;
}

// Goes through the view's model, so the names come in the displayed order, not in the order of the
// listing.
QStringList arrangedNames(SharedContentViewController* table) {
    QStringList names;
    const QAbstractItemModel* model = table->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// Serves as a mark for requestPaths: taken before an action, it leaves out whatever was requested
// earlier. A log that does not exist has size 0, so such a mark covers the whole log.
qint64 requestLogSize(const FakeCluster& cluster) {
    return QFile(cluster.requestLogPath()).size();
}

// The paths of the API requests of that method logged after the log had `from` bytes.
QStringList requestPaths(const FakeCluster& cluster, const QString& method, qint64 from) {
    QStringList paths;
    QFile log(cluster.requestLogPath());
    // A log that cannot be opened or sought gives no paths, just like a log without matching
    // requests.
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return paths;
    for (const QByteArray& line : log.readAll().split('\n')) {
        // The empty piece after the last newline parses to an empty object, whose method is an
        // empty string and matches none of those asked for.
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (request.value("method").toString() == method)
            paths.append(request.value("path").toString());
    }
    return paths;
}

// Collects jobs from the whole state of the cluster, whatever namespace they are in.
QStringList jobNames(const FakeCluster& cluster) {
    QStringList names;
    for (const QJsonValue& item : cluster.state().value("items").toArray())
        if (item.toObject().value("kind").toString() == QLatin1String("Job"))
            names.append(item.toObject().value("metadata").toObject().value("name").toString());
    return names;
}

// The value at a path of keys in a JSON object, or undefined.
QJsonValue valueAt(const QJsonObject& object, const QStringList& keys) {
    // In an array the key has to be a number: {"ownerReferences", "0", "name"} takes the first
    // element and then its name. A key that is missing, not a number or out of range gives
    // undefined, and that carries through the remaining keys, so the caller ends up with an empty
    // string or 0 instead of a crash.
    QJsonValue value = object;
    for (const QString& key : keys) {
        if (value.isArray()) {
            bool index = false;
            const int i = key.toInt(&index);
            value = index ? value.toArray().at(i) : QJsonValue(QJsonValue::Undefined);
        } else {
            value = value.toObject().value(key);
        }
    }
    return value;
}

// Reads the count from the cluster itself, not from the table. A missing deployment also gives 0,
// which cannot be mistaken for the 2 or 5 the tests look for.
int replicas(const FakeCluster& cluster, const QString& deployment) {
    return valueAt(cluster.object("Deployment", deployment).value_or(QJsonObject()), {"spec", "replicas"})
        .toInt();
}

// Null when no modal widget is open, and also when the one that is open is not a message box.
QMessageBox* openAlert() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Pixels of the text colour `colour` (allowing for the blending of anti-aliased glyphs) within
// `area` of the image.
int pixelsNear(const QImage& image, const QRect& area, const QColor& colour) {
    // The area is in the image's own pixels, and its right and bottom edges are part of it, hence
    // <=. Each channel has to be less than 40 away: for (255, 128, 0), a pixel of (230, 110, 20)
    // counts with differences of 25, 18 and 20, while (200, 128, 0) is 55 off in red and does not.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}
} // namespace

class TestKindTables : public QObject {
    Q_OBJECT

private:
    // Started once for all tests and set back to its seed before each one.
    FakeCluster cluster_;
    // Gathers the echoes of all tests and is not emptied between them. A test therefore notes the
    // number of entries first and compares only what comes after it.
    ConsoleModel console_;
    QTemporaryDir dir_;
    // Made anew in init() and destroyed in cleanup(), so no selection, sort order or dragged count
    // passes from one test to the next.
    std::unique_ptr<TestWindow> window_;

    QStringList echoedCommands() const {
        QStringList commands;
        for (const ConsoleEntry& entry : console_.entries())
            commands.append(entry.command);
        return commands;
    }

    // Presses the slider of the deployment's row at its handle and drags it through `counts`,
    // one mouse move each, as a person's drag arrives.
    void drag(const QString& deployment, qint64 from, const QList<qint64>& counts, bool release) {
        // A failed check in here only leaves this helper, not the test that called it. Callers
        // have to look at QTest::currentTestFailed() afterwards and return.
        DeploymentController* table = window_->deployments;
        QTableView* view = table->tableView();
        const int row = arrangedRow(table, deployment);
        QVERIFY(row >= 0);
        const QModelIndex cell = view->model()->index(row, table->sliderColumn());
        const QRect rect = view->visualRect(cell);
        SliderDelegate* slider = table->sliderDelegate();
        // The press has to land on the handle, so "from" must be the count the slider shows now.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, slider->handleCenter(rect, cell, from));
        QCOMPARE(slider->dragged(), cell);
        // Starts at the place of the press, so that an empty list of counts releases the button
        // without any move.
        QPoint at = slider->handleCenter(rect, cell, from);
        for (qint64 count : counts) {
            at = slider->handleCenter(rect, cell, count);
            QTest::mouseMove(view->viewport(), at);
            // The count goes into the model with each move, not only when the button is let go.
            QCOMPARE(cell.data(Qt::EditRole).toLongLong(), count);
        }
        // Without the release the drag stays open, and the caller can look at the state in between
        // and let go itself.
        if (release)
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }

    // The row found in the view is used as an index into the controller's arranged items, so both
    // have to be in the same order. The result is null if the item is not a Deployment.
    std::shared_ptr<Deployment> deploymentNamed(const QString& name) {
        DeploymentController* table = window_->deployments;
        return std::dynamic_pointer_cast<Deployment>(
            table->controller().arrangedItem(arrangedRow(table, name)));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        // The echoes of the commands go to console_, where echoedCommands() reads them.
        setMainConsoleResolver([this] { return &console_; });
    }

    void init() {
        // Set for each test because runCronJobNowArguments replaces kubectl with the recorder and
        // sets its log; without this the next test would never reach the cluster.
        setKubectlExecutablePath(TestPaths::kubectl());
        qunsetenv("RECORDER_LOG");
        // Puts back the seeded objects, so a deployment scaled or a job made by one test is not
        // seen by the next.
        QVERIFY(cluster_.adminPost("/_admin/reset", QJsonObject{{"seed", "default"}}));
        window_ = std::make_unique<TestWindow>();
        window_->context = QStringLiteral("fake-one");
        window_->namespaceName = QStringLiteral("default");
        window_->front.configPath = cluster_.kubeconfig();
        // The lambda reads window_ at each call, so it gives the window of the current test, and
        // null once cleanup() has reset it.
        setMainWindowResolver([this] { return window_.get(); });
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Also runs after a failed test, which may have left its question open. The alert is answered
    // first, while its window still exists, so that no modal dialog blocks the next test.
    void cleanup() {
        if (QMessageBox* alert = openAlert())
            alert->reject();
        window_.reset();
    }

    // Dragging web's slider from 2 to 5 and letting go asks once; the answer scales, or puts
    // the slider back and runs nothing.
    void scaleWithTheSlider_data() {
        // "button" is the title of the answer to click, and "scaled" tells which half of the
        // test's checks applies.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("scale") << "Scale Deployment" << true;
        QTest::newRow("cancel") << "Cancel" << false;
    }
    void scaleWithTheSlider() {
        QFETCH(QString, button);
        QFETCH(bool, scaled);
        DeploymentController* table = window_->deployments;
        QVERIFY(listOnce(table));
        const std::shared_ptr<Deployment> web = deploymentNamed("web");
        QVERIFY(web);
        QCOMPARE(web->desired, 2);
        // Both marks are taken after the first listing, so whatever that listing asked or echoed
        // is left out of the comparisons below.
        const int echoes = int(console_.entries().size());
        const qint64 requests = requestLogSize(cluster_);

        drag("web", 2, {3, 4, 5}, false);
        if (QTest::currentTestFailed())
            return;
        // While dragging, "desired" follows the slider and "previousDesired" keeps the count to
        // return to: here 5 and 2.
        QCOMPARE(web->desired, 5);
        QCOMPARE(web->previousDesired, 2);
        QVERIFY(!openAlert()); // nothing is asked while the button is down
        // A persistent index follows its row when the model moves it, so the cell can still be
        // read after the question has been answered.
        const QPersistentModelIndex cell =
            table->tableView()->model()->index(arrangedRow(table, "web"), table->sliderColumn());
        // The button is released where the handle stands for 5, so the release itself does not
        // change the count.
        QTest::mouseRelease(
            table->tableView()->viewport(), Qt::LeftButton, {},
            table->sliderDelegate()->handleCenter(table->tableView()->visualRect(cell), cell, 5));

        QTRY_VERIFY(openAlert());
        QMessageBox* alert = openAlert();
        QCOMPARE(alert->text(), "Confirm Scale");
        QCOMPARE(alert->informativeText(),
                 "Are you sure you want to scale the deployment \"web\" from 2 to 5?");
        QVERIFY(buttonTitled(alert, "Scale Deployment"));
        QVERIFY(buttonTitled(alert, "Cancel"));
        // Set up before the click, because the reload that follows a scale is started by the
        // answer and not by the test.
        QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
        QTest::mouseClick(buttonTitled(alert, button), Qt::LeftButton);
        QTRY_VERIFY(!openAlert());

        if (scaled) {
            QTRY_COMPARE_WITH_TIMEOUT(replicas(cluster_, "web"), 5, kTimeout);
            // Once the scale is accepted the new count becomes the one to go back to, even before
            // the table lists again.
            QCOMPARE(web->previousDesired, 5);
            // The table lists again by itself, without echo, and shows the cluster's count.
            QVERIFY(merged.wait(kTimeout));
            // The listing has updated the same object in place and not put a new one in the row,
            // which is why "web" can go on being read.
            QCOMPARE(deploymentNamed("web"), web);
            QCOMPARE(web->desired, 5);
            QCOMPARE(web->previousDesired, 5);
            // The scale is the one new echo; the reload after it adds none.
            QTRY_COMPARE(
                echoedCommands().mid(echoes),
                QStringList{"kubectl scale --context=fake-one -ndefault --replicas=5 deployment/web"});
            return;
        }
        // Back at once, in the row and in its cell.
        QCOMPARE(web->desired, 2);
        QCOMPARE(web->previousDesired, 2);
        // The cell is checked in both roles, the number the slider works with and the text that is
        // displayed.
        QCOMPARE(cell.data(Qt::EditRole).toLongLong(), 2);
        QCOMPARE(cell.data().toString(), "2");
        // A listing after the answer finds the cluster unchanged, and no scale was asked of it.
        QVERIFY(listOnce(table));
        QCOMPARE(replicas(cluster_, "web"), 2);
        // A scale would go to a path ending in "/scale", whichever of the two methods carried it.
        // Only requests logged after the mark are looked at.
        for (const char* method : {"PUT", "PATCH"})
            for (const QString& path : requestPaths(cluster_, method, requests))
                QVERIFY2(!path.endsWith("/scale"), qPrintable(path));
        QCOMPARE(echoedCommands().mid(echoes), QStringList{});
    }

    // A listing that lands while the question is open settles the row on the listed count: the
    // answer then keeps that count.
    void aListingWhileAsked_data() {
        // "echoed" holds the commands expected after the answer; an empty list means the answer
        // runs nothing.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("echoed");
        // The slider was dragged to 5, yet the command says 2: the count is the one the row holds
        // when the question is answered, not the one it held when the question came up.
        QTest::newRow("scale")
            << "Scale Deployment"
            << QStringList{"kubectl scale --context=fake-one -ndefault --replicas=2 deployment/web"};
        QTest::newRow("cancel") << "Cancel" << QStringList{};
    }
    void aListingWhileAsked() {
        QFETCH(QString, button);
        QFETCH(QStringList, echoed);
        DeploymentController* table = window_->deployments;
        QVERIFY(listOnce(table));
        const std::shared_ptr<Deployment> web = deploymentNamed("web");
        const int echoes = int(console_.entries().size());
        // A single jump from 2 to 5 with the button released, which brings up the question.
        drag("web", 2, {5}, true);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(openAlert());
        // The listing completes although the question is open. The cluster still has 2 replicas,
        // so the dragged 5 is overwritten in both counts.
        QVERIFY(listOnce(table));
        QCOMPARE(web->desired, 2);
        QCOMPARE(web->previousDesired, 2);
        QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
        QTest::mouseClick(buttonTitled(openAlert(), button), Qt::LeftButton);
        QTRY_VERIFY(!openAlert());
        QCOMPARE(web->desired, 2);
        QCOMPARE(web->previousDesired, 2);
        if (!echoed.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(echoedCommands().mid(echoes), echoed, kTimeout);
            // This wait sees only a listing that arrives from here on. The spy was set up after
            // the listing made by hand, so that one is not counted.
            QVERIFY(merged.wait(kTimeout)); // the reload after the scale
            QCOMPARE(replicas(cluster_, "web"), 2);
            return;
        }
        QCOMPARE(echoedCommands().mid(echoes), QStringList{});
    }

    // A slider brought back to its count before the button goes up asks nothing; so does a
    // press that does not move it.
    void aSliderBroughtBackAsksNothing_data() {
        // The first row moves 2, 4, 6 and back to 2, so the count at the release equals the one at
        // the press. The second presses and releases on the same spot.
        QTest::addColumn<QList<qint64>>("counts");
        QTest::newRow("away and back") << QList<qint64>{4, 6, 2};
        QTest::newRow("no move") << QList<qint64>{};
    }
    void aSliderBroughtBackAsksNothing() {
        QFETCH(QList<qint64>, counts);
        QVERIFY(listOnce(window_->deployments));
        drag("web", 2, counts, true);
        if (QTest::currentTestFailed())
            return;
        // An invalid index means the delegate has let go of the cell and the drag is over.
        QVERIFY(!window_->deployments->sliderDelegate()->dragged().isValid());
        QVERIFY(!openAlert());
        // Also looks for the alert as a child of the window, which would find one that exists but
        // is not the active modal widget.
        QVERIFY(!window_->findChild<QMessageBox*>(QStringLiteral("alertSheet")));
        QCOMPARE(deploymentNamed("web")->desired, 2);
    }

    // A right click on nightly-backup while cleanup is selected runs nightly-backup, as a new job
    // named after it.
    void runCronJobNowFromTheContextMenu() {
        // The row has to be visible to be clicked, and this table is not on the first tab.
        window_->tabs->setCurrentWidget(window_->cronJobs);
        CronJobController* table = window_->cronJobs;
        QVERIFY(listOnce(table));
        QTableView* view = table->tableView();
        // With another row selected, a menu that acted on the selection would make a job named
        // after cleanup and fail the name check below.
        view->selectRow(arrangedRow(table, "cleanup"));
        const int echoes = int(console_.entries().size());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));

        const QPoint at =
            view->visualRect(view->model()->index(arrangedRow(table, "nightly-backup"), 0)).center();
        // The click goes to the native window and not to the viewport, since Qt only derives a
        // context menu event from mouse events that take this way. The position is therefore
        // mapped to the window's coordinates.
        QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {},
                          view->viewport()->mapTo(window_.get(), at));
        QTRY_VERIFY(QApplication::activePopupWidget() == table->contextMenu());
        QMenu* menu = table->contextMenu();
        QAction* runNow = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Run Now"))
                runNow = action;
        QVERIFY(runNow);
        // The action is found by its text, so its place has to be checked separately: it comes
        // before the shared ones.
        QCOMPARE(menu->actions().first(), runNow);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(runNow).center());

        QString made;
        // The lambda runs again at each try and leaves the name it found in "made". Jobs from
        // earlier tests cannot match, as the cluster was reset.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& name : jobNames(cluster_))
                    if (name.startsWith("manually-run-"))
                        made = name;
                return !made.isEmpty();
            }(),
            kTimeout);
        QVERIFY2(QRegularExpression("^manually-run-nightly-backup-[a-z0-9]{5}$").match(made).hasMatch(),
                 qPrintable(made));
        const QJsonObject job = *cluster_.object("Job", made);
        // A name alone does not show where the job came from. Its owner and the image of its
        // container tie it to the cron job that was clicked.
        QCOMPARE(valueAt(job, {"metadata", "ownerReferences", "0", "name"}).toString(), "nightly-backup");
        QCOMPARE(valueAt(job, {"spec", "template", "spec", "containers", "0", "image"}).toString(),
                 "example/backup:2");
        QTRY_COMPARE(echoedCommands().mid(echoes),
                     QStringList{"kubectl create job --context=fake-one -ndefault "
                                 "--from=cronjob/nightly-backup " +
                                 made});
    }

    // Without a clicked row the selected row is run, one only; with neither nothing runs.
    void runCronJobNowArguments_data() {
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QList<int>>("selected"); // the last one is the current row
        QTest::addColumn<QStringList>("ran");     // the arguments after the program, but the job's name
        // The numbers are rows as arranged from the listing in the test: 0 is backup, 1 is cleanup
        // and 2 is weekly-report.
        QTest::newRow("the selected row")
            << "dev" << QList<int>{1}
            << QStringList{"create", "job", "--context=c1", "-ndev", "--from=cronjob/cleanup"};
        // Rows 0 and 2 are both selected, but 2 was made current last, so weekly-report alone is
        // run.
        QTest::newRow("several selected: the current one")
            << "dev" << QList<int>{0, 2}
            << QStringList{"create", "job", "--context=c1", "-ndev", "--from=cronjob/weekly-report"};
        QTest::newRow("every namespace")
            << "All Namespaces" << QList<int>{0}
            << QStringList{"create", "job", "--context=c1", "--all-namespaces", "--from=cronjob/backup"};
        QTest::newRow("nothing chosen") << "dev" << QList<int>{} << QStringList{};
    }
    void runCronJobNowArguments() {
        QFETCH(QString, namespaceName);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, ran);
        const QString log = dir_.filePath(QStringLiteral("run-%1.jsonl").arg(QTest::currentDataTag()));
        // The recorder takes the place of kubectl, so no job is made and the arguments themselves
        // can be compared. init() puts the real one back for the next test.
        setKubectlExecutablePath(TestPaths::recorder());
        qputenv("RECORDER_LOG", log.toUtf8());
        window_->context = QStringLiteral("c1");
        window_->namespaceName = namespaceName;
        CronJobController* table = window_->cronJobs;
        QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
        // Feeds the table a listing written here instead of one from the cluster, so the rows are
        // known exactly. Fields are separated by tabs, one row to a line, and an empty field keeps
        // its tab so that later columns stay in place.
        table->controller().mergeRows(parseListing(KindRegistry::descriptor("cronjob"),
                                                   "backup\t0 2 * * *\tfalse\t\t\t2024-03-01T08:00:00Z\n"
                                                   "cleanup\t*/30 * * * *\tfalse\ta\t\t2024-03-01T08:00:00Z\n"
                                                   "weekly-report\t0 6 * * 1\ttrue\t\t\t2024-03-01T08:00:00Z")
                                          .rows);
        // The merged rows arrive through the event loop; before that there is nothing to select.
        QVERIFY(merged.wait(kTimeout));
        QTableView* view = table->tableView();
        // Select without Clear adds each row to the selection, while the same call makes it the
        // current one. An empty list leaves the table with neither.
        for (int row : selected)
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->runCronJobNow();
        if (ran.isEmpty()) {
            // Nothing ran: the next run, of a chosen row, is the first the stand-in sees.
            view->selectRow(0);
            table->runCronJobNow();
            // That nothing happened cannot be waited for, so a second run is made on purpose. Its
            // being the first in the log shows the earlier call left no trace.
            QTRY_COMPARE(recordedArguments(log).size(), 1);
            QCOMPARE(recordedArguments(log).first().at(4), "--from=cronjob/backup");
            return;
        }
        QTRY_COMPARE(recordedArguments(log).size(), 1);
        const QStringList arguments = recordedArguments(log).first();
        // The five expected arguments and the new job's name, which is compared by its beginning
        // only because its end differs from run to run.
        QCOMPARE(arguments.size(), 6);
        QCOMPARE(arguments.mid(0, 5), ran);
        // "--from=cronjob/" is 15 characters long, so mid(15) leaves the cron job's name: cleanup
        // has to give a job starting with "manually-run-cleanup-".
        QVERIFY(arguments.last().startsWith("manually-run-" + ran.last().mid(15) + "-"));
    }

    // Events come oldest first by their age, each in its type's colour; the message that held
    // line breaks reads on one line.
    void eventsTable() {
        window_->tabs->setCurrentWidget(window_->events);
        SharedContentViewController* table = window_->events;
        QVERIFY(listOnce(table));
        QTableView* view = table->tableView();
        // The column is looked up by its key, so the checks below hold wherever it stands in the
        // table.
        const int age = KindRegistry::descriptor("event").columnNamed("startTimeInterval");
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), age);
        // Descending by age puts the greatest age first, which is the oldest event.
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(arrangedNames(table),
                 (QStringList{"legacy-db.17b9a0fa", "web.17b9a0b2", "web-7d4b9c8f6-abcde.17b9a0b5",
                              "api-5c6d7e8f9-klmno.17b9a0c1", "worker-pending.17b9a0d3",
                              "web-7d4b9c8f6-fghij.17b9a0c4"}));
        const int probe = arrangedRow(table, "web-7d4b9c8f6-fghij.17b9a0c4");
        QCOMPARE(
            view->model()
                ->index(probe, KindRegistry::descriptor("event").columnNamed("message"))
                .data()
                .toString(),
            "Readiness probe failed: HTTP probe failed with statuscode: 503 body: not ready retry later");

        // As drawn: the warning's type in orange, the normal event's in the text colour.
        view->clearSelection();
        // The selection is cleared because a selected row may be drawn in other colours, and the
        // column is widened so that its text is not cut short.
        view->resizeColumnToContents(1);
        // The viewport is grabbed, not the whole table, because visualRect() gives positions
        // within the viewport.
        const QImage image = view->viewport()->grab().toImage();
        const QColor orange(255, 128, 0);
        const QRect warning = view->visualRect(view->model()->index(probe, 1));
        const QRect normal = view->visualRect(view->model()->index(arrangedRow(table, "web.17b9a0b2"), 1));
        // More than a handful of pixels has to match, so a stray one is not taken for text, while
        // the normal event may not have a single one near orange.
        QVERIFY(pixelsNear(image, warning, orange) > 5);
        QCOMPARE(pixelsNear(image, normal, orange), 0);
    }

    // Both lambdas hold a pointer to this test object, so they are taken out before it goes away.
    void cleanupTestCase() {
        setMainConsoleResolver({});
        setMainWindowResolver({});
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the program to link.
QTEST_MAIN(TestKindTables)
#include "tst_kindtables.moc"
