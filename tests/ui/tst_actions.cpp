/*
 * Drives custom actions through a real main window on a fake cluster, using synthesized clicks and
 * keys on the Actions menu, the tables and the toolbar dialog. Most tests rely on probe actions:
 * small shell programs that dump their environment into a file, which the test deletes before a
 * run, waits for and then reads. The test functions share one window, one actions folder and one
 * output directory, and they run in the order of declaration. Later ones therefore build on
 * earlier ones: the probes written for the reload test are chosen by many that follow. Kit actions
 * and console entries are checked through the console's text or the cluster's request log instead.
 */
#include "app/appdelegate.h"
#include "core/actions/actionsfolder.h"
#include "core/actions/customactionitem.h"
#include "core/actions/terminalrun.h"
#include "core/console/consolemodel.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "core/settings/preferences.h"
#include "core/settings/windowsettings.h"
#include "support/clusterwindow.h"
#include "support/containertoggles.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/residentmemory.h"
#include "support/settingsfixture.h"
#include "support/standinopener.h"
#include "support/testpaths.h"
#include "support/widgetlookup.h"
#include "support/windowitems.h"
#include "ui/actions/customizetoolbardialog.h"
#include "ui/actions/custommenuitem.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/style/images.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"
#include "ui/window/sidebarcontroller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {
using Variables = QMap<QString, QString>;

// Lies under the generic data location, which on Linux follows XDG_DATA_HOME. initTestCase deletes
// this folder with all its content, and the probes are written below it.
QString actionsFolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Marrowvane/Actions");
}

// The titles of a menu's items as a user reads them: submenus as "[title]", separators as "-".
QStringList titles(const QMenu* menu) {
    // The brackets are added here and are not part of an item's text, so an entry such as
    // "[Starter Kit]" cannot be handed to itemTitled as it stands.
    QStringList list;
    for (const QAction* item : menu->actions())
        list.append(item->isSeparator() ? QStringLiteral("-")
                    : item->menu()      ? QLatin1Char('[') + shownText(item->text()) + QLatin1Char(']')
                                        : shownText(item->text()));
    return list;
}

// Lets every action run and command started so far come to its end (see drainQueues).
bool drainActions() {
    // One pass is not enough: a command that ends can post an event whose handler starts further
    // work. Each round delivers the pending events first, then waits for the action queue and the
    // other queues. A wait that runs out gives false, so callers wrap the call in QVERIFY where
    // the result matters.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        if (!DispatchQueue::customActionQueue().waitForDone(30000) || !drainQueues())
            return false;
    }
    return true;
}

QString readAll(const QString& path) {
    // A file that cannot be opened reads as an empty string, which lets a QTRY_COMPARE poll a file
    // that does not exist yet.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The variables a probe action wrote, as NAME=value lines.
Variables readVariables(const QString& path) {
    // A missing file gives an empty map, the same as an empty one, so callers wait for the file to
    // exist before they read it.
    QFile file(path);
    Variables variables;
    if (!file.open(QIODevice::ReadOnly))
        return variables;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Splits at the first "=" only, so a value keeps its own: "A=b=c" gives A with the value
        // "b=c". Lines without "=" (index -1) or starting with it (index 0) have no name and are
        // skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            variables.insert(line.left(equals), line.mid(equals + 1));
    }
    return variables;
}
} // namespace

// Qt Test calls the private slots in the order they stand here, so moving one can break others.
// The first-start test needs a window where nothing ran yet, environments and enabling need the
// probes on disk and loaded, and customizeToolbarAddsActionItems expects a toolbar nobody has
// changed and leaves it empty for the test after it.
class TestActions : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    // A QObject child of the test object, so it is deleted by the base class destructor, after the
    // members cluster_ and outputs_ are gone.
    AppDelegate* delegate_ = nullptr;
    // Filled by openClusterWindow through its out parameter; menu bar clicks, shortcuts and tab
    // handling go through it.
    MainWindowGroup* group_ = nullptr;
    // The tab that openClusterWindow returned. Tests that add a tab or a window call
    // windowDidBecomeMain on this one when they are done, because the next test expects its
    // actions to land here.
    MainWindowController* page_ = nullptr;
    QTemporaryDir outputs_;

    // Belongs to page_ even while another tab is the main one;
    // defaultKubeconfigAndTheMainWindowsLastAction depends on that.
    PrimaryContentController* host() const {
        return page_->kubeSplitViewController()->primaryContentController();
    }
    // A reload deletes the action items in this menu and builds new ones, so tests look items up
    // by title again and do not keep a pointer across a reload.
    QMenu* actionMenu() const { return delegate_->actionMenuItem(); }
    // Covers every entry the console holds at the time, not just those of the running test. A
    // check for a text proves something only if no earlier test could have put it there.
    QString consoleText() const {
        QStringList lines;
        for (const ConsoleEntry& entry : page_->windowConsoleController()->console()->entries())
            lines << entry.command + "\n" + entry.response;
        return lines.join('\n');
    }
    // One name serves as folder name, menu title, toolbar identifier and file name: "Probe pod"
    // writes to "Probe pod.env" in the output directory.
    QString probeOutput(const QString& probe) const { return outputs_.filePath(probe + ".env"); }

    // An action folder under "Probes" whose program writes its environment to a file of the test.
    void writeProbe(const QString& title, const QByteArray& config) {
        // The new action appears only after a reload. A QVERIFY that fails in here leaves just
        // this helper: the test is marked as failed, but its function goes on after the call.
        const QString folder = actionsFolderPath() + "/Probes/" + title;
        QVERIFY(QDir().mkpath(folder));
        QFile main(folder + "/main.sh");
        QVERIFY(main.open(QIODevice::WriteOnly));
        const QString out = probeOutput(title);
        // The environment goes to a ".part" file that is renamed once complete, so a test that
        // sees the final name never reads half of it. A single arg() call replaces every %1. The
        // single quotes carry spaces and "&" in a title, but a title must not contain a single
        // quote itself.
        main.write(QStringLiteral("#!/bin/sh\nenv > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
        main.close();
        // A newly created file has no execute permission, and the probe is started as a program.
        QVERIFY(main.setPermissions(main.permissions() | QFileDevice::ExeOwner));
        // Not closed by hand: the destructor of the local QFile writes it out when the function
        // returns, before any reload can read it.
        QFile file(folder + "/config.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config);
    }

    // Opens the Actions menu with a click on its title in the window's menu bar.
    void openActionsMenu() {
        QMenuBar* bar = group_->menuBar();
        const QRect title = bar->actionGeometry(actionMenu()->menuAction());
        // The geometry is empty as long as the title has no place in the bar, and a click at the
        // centre of an empty rectangle would miss it.
        QVERIFY(title.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
        QTRY_VERIFY(actionMenu()->isVisible());
    }
    // Chooses an item of the Actions menu through its submenus, clicking each as a user would.
    void chooseAction(const QStringList& path) {
        openActionsMenu();
        QMenu* menu = actionMenu();
        // All entries of the path but the last open a submenu and the last one triggers. With
        // {"Probes", "Probe pod"}, i = 0 clicks "Probes", waits for its submenu and steps into it;
        // i = 1 clicks the action and the loop ends.
        for (int i = 0; i < path.size(); ++i) {
            QAction* item = itemTitled(menu, path.at(i));
            QVERIFY2(item, qPrintable(path.at(i) + " in " + titles(menu).join(", ")));
            pointAt(menu, item);
            // Makes sure the pointer rests on the intended item before the click, so a wrong
            // position shows up here and not as another action's run.
            QCOMPARE(menu->activeAction(), item);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            if (i + 1 < path.size()) {
                QVERIFY(item->menu());
                QTRY_VERIFY(item->menu()->isVisible());
                menu = item->menu();
            }
        }
        // Triggering an item closes the whole chain of menus. A disabled item takes no click and
        // leaves the menu open, so a path that ends in one fails here at the latest.
        QTRY_VERIFY(!actionMenu()->isVisible());
    }
    void closeMenus() {
        // activePopupWidget gives the innermost popup, and closing it brings up the one below, so
        // the loop peels off submenus until none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    SharedContentViewController* showTable(const QString& sidebarTitle, const QString& scope) {
        // Gives null when the sidebar title is not found exactly once, when the queues do not come
        // to rest or when no rows arrive in time; callers have to check the result before using
        // it.
        auto* sidebar = page_->findChild<SidebarController*>();
        const QList<QTreeWidgetItem*> rows =
            sidebar->sidebarOutlineView()->findItems(sidebarTitle, Qt::MatchExactly | Qt::MatchRecursive);
        if (rows.size() != 1)
            return nullptr;
        sidebar->sidebarOutlineView()->setCurrentItem(rows.first());
        SharedContentViewController* table = host()->contentController(scope);
        // Whatever was set going (a namespace chosen again empties every table) is over first.
        if (!drainQueues())
            return nullptr;
        // Waits for rows as well as for the end of loading, since a table that has not begun to
        // load is also "not loading". A resource with no objects in the cluster would therefore
        // run into the timeout and give null.
        if (!QTest::qWaitFor(
                [table] {
                    return !table->controller().tableItems().isEmpty() && !table->controller().loading();
                },
                30000))
            return nullptr;
        return table;
    }
    // Selects the rows of these names with clicks (Ctrl held from the second on).
    void selectRows(SharedContentViewController* table, const QStringList& names) {
        QTableView* view = table->tableView();
        view->clearSelection();
        // Rows are numbered as displayed, after sorting and filtering. A name the filter hides has
        // index -1 and fails below, so a filter has to be cleared before rows are selected.
        const QStringList shown = table->arrangedNames();
        for (int i = 0; i < names.size(); ++i) {
            const int row = int(shown.indexOf(names.at(i)));
            QVERIFY2(row >= 0, qPrintable(names.at(i)));
            // The rectangle of a row outside the visible part lies outside the viewport, and a
            // click there would hit nothing.
            view->scrollTo(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier,
                              view->visualRect(view->model()->index(row, 0)).center());
        }
        // Catches clicks that missed or undid each other: naming a row twice would select it and
        // then deselect it with the Ctrl click, leaving 0 rows for 2 names.
        QCOMPARE(table->selectedNames().size(), names.size());
    }

    // Chooses View > Customize Toolbar... with clicks; `drive` works the dialog while it is open
    // (it is closed, whatever `drive` leaves, so the run goes on).
    void customizeToolbar(const std::function<void(CustomizeToolbarDialog*)>& drive) {
        // Set as the last step of the callback below. It stays false if the dialog never came up
        // or had the wrong title; a check that fails inside `drive` leaves only `drive`, so the
        // flag is still set and the failure is reported by that check.
        bool drove = false;
        // Queued before the click that opens the dialog, because a modal dialog can hold that
        // click until it is closed, and code after the click would come too late to work it. The
        // callback waits until the dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            CustomizeToolbarDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = qobject_cast<CustomizeToolbarDialog*>(QApplication::activeModalWidget())));
            // Either button may have closed and destroyed the dialog by the time the guard runs,
            // and the QPointer is null then. The guard also runs when the title check returns
            // early, so no failure leaves a modal dialog blocking the window.
            const QPointer<CustomizeToolbarDialog> open(dialog);
            const auto closeLeftOpen = qScopeGuard([open] {
                if (open && open->isVisible())
                    open->reject();
            });
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Customize Toolbar"));
            drive(dialog);
            drove = true;
        });
        QMenuBar* bar = group_->menuBar();
        QMenu* view = nullptr;
        // Compared with the raw text, mnemonic marker included, unlike the lookups through
        // itemTitled.
        for (QAction* title : bar->actions())
            if (title->text() == "&View")
                view = title->menu();
        QVERIFY(view);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
        QTRY_VERIFY(view->isVisible());
        QAction* customize = itemTitled(view, "Customize Toolbar...");
        QVERIFY(customize);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(customize).center());
        // Also keeps this function's locals alive until the callback, which captured them by
        // reference, has finished.
        QTRY_VERIFY(drove);
    }
    static void clickItem(QListWidget* list, const QString& label) {
        // Needs the label exactly once in the list: with none there is nothing to click, and with
        // two the click would be ambiguous.
        const QList<QListWidgetItem*> found = list->findItems(label, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        // The dialog's buttons work on the selection, so a click that missed has to show before
        // one of them is pressed.
        QVERIFY(found.first()->isSelected());
    }
    static void clickButton(QWidget* dialog, const QString& title) {
        QAbstractButton* button = buttonTitled(dialog, title);
        // A click on a disabled button is swallowed without a trace; checking first names the
        // button in the failure.
        QVERIFY2(button && button->isEnabled(), qPrintable(title));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // In row order, so comparing two results checks the order of the items as well as which ones
    // there are.
    static QStringList labels(const QListWidget* list) {
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown.append(list->item(row)->text());
        return shown;
    }

private Q_SLOTS:
    void initTestCase() {
        // The order matters here: old settings and actions go first, then the paths of kubectl,
        // the supervisor and the resources are set and the cluster started, and only then are the
        // delegate and the window made that use them.
        QVERIFY(outputs_.isValid());
        SettingsFixture::clear();
        // With the folder gone the window comes up as on a first start, which
        // firstStartShowsTheStarterKit looks for.
        QDir(actionsFolderPath()).removeRecursively();
        setKubectlExecutablePath(TestPaths::kubectl());
        setActionSupervisorPath(TestPaths::actionSupervisor());
        ActionsFolder::setResourcesDirectory(TestPaths::appDir() + "/share/marrowvane");
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        delegate_ = new AppDelegate(this);
        // The returned optional carries an error, so having no value means success.
        QVERIFY(!delegate_->createCacheDirectory().has_value());
        Preferences::remove(SettingsKeys::frame);
        page_ = openClusterWindow(*delegate_, cluster_.kubeconfig(), &group_);
        // The namespace is settled some time after the window opens. Probes compare NAMESPACE with
        // "default", so no test may begin before that.
        QTRY_COMPARE_WITH_TIMEOUT(page_->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("default"), 20000);
        // The desktop's opener is a stand-in first on PATH that writes the address it was given.
        QVERIFY(installStandInOpener(
            outputs_.path(),
            QStringLiteral("printf '%s\\n' \"$1\" >> '%1'\n").arg(outputs_.filePath("opened.txt")).toUtf8()));
    }
    // Qt Test calls this after each test function and each data row. A test that failed with a
    // menu open would otherwise leave a popup that catches the next test's clicks.
    void cleanup() { closeMenus(); }

    void firstStartShowsTheStarterKit() {
        openActionsMenu();
        QCOMPARE(titles(actionMenu()),
                 (QStringList{"Run Last Action", "Show in Finder", "Reload Actions", "-", "[Starter Kit]"}));
        // Found under its plain title only while no action has run; afterwards the item reads Run
        // "<title>", as the later tests check.
        QAction* runLast = itemTitled(actionMenu(), "Run Last Action");
        QVERIFY(!runLast->isEnabled()); // nothing ran in this window yet
        QCOMPARE(runLast->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Apostrophe));
        QVERIFY(itemTitled(actionMenu(), "Reload Actions")->isEnabled());
        QAction* kit = itemTitled(actionMenu(), "[Starter Kit]");
        QVERIFY(!kit); // submenus are titled plainly
        kit = itemTitled(actionMenu(), "Starter Kit");
        QVERIFY(kit && kit->menu());
        // The kit's shell actions, in name order (other runners may bring folders of their own).
        const QStringList shellActions{"Container Processes", "Describe Pod", "Namespace Warnings",
                                       "Restart Deployment", "Shell in Container"};
        QStringList shown = titles(kit->menu());
        // Keeps the order of the menu and drops only the titles not on the list, so the comparison
        // still covers the sorting.
        shown.removeIf([&shellActions](const QString& title) { return !shellActions.contains(title); });
        QCOMPARE(shown, shellActions);
        // Runs over the unfiltered menu, so each item in it has to carry an action and an icon,
        // whichever runner it belongs to.
        for (QAction* item : kit->menu()->actions()) {
            QVERIFY(customActionItem(item));
            QVERIFY(!item->icon().isNull()); // the default menu image
        }
        // The same load posted "Actions Loaded" in the main window's console.
        QTRY_VERIFY(consoleText().contains("Actions Loaded"));
    }

    void reloadActionsScansTheFolderAgain() {
        // These probes cover the kinds of scope that later tests need: plain scopes that take the
        // selection, name patterns that can do without one, and "replicaset", which is not a scope
        // the application knows ("replicasets" is) and so stays disabled. "Gone" exists only to be
        // removed below.
        writeProbe("Probe namespace", R"({"scope": "namespace"})");
        writeProbe("Probe deployment", R"({"scope": "deployment"})");
        writeProbe("Probe service", R"({"scope": "service", "use_name_matching_pattern": "api-*"})");
        writeProbe("Probe legacy", R"({"scope": "service", "use_name_matching_pattern": "legacy*"})");
        writeProbe("Probe replica sets", R"({"scope": "replicasets"})");
        writeProbe("Probe replicaset", R"({"scope": "replicaset"})");
        writeProbe("Probe pod", R"({"scope": "pod"})");
        writeProbe("Probe any pod", R"({"scope": "pod", "use_name_matching_pattern": "*"})");
        writeProbe("Probe container", R"({"scope": "container"})");
        writeProbe("Gone", R"({"scope": "namespace"})");
        // Reload Actions by its shortcut, in the window.
        QTest::keyClick(group_, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(itemTitled(actionMenu(), "Probes"));
        QMenu* probes = itemTitled(actionMenu(), "Probes")->menu();
        QVERIFY(probes);
        // The submenu is in name order, so "Gone" comes ahead of the titles that begin with
        // "Probe".
        QCOMPARE(titles(probes).first(), QStringLiteral("Gone"));
        // The window keeps its toolbar items in a map keyed by title, filled by the same reload.
        QVERIFY(page_->customToolbarItems.contains("Probe namespace"));

        // A folder removed leaves the menu at the next reload, not the window's toolbar items.
        const std::shared_ptr<CustomActionItem> gone = page_->customToolbarItems.value("Gone");
        QVERIFY(gone);
        QVERIFY(QDir(actionsFolderPath() + "/Probes/Gone").removeRecursively());
        chooseAction({"Reload Actions"});
        // The submenu itself may be missing for a moment while the menu is rebuilt, so its
        // presence is tested before its content, again at each poll.
        QTRY_VERIFY(itemTitled(actionMenu(), "Probes") &&
                    !itemTitled(itemTitled(actionMenu(), "Probes")->menu(), "Gone"));
        // Compares the shared pointers, not the titles: the entry is the very object from before
        // the reload, neither dropped nor built anew.
        QCOMPARE(page_->customToolbarItems.value("Gone"), gone);
    }

    void showInFinderOpensTheFolder() {
        const QString opened = outputs_.filePath("opened.txt");
        QFile::remove(opened);
        chooseAction({"Show in Finder"});
        QTRY_COMPARE(readAll(opened), QUrl::fromLocalFile(actionsFolderPath()).toString() + "\n");
        QCOMPARE(itemTitled(actionMenu(), "Show in Finder")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    }

    // What each scope hands its action, through the real tables on the fake cluster; each probe is
    // chosen from the Actions menu.
    void environments_data() {
        // "__first" in the selected and expected columns stands for the first row on show, known
        // only once the table has loaded; environments puts the real name in. The absent column
        // lists variables that must not be set at all.
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("sidebarTitle");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Variables>("expected");
        QTest::addColumn<QStringList>("absent");
        const QStringList all{"POD", "CONTAINER", "DEPLOYMENT", "SERVICE", "REPLICASETS"};
        // others({"DEPLOYMENT"}) leaves POD, CONTAINER, SERVICE and REPLICASETS: an action gets
        // the variable of its own scope and none of the rest.
        const auto others = [&all](const QStringList& present) {
            QStringList rest = all;
            for (const QString& name : present)
                rest.removeAll(name);
            return rest;
        };
        // A deployment is selected on purpose: an action of namespace scope must not be handed it.
        QTest::newRow("namespace") << "Probe namespace"
                                   << "Deployments"
                                   << "deployment" << QStringList{"web"} << Variables{} << all;
        // Clicked in the order web, api but displayed as api, web. Expecting "api" shows that the
        // display order decides, not the order of the clicks.
        QTest::newRow("deployment: the first selected in display order")
            << "Probe deployment"
            << "Deployments"
            << "deployment" << QStringList{"web", "api"} << Variables{{"DEPLOYMENT", "api"}}
            << others({"DEPLOYMENT"});
        // Both api-internal and api-public match "api-*"; with no row selected the first one shown
        // is taken.
        QTest::newRow("service pattern, no selection: the first shown match")
            << "Probe service"
            << "Services"
            << "service" << QStringList{} << Variables{{"SERVICE", "api-internal"}} << others({"SERVICE"});
        // The same pattern as in the row before, but the selected api-public is taken although
        // api-internal stands above it.
        QTest::newRow("service pattern: a matching selected row wins")
            << "Probe service"
            << "Services"
            << "service" << QStringList{"api-public"} << Variables{{"SERVICE", "api-public"}}
            << others({"SERVICE"});
        QTest::newRow("replicasets") << "Probe replica sets"
                                     << "Replica Sets"
                                     << "replicasets" << QStringList{"__first"}
                                     << Variables{{"REPLICASETS", "__first"}} << others({"REPLICASETS"});
        QTest::newRow("pod: the selected pod")
            << "Probe pod"
            << "Pods"
            << "pod" << QStringList{"debug"} << Variables{{"POD", "debug"}} << others({"POD"});
        // The star matches any name, so the action finds a pod without a selection, where the
        // plain pod scope needs one.
        QTest::newRow("pod with a single star, nothing selected: the first shown")
            << "Probe any pod"
            << "Pods"
            << "pod" << QStringList{} << Variables{{"POD", "__first"}} << others({"POD"});
    }
    void environments() {
        QFETCH(QString, probe);
        QFETCH(QString, sidebarTitle);
        QFETCH(QString, scope);
        QFETCH(QStringList, selected);
        QFETCH(Variables, expected);
        QFETCH(QStringList, absent);
        SharedContentViewController* table = showTable(sidebarTitle, scope);
        QVERIFY(table);
        // "__first": the first row the table shows.
        const QString first = table->arrangedNames().value(0);
        // QFETCH makes local copies, so replacing the placeholder here leaves the data row as it
        // was. showTable returns only tables with rows, so there is a first name to put in.
        for (QString& name : selected)
            if (name == "__first")
                name = first;
        for (QString& value : expected)
            if (value == "__first")
                value = first;
        // The table keeps its selection from one data row to the next, so the rows that expect
        // none have to clear it.
        if (selected.isEmpty())
            table->tableView()->clearSelection();
        else
            selectRows(table, selected);
        // Several data rows use the same probe; without this the output of the previous row would
        // satisfy the wait below at once.
        QFile::remove(probeOutput(probe));

        chooseAction({"Probes", probe});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probeOutput(probe)), 20000);
        const Variables variables = readVariables(probeOutput(probe));
        QCOMPARE(variables.value("KUBECONFIG"), cluster_.kubeconfig());
        QCOMPARE(variables.value("CONTEXT"), QStringLiteral("fake-one"));
        QCOMPARE(variables.value("NAMESPACE"), QStringLiteral("default"));
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QCOMPARE(variables.value(it.key()), it.value());
        // Asks for the name and not the value, since a variable set to an empty string would read
        // the same as a missing one.
        for (const QString& name : absent)
            QVERIFY2(!variables.contains(name), qPrintable(name));
        // The conditional keeps a missing last action from being dereferenced; it then compares as
        // an empty title and fails with a readable message.
        QCOMPARE(page_->lastAction ? page_->lastAction->title() : QString(), probe);
    }

    void containerActionTakesTheChosenContainer() {
        // The container scope takes its target from the toggles in the pod's row and not from the
        // row selection, so no row is selected here.
        auto* pods = qobject_cast<PodController*>(showTable("Pods", "pod"));
        QVERIFY(pods);
        pods->tableView()->clearSelection();
        openActionsMenu();
        QMenu* probes = itemTitled(actionMenu(), "Probes")->menu();
        QVERIFY(!itemTitled(probes, "Probe container")->isEnabled()); // nothing chosen
        // The menu was opened only to look at the item; left open it would cover the table and
        // catch the click on the toggle.
        closeMenus();

        const int row = rowOfPod(pods, "api-5c6d7e8f9-klmno");
        QVERIFY(row >= 0);
        clickToggle(pods, row, 1); // api, proxy: the second is proxy
        QCOMPARE(pods->containerButtons().chosenPairs().size(), 1);
        QFile::remove(probeOutput("Probe container"));
        chooseAction({"Probes", "Probe container"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probeOutput("Probe container")), 20000);
        const Variables variables = readVariables(probeOutput("Probe container"));
        QCOMPARE(variables.value("POD"), QStringLiteral("api-5c6d7e8f9-klmno"));
        QCOMPARE(variables.value("CONTAINER"), QStringLiteral("proxy"));
        QCOMPARE(variables.value("NAMESPACE"), QStringLiteral("default"));
        // The toggle stays on for the next run.
        QCOMPARE(pods->containerButtons().chosenPairs().size(), 1);
        // Switched off again because the "a pod selected" row of enabling expects the container
        // probe to be disabled.
        clickToggle(pods, row, 1);
    }

    // Which action items are enabled, as the menu shows them when it opens.
    void enabling_data() {
        // The filter column is typed into the table's filter field after the rows are selected; an
        // empty one types nothing.
        QTest::addColumn<QString>("sidebarTitle");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        // The two service probes are enabled with no service selected, as they find their target
        // by a name pattern.
        QTest::newRow("a deployment selected")
            << "Deployments"
            << "deployment" << QStringList{"web"} << ""
            << QStringList{"Probe namespace", "Probe deployment", "Probe service", "Probe legacy"}
            << QStringList{"Probe replicaset", "Probe pod", "Probe container"};
        QTest::newRow("nothing selected")
            << "Deployments"
            << "deployment" << QStringList{} << "" << QStringList{"Probe namespace", "Probe any pod"}
            << QStringList{"Probe deployment", "Probe pod", "Probe replicaset"};
        // Validation looks at every row of the table, shown or not.
        QTest::newRow("a pattern matching a row the filter hides")
            << "Services"
            << "service" << QStringList{} << "kubernetes" << QStringList{"Probe legacy", "Probe service"}
            << QStringList{};
        // Selecting a pod's row does not choose one of its containers, so the container probe
        // stays disabled.
        QTest::newRow("a pod selected")
            << "Pods"
            << "pod" << QStringList{"debug"} << "" << QStringList{"Probe pod", "Probe any pod"}
            << QStringList{"Probe container", "Probe replicaset"};
    }
    void enabling() {
        QFETCH(QString, sidebarTitle);
        QFETCH(QString, scope);
        QFETCH(QStringList, selected);
        QFETCH(QString, filter);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        SharedContentViewController* table = showTable(sidebarTitle, scope);
        QVERIFY(table);
        // A filter left behind could hide the rows to be selected, and selectRows finds only rows
        // on show.
        table->filterField()->clear();
        if (selected.isEmpty())
            table->tableView()->clearSelection();
        else
            selectRows(table, selected);
        if (!filter.isEmpty())
            QTest::keyClicks(table->filterField(), filter);
        openActionsMenu();
        QMenu* probes = itemTitled(actionMenu(), "Probes")->menu();
        // Clicks "Probes" just to open the submenu, so the items are read while on show and none
        // of them is run.
        QTest::mouseClick(actionMenu(), Qt::LeftButton, {},
                          actionMenu()->actionGeometry(itemTitled(actionMenu(), "Probes")).center());
        QTRY_VERIFY(probes->isVisible());
        for (const QString& title : enabled)
            QVERIFY2(itemTitled(probes, title)->isEnabled(), qPrintable(title));
        for (const QString& title : disabled)
            QVERIFY2(!itemTitled(probes, title)->isEnabled(), qPrintable(title));
        closeMenus();
        // The filter field keeps its text after the test, and the next test on this table would
        // start with hidden rows.
        table->filterField()->clear();
    }

    void patternMatchingOnlyHiddenRowsDoesNothing() {
        // The counterpart of the "a pattern matching a row the filter hides" row in enabling:
        // validation counts hidden rows, so the item can be chosen, but the run looks only at the
        // rows on show and finds no target.
        SharedContentViewController* table = showTable("Services", "service");
        QVERIFY(table);
        table->tableView()->clearSelection();
        QTest::keyClicks(table->filterField(), "kubernetes");
        QFile::remove(probeOutput("Probe legacy"));
        chooseAction({"Probes", "Probe legacy"});
        // Recorded as the last action all the same.
        QCOMPARE(page_->lastAction ? page_->lastAction->title() : QString(), QStringLiteral("Probe legacy"));
        QCOMPARE(page_->runLastActionMenuItem->text(), QStringLiteral("Run \"Probe legacy\""));
        // That nothing happened can be told only once all work is over. Without the wait the file
        // would be missing simply because the probe had not got that far.
        QVERIFY(drainActions());
        QVERIFY(!QFile::exists(probeOutput("Probe legacy")));
        table->filterField()->clear();
    }

    void runLastRunsTheLastActionAgain() {
        SharedContentViewController* table = showTable("Deployments", "deployment");
        QVERIFY(table);
        selectRows(table, {"web"});
        chooseAction({"Probes", "Probe deployment"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probeOutput("Probe deployment")), 20000);
        // Checked, unlike the removals elsewhere: the file of the first run has to be gone for its
        // return to prove a second run.
        QVERIFY(QFile::remove(probeOutput("Probe deployment")));
        QCOMPARE(page_->runLastActionMenuItem->text(), QStringLiteral("Run \"Probe deployment\""));
        QVERIFY(page_->runLastActionMenuItem->isEnabled());
        // By its shortcut, in the window.
        QTest::keyClick(group_, Qt::Key_Apostrophe, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probeOutput("Probe deployment")), 20000);
        // The row "web" is still selected, so the second run finds the same target as the first.
        QCOMPARE(readVariables(probeOutput("Probe deployment")).value("DEPLOYMENT"), QStringLiteral("web"));
        // A reload keeps the title of the window's last action.
        chooseAction({"Reload Actions"});
        // Looked up in the menu by title, since the reload may have replaced the item seen before.
        QTRY_COMPARE(itemTitled(actionMenu(), "Run \"Probe deployment\"") != nullptr, true);
    }

    void unknownScopeIsDisabledAndNeverRuns() {
        SharedContentViewController* table = showTable("Replica Sets", "replicasets");
        QVERIFY(table);
        // With a row selected, a missing selection cannot be the reason for the item being
        // disabled.
        selectRows(table, {table->arrangedNames().value(0)});
        const std::shared_ptr<CustomActionItem> unknown = page_->customToolbarItems.value("Probe replicaset");
        QVERIFY(unknown);
        // The action is loaded and sits among the window's items like the others; it is the
        // validation that turns it down.
        QVERIFY(!host()->validateUserInterfaceItem(UserInterfaceItem::customActionItem(
            UserInterfaceItem::Kind::MenuItem, "Probe replicaset", unknown)));
        QFile::remove(probeOutput("Probe replicaset"));
        // Called directly because a disabled item takes no click. This checks that the run itself
        // refuses the scope and does not rely on the menu's validation.
        host()->runCustomAction(unknown); // as the last action would be
        QVERIFY(drainActions());
        QVERIFY(!QFile::exists(probeOutput("Probe replicaset")));
    }
    // A window on kubectl's default kubeconfig hands its actions an empty KUBECONFIG, and an action
    // run while another window is the main one is recorded as that window's last action.
    void defaultKubeconfigAndTheMainWindowsLastAction() {
        MainWindowController* tab = page_->addTab(std::nullopt, std::nullopt);
        QVERIFY(tab->kubeConfigPath.isEmpty());
        // Called by hand so that the tab counts as the main one without depending on when the
        // platform activates it.
        tab->windowDidBecomeMain();
        QFile::remove(probeOutput("Probe namespace"));
        chooseAction({"Probes", "Probe namespace"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probeOutput("Probe namespace")), 20000);
        const Variables variables = readVariables(probeOutput("Probe namespace"));
        // Tells a variable that is set but empty from one that is not set; value() alone gives an
        // empty string for both.
        QVERIFY(variables.contains("KUBECONFIG"));
        QCOMPARE(variables.value("KUBECONFIG"), QString());
        QCOMPARE(tab->lastAction ? tab->lastAction->title() : QString(), QStringLiteral("Probe namespace"));

        // The dispatch of the other tab's host still records it on the main window (this tab).
        const std::shared_ptr<CustomActionItem> deployment =
            page_->customToolbarItems.value("Probe deployment");
        QVERIFY(deployment);
        // host() still belongs to page_, so the action is dispatched by one tab and recorded on
        // the other.
        host()->runCustomAction(deployment);
        QCOMPARE(tab->lastAction, deployment);
        QCOMPARE(tab->runLastActionMenuItem ? tab->runLastActionMenuItem->text() : QString(),
                 QStringLiteral("Run \"Probe deployment\""));
        // The run started above has to be over before the tab it was recorded on is closed.
        QVERIFY(drainActions());
        group_->closeTab(group_->tabs()->indexOf(tab));
        page_->windowDidBecomeMain();
    }

    // A window without a kubeconfig of its own lists through the KUBECONFIG the application started
    // with, and so do its actions: the Starter Kit's request reaches that cluster.
    void inheritedKubeconfigReachesTheActions() {
        qputenv("KUBECONFIG", cluster_.kubeconfig().toLocal8Bit());
        // Sets the variable to an empty string and does not unset it. Guards run in reverse order,
        // so the tab below is closed while KUBECONFIG still names the cluster.
        const auto restore = qScopeGuard([] { qputenv("KUBECONFIG", QByteArray()); });
        MainWindowController* tab = page_->addTab(std::nullopt, std::nullopt);
        // A guard and not plain code at the end, so a failed check also closes the tab and makes
        // page_ the main one again. The actions are drained first, because they still use the tab.
        const auto closeTab = qScopeGuard([this, tab] {
            closeMenus();
            drainActions();
            group_->closeTab(group_->tabs()->indexOf(tab));
            page_->windowDidBecomeMain();
        });
        QVERIFY(tab->kubeConfigPath.isEmpty());
        tab->windowDidBecomeMain();
        QTRY_COMPARE_WITH_TIMEOUT(tab->kubeSplitViewController()->currentNamespace, QStringLiteral("default"),
                                  20000);
        // Counts the listings of warning events that reached the cluster. The log has one JSON
        // object per line; a line that does not parse, such as the empty last one, gives an empty
        // object and matches nothing.
        const auto warningListings = [this] {
            QFile log(cluster_.requestLogPath());
            qsizetype found = 0;
            if (log.open(QIODevice::ReadOnly))
                for (const QByteArray& line : log.readAll().split('\n')) {
                    const QJsonObject request = QJsonDocument::fromJson(line).object();
                    if (request.value("path").toString() == "/api/v1/namespaces/default/events" &&
                        request.value("query").toString().contains("Warning"))
                        ++found;
                }
            return found;
        };
        // Reads the tab's own console; consoleText would look at the one of page_, where this
        // action's output does not go.
        const auto tabConsole = [tab] {
            QStringList responses;
            for (const ConsoleEntry& entry : tab->windowConsoleController()->console()->entries())
                responses << entry.command + "\n" + entry.response;
            return responses.join('\n');
        };
        // Other tests can have made the same request, so only an increase over this count shows
        // that the action got through.
        const qsizetype before = warningListings();
        chooseAction({"Starter Kit", "Namespace Warnings"});
        // Slow only on a machine under heavy load: the tab's fourteen listings start at the same time.
        QTRY_VERIFY2_WITH_TIMEOUT(warningListings() > before, qPrintable(tabConsole()), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(tabConsole().contains("FailedScheduling"), 30000);
    }

    // How a program ends shows in its entry, chosen from the menu: a failure without a word on
    // standard error is told by its status or signal; standard error, when there is any, says it all.
    void exitStatusInTheEntry_data() {
        // The behaviour is shell text that main.sh runs, the response is its standard output, and
        // an empty error stands for no error at all.
        QTest::addColumn<QByteArray>("behaviour");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("error");
        QTest::newRow("status 1, silently") << QByteArray("exit 1") << ""
                                            << "main.sh exited with status 1.";
        // What was written before the failure stays in the response, and the status goes to the
        // error.
        QTest::newRow("status 3 after some output") << QByteArray("echo partial; exit 3") << "partial\n"
                                                    << "main.sh exited with status 3.";
        QTest::newRow("killed") << QByteArray("kill -9 $$") << ""
                                << "main.sh was ended by signal 9.";
        QTest::newRow("status 1 with a reason") << QByteArray("echo 'no such pod' >&2; exit 1") << ""
                                                << "no such pod\n";
        QTest::newRow("success") << QByteArray("echo fine") << "fine\n"
                                 << "";
    }
    void exitStatusInTheEntry() {
        QFETCH(QByteArray, behaviour);
        QFETCH(QString, response);
        QFETCH(QString, error);
        const QString folder = actionsFolderPath() + "/Probes/Ends";
        // The action is made and loaded for the first data row only. Later rows just rewrite the
        // behaviour file, which the program reads at each run, so they need no further reload.
        if (!page_->customToolbarItems.contains("Ends")) {
            QVERIFY(QDir().mkpath(folder));
            QFile main(folder + "/main.sh");
            QVERIFY(main.open(QIODevice::WriteOnly));
            main.write("#!/bin/sh\n. \"${0%/*}/behaviour\"\n");
            main.close();
            QVERIFY(main.setPermissions(main.permissions() | QFileDevice::ExeOwner));
            QFile config(folder + "/config.json");
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(R"({"scope": "namespace"})");
            config.close();
            // Makes sure the reload fills the items of page_, which the wait below looks at.
            page_->windowDidBecomeMain();
            chooseAction({"Reload Actions"});
            QTRY_VERIFY(page_->customToolbarItems.contains("Ends"));
        }
        QFile file(folder + "/behaviour");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(behaviour + "\n");
        // Closed by hand so that the text is on disk before the program starts; the destructor
        // would run only at the end of the test.
        file.close();

        // Has to exist before the action is chosen, as a spy records only what is emitted after it
        // was made.
        QSignalSpy ready(page_->windowConsoleController()->console(), &ConsoleModel::entryReady);
        chooseAction({"Probes", "Ends"});
        // Its entry, whatever else the console shows meanwhile ("Actions Loaded").
        const auto run = [&ready]() -> qsizetype {
            // Gives the index of the signal whose command ends in this action's program, or -1
            // until it comes, so the wait below can call it repeatedly.
            for (qsizetype i = 0; i < ready.size(); ++i)
                if (ready.at(i).at(0).value<ConsoleEntry>().command.endsWith("/Ends/main.sh"))
                    return i;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(run() >= 0, 20000);
        const ConsoleEntry entry = ready.at(run()).at(0).value<ConsoleEntry>();
        // The signal carries the error as its second argument, an optional that is empty when the
        // program succeeded.
        const auto shownError = ready.at(run()).at(1).value<std::optional<ConsoleError>>();
        QCOMPARE(entry.response, response);
        QCOMPARE(shownError ? shownError->description : QString(), error);
    }

    void actionImages() {
        QTemporaryDir folder;
        // Larger than both default sizes and not square, so the checks can tell an image scaled to
        // 16 by 16 for the menu from one kept at 64 by 48 for the toolbar.
        QImage large(64, 48, QImage::Format_ARGB32);
        large.fill(Qt::red);
        QVERIFY(large.save(folder.filePath("menu.png")));
        QVERIFY(large.save(folder.filePath("icon.png")));
        QFile garbage(folder.filePath("broken.png"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // The file exists but cannot be decoded, which is a different case from the std::nullopt
        // paths further down.
        garbage.write("not an image");
        garbage.close();
        const auto withImages =
            CustomActionItem::create("A", folder.filePath("icon.png"), folder.filePath("menu.png"),
                                     folder.filePath("main.sh"), std::nullopt);
        QCOMPARE(menuImage(*withImages).availableSizes(), QList<QSize>{QSize(16, 16)});
        QCOMPARE(toolbarImage(*withImages).availableSizes(), QList<QSize>{QSize(64, 48)});
        // Unreadable or missing images: the defaults.
        const auto broken =
            CustomActionItem::create("B", folder.filePath("broken.png"), folder.filePath("broken.png"),
                                     folder.filePath("main.sh"), std::nullopt);
        const QImage defaultMenu = namedImage("NSSmartBadgeTemplate").pixmap(16, 16).toImage();
        // Two null images compare equal, so without this check the comparisons below would pass
        // with no default image at all.
        QVERIFY(!defaultMenu.isNull());
        QCOMPARE(menuImage(*broken).pixmap(16, 16).toImage(), defaultMenu);
        QCOMPARE(toolbarImage(*broken).pixmap(32, 32).toImage(),
                 namedImage("NSAdvanced").pixmap(32, 32).toImage());
        const auto none = CustomActionItem::create("C", std::nullopt, std::nullopt,
                                                   folder.filePath("main.sh"), std::nullopt);
        QCOMPARE(menuImage(*none).pixmap(16, 16).toImage(), defaultMenu);
    }

    // The Starter Kit's actions, chosen from the menu, run against the fake cluster.
    void starterKitNamespaceWarnings() {
        chooseAction({"Starter Kit", "Namespace Warnings"});
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains("FailedScheduling"), 30000);
        // Taken once, after the first event has shown up; the remaining checks all look at the
        // same text.
        const QString text = consoleText();
        QVERIFY(text.contains("Unhealthy"));
        QVERIFY(text.contains("BackOff"));
        QVERIFY(!text.contains("ScalingReplicaSet"));    // a normal event
        QVERIFY(!text.contains("BackoffLimitExceeded")); // a warning of another namespace
    }

    void starterKitDescribePod() {
        SharedContentViewController* pods = showTable("Pods", "pod");
        QVERIFY(pods);
        selectRows(pods, {"debug"});
        chooseAction({"Starter Kit", "Describe Pod"});
        // kubectl pads the values of its description into a column, hence any amount of white
        // space after "Name:". The line end keeps a longer name that starts with "debug" from
        // matching.
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains(QRegularExpression("Name:\\s+debug\\n")), 30000);
        QVERIFY(consoleText().contains("busybox:1.36"));
    }

    void starterKitContainerProcesses() {
        auto* pods = qobject_cast<PodController*>(showTable("Pods", "pod"));
        QVERIFY(pods);
        const int row = rowOfPod(pods, "api-5c6d7e8f9-klmno");
        QVERIFY(row >= 0);
        // The second container of this pod is proxy, as in containerActionTakesTheChosenContainer;
        // the process found below is the one running there.
        clickToggle(pods, row, 1);
        chooseAction({"Starter Kit", "Container Processes"});
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains("/bin/proxy"), 30000);
        // Switches the toggle off again, so that the next container action has only its own
        // container chosen.
        clickToggle(pods, row, 1);
    }

    void starterKitRestartDeploymentAsksFirst() {
        SharedContentViewController* deployments = showTable("Deployments", "deployment");
        QVERIFY(deployments);
        selectRows(deployments, {"api"});
        // `kubectl rollout restart` works by writing this annotation into the pod template. Each
        // missing level yields an empty object, so a deployment that was never restarted gives an
        // empty string, and so does one that is not found.
        const auto restartedAt = [this] {
            const std::optional<QJsonObject> api = cluster_.object("Deployment", "api");
            return api ? api->value("spec")
                             .toObject()
                             .value("template")
                             .toObject()
                             .value("metadata")
                             .toObject()
                             .value("annotations")
                             .toObject()
                             .value("kubectl.kubernetes.io/restartedAt")
                             .toString()
                       : QString();
        };
        QVERIFY(restartedAt().isEmpty());
        // Cancel has to come first: once OK has set the annotation, its absence can no longer show
        // that Cancel did nothing.
        for (const QString answer : {"Cancel", "OK"}) {
            chooseAction({"Starter Kit", "Restart Deployment"});
            QMessageBox* box = nullptr;
            QTRY_VERIFY((box = group_->findChild<QMessageBox*>()) && box->isVisible());
            QCOMPARE(box->text(), QStringLiteral("Confirm Action"));
            QVERIFY(box->informativeText().contains("kubectl rollout restart"));
            QAbstractButton* button = buttonTitled(box, answer);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            // Waits until the box is destroyed and not merely hidden, as findChild in the second
            // pass could otherwise pick up the old one.
            QTRY_VERIFY(!group_->findChild<QMessageBox*>());
            if (answer == "Cancel") {
                // The annotation is missing anyway until a command has run, so the check means
                // something only after all work has ended.
                QVERIFY(drainActions());
                QVERIFY(restartedAt().isEmpty());
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!restartedAt().isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains("deployment.apps/api restarted"), 30000);
    }

    // The terminal action: a stand-in terminal runs what it is handed, and the shell's kubectl
    // reaches the chosen container of the fake cluster.
    void starterKitShellInContainer() {
        const QString terminal = outputs_.filePath("terminal");
        QFile script(terminal);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Called as: terminal -e bash -c COMMAND.
        script.write(QStringLiteral("#!/bin/sh\nshift\nexec \"$@\" > '%1.out' 2>&1 < /dev/null\n")
                         .arg(terminal)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        // Starts from the full environment and adds TERMINAL, so that PATH and the rest remain for
        // the shell.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TERMINAL", terminal);
        setTerminalEnvironment(environment);
        const auto restore = qScopeGuard([] { setTerminalEnvironment(std::nullopt); });

        auto* pods = qobject_cast<PodController*>(showTable("Pods", "pod"));
        QVERIFY(pods);
        const int row = rowOfPod(pods, "debug");
        QVERIFY(row >= 0);
        // The first container of this pod is the one named shell, which the request is checked for
        // below.
        clickToggle(pods, row, 0);
        // Collects the exec requests in the order of the log as "path?query", so that the last one
        // is the newest.
        const auto execs = [this] {
            QFile log(cluster_.requestLogPath());
            QStringList found;
            if (log.open(QIODevice::ReadOnly))
                for (const QByteArray& line : log.readAll().split('\n')) {
                    const QJsonObject request = QJsonDocument::fromJson(line).object();
                    if (request.value("path").toString().endsWith("/exec"))
                        found.append(request.value("path").toString() + "?" +
                                     request.value("query").toString());
                }
            return found;
        };
        // Other tests can leave exec requests in the log as well, so the wait is for one more than
        // there are now. If none comes, the failure shows what the terminal printed.
        const qsizetype before = execs().size();
        chooseAction({"Starter Kit", "Shell in Container"});
        QTRY_VERIFY2_WITH_TIMEOUT(execs().size() > before, qPrintable(readAll(terminal + ".out")), 30000);
        const QString request = execs().last();
        QVERIFY2(request.startsWith("/api/v1/namespaces/default/pods/debug/exec?"), qPrintable(request));
        QVERIFY2(request.contains("container=shell"), qPrintable(request));
        QVERIFY2(request.contains("command=sh"), qPrintable(request));
        clickToggle(pods, row, 0);
    }

    void customizeToolbarAddsActionItems() {
        // Nothing chosen yet: the built-in items only, however many actions there are.
        const QStringList builtIn{"viewLogsToolbarItem", "copyFileToolbarItem"};
        // Holds only while no toolbar has been stored, so no test before this one may customize
        // it.
        QCOMPARE(page_->toolbarItemIdentifiers(), builtIn);
        QVERIFY(page_->customToolbarItems.size() > 5);

        customizeToolbar([&](CustomizeToolbarDialog* dialog) {
            QCOMPARE(labels(dialog->toolbarList()), (QStringList{"View Logs", "Copy to Container"}));
            QVERIFY(labels(dialog->availableList()).contains("Namespace Warnings"));
            clickItem(dialog->availableList(), "Probe namespace");
            clickButton(dialog, "Add");
            clickItem(dialog->availableList(), "Probe deployment");
            clickButton(dialog, "Add");
            // An added item becomes the current one, which is what lets Move Up act on it without
            // another click.
            QCOMPARE(dialog->toolbarList()->currentItem()->text(), QStringLiteral("Probe deployment"));
            clickButton(dialog, "Move Up");
            clickItem(dialog->toolbarList(), "View Logs");
            clickButton(dialog, "Remove");
            QVERIFY(labels(dialog->availableList()).contains("View Logs"));
            // The list went from View Logs, Copy to Container to the same with namespace and then
            // deployment added; Move Up swapped the last two, and Remove took out View Logs.
            QCOMPARE(labels(dialog->toolbarList()),
                     (QStringList{"Copy to Container", "Probe deployment", "Probe namespace"}));
            clickButton(dialog, "OK");
        });
        const QStringList chosen{"copyFileToolbarItem", "Probe deployment", "Probe namespace"};
        QCOMPARE(page_->toolbarItemIdentifiers(), chosen);
        // OK changes the window and stores the identifiers in the settings; built-in items are
        // stored under their identifiers and actions under their titles.
        QCOMPARE(SettingsFixture::read(ToolbarConfiguration::settingsKey).toStringList(), chosen);
        QToolButton* namespaceButton = toolbarButton(page_, "Probe namespace");
        QVERIFY(namespaceButton);
        QTRY_VERIFY(namespaceButton->isVisible()); // once the toolbar has laid out its items
        QCOMPARE(namespaceButton->text(), QStringLiteral("Probe namespace"));
        QVERIFY(!namespaceButton->icon().isNull()); // the default toolbar image

        // The button runs its action on this window.
        QFile::remove(probeOutput("Probe namespace"));
        QTest::mouseClick(namespaceButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probeOutput("Probe namespace")), 20000);
        QCOMPARE(readVariables(probeOutput("Probe namespace")).value("NAMESPACE"), QStringLiteral("default"));

        // An action's button is enabled as its table answers.
        SharedContentViewController* deployments = showTable("Deployments", "deployment");
        QVERIFY(deployments);
        QToolButton* deploymentButton = toolbarButton(page_, "Probe deployment");
        QVERIFY(deploymentButton);
        deployments->tableView()->clearSelection();
        // Polled, because the button follows the selection with some delay and not within the same
        // call.
        QTRY_VERIFY(!deploymentButton->isEnabled());
        selectRows(deployments, {"web"});
        QTRY_VERIFY(deploymentButton->isEnabled());

        // Remembered: a new window shows the same items.
        MainWindowGroup* other = delegate_->newDocument();
        QCOMPARE(other->currentController()->toolbarItemIdentifiers(), chosen);
        // The other window may have taken over as the main one, so it is closed and page_ made
        // main again before the dialog is opened from its menu.
        other->close();
        page_->windowDidBecomeMain();

        // Cancel changes nothing.
        customizeToolbar([&](CustomizeToolbarDialog* dialog) {
            clickItem(dialog->toolbarList(), "Probe namespace");
            clickButton(dialog, "Remove");
            clickButton(dialog, "Cancel");
        });
        QCOMPARE(page_->toolbarItemIdentifiers(), chosen);
        // Read from the settings too, since a cancelled change that was stored would otherwise
        // show only in the next window.
        QCOMPARE(SettingsFixture::read(ToolbarConfiguration::settingsKey).toStringList(), chosen);

        // Everything removed: an empty choice is remembered as such.
        customizeToolbar([&](CustomizeToolbarDialog* dialog) {
            for (const QString label : {"Copy to Container", "Probe deployment", "Probe namespace"}) {
                clickItem(dialog->toolbarList(), label);
                clickButton(dialog, "Remove");
            }
            QCOMPARE(dialog->toolbarList()->count(), 0);
            clickButton(dialog, "OK");
        });
        QCOMPARE(page_->toolbarItemIdentifiers(), QStringList());
        // An optional holding an empty list differs from one without a value. The latter means
        // that nothing was ever chosen and gives the built-in items, so mixing them up would bring
        // back the items the user removed.
        QCOMPARE(ToolbarConfiguration::chosenIdentifiers(), std::optional<QStringList>(QStringList()));
    }

    // A folder named with "&" (in an action and in a submenu) keeps it in the menu, the run-last item
    // and its toolbar button.
    void titlesWithAmpersandsShowAsTheyAre() {
        // In a Qt menu or button text a single "&" marks a mnemonic and is not shown. The checks
        // here go through titles or shownText, which give the text as it appears on screen.
        const QString folder = actionsFolderPath() + "/Probes/Tools & More";
        QVERIFY(QDir().mkpath(folder + "/Inner")); // a submenu, even without actions
        writeProbe("Run & Go", R"({"scope": "namespace"})");
        page_->windowDidBecomeMain();
        chooseAction({"Reload Actions"});
        QTRY_VERIFY(page_->customToolbarItems.contains("Run & Go"));
        openActionsMenu();
        QMenu* probes = itemTitled(actionMenu(), "Probes")->menu();
        QVERIFY2(titles(probes).contains("Run & Go"), qPrintable(titles(probes).join(", ")));
        QVERIFY2(titles(probes).contains("[Tools & More]"), qPrintable(titles(probes).join(", ")));
        closeMenus();

        QFile::remove(probeOutput("Run & Go"));
        chooseAction({"Probes", "Run & Go"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probeOutput("Run & Go")), 20000);
        QCOMPARE(shownText(page_->runLastActionMenuItem->text()), QStringLiteral("Run \"Run & Go\""));

        customizeToolbar([&](CustomizeToolbarDialog* dialog) {
            clickItem(dialog->availableList(), "Run & Go");
            clickButton(dialog, "Add");
            clickButton(dialog, "OK");
        });
        QToolButton* button = toolbarButton(page_, "Run & Go");
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(shownText(button->text()), QStringLiteral("Run & Go"));
        // Leaves the toolbar empty, as it was before this test.
        customizeToolbar([&](CustomizeToolbarDialog* dialog) {
            clickItem(dialog->toolbarList(), "Run & Go");
            clickButton(dialog, "Remove");
            clickButton(dialog, "OK");
        });
        // Takes both folders off the disk; the menu goes on listing them until the next reload.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir(actionsFolderPath() + "/Probes/Run & Go").removeRecursively());
    }

    // Reload Actions lets the previous load go: its menu items and actions (with their
    // configurations) are freed, and the memory they held is given back, so that a reload of an
    // action with a large configuration holds what the load before it held.
    void reloadFreesThePreviousLoad() {
        const QString folder = actionsFolderPath() + "/Large";
        QVERIFY(QDir().mkpath(folder));
        // Not made executable, as this action is loaded but never run.
        QFile main(folder + "/main.sh");
        QVERIFY(main.open(QIODevice::WriteOnly));
        main.write("#!/bin/sh\n");
        main.close();
        QFile config(folder + "/config.json");
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Written piece by piece into a JSON array of the names "V0000000" to "V0999999". Each
        // takes 11 bytes with quotes and comma, the first one 10, so the list comes to about 11
        // MB.
        config.write(R"({"scope": "namespace", "environment_variables": [)");
        constexpr int kNames = 1000000;
        for (int i = 0; i < kNames; ++i)
            config.write((i ? QStringLiteral(",\"V%1\"") : QStringLiteral("\"V%1\""))
                             .arg(i, 7, 10, QLatin1Char('0'))
                             .toLatin1());
        config.write("]}");
        config.close();
        // Runs after a failed check too, and loads the actions again so that the large
        // configuration does not stay in memory.
        const auto cleanUp = qScopeGuard([this, folder] {
            QDir(folder).removeRecursively();
            page_->loadActionsLocal();
        });
        page_->windowDidBecomeMain();
        chooseAction({"Reload Actions"});
        QTRY_VERIFY2(itemTitled(actionMenu(), "Large"), qPrintable(titles(actionMenu()).join(',')));
        // Measured after one load is in place, so the figure already contains one configuration
        // and growth counts only what later loads add.
        const qint64 afterLoad = residentBytes();
        QVERIFY(afterLoad > 0);
        for (int reload = 0; reload < 3; ++reload) {
            // A QPointer turns null when the item is deleted and does not keep it alive, so it can
            // be used to watch the deletion.
            const QPointer<QAction> item = itemTitled(actionMenu(), "Large");
            QVERIFY(item);
            // Weak for the same reason: a shared pointer held here would itself keep the action
            // from being freed. The one lock() below lasts for its own statement only.
            const std::weak_ptr<CustomActionItem> action = customActionItem(item);
            QCOMPARE(action.lock()->config().environment_variables->size(), kNames);
            chooseAction({"Reload Actions"});
            // The title is the same before and after, so a new load is recognised by a different
            // item behind it.
            QTRY_VERIFY(itemTitled(actionMenu(), "Large") && itemTitled(actionMenu(), "Large") != item);
            // Polled, as a QObject may be deleted later from the event loop.
            QTRY_VERIFY(!item);
            // Fails if anything still shares the action, the window's customToolbarItems included,
            // so that entry has to be replaced by the reload as well.
            QVERIFY(action.expired());
        }
        // May come out negative when memory is given back. Three loads that were never freed would
        // add about 210 MB, well above the limit below.
        const qint64 grown = residentBytes() - afterLoad;
        qInfo("after the first load: %lld MB, three reloads later: %+lld MB", afterLoad >> 20, grown >> 20);
        // Far below what one load of the configuration takes (about 70 MB).
        QVERIFY2(grown < 16 * 1024 * 1024, qPrintable(QString::number(grown >> 20) + " MB more"));
    }
};

// Provides main() with a QApplication. The class with Q_OBJECT is defined in a .cpp, so its moc
// code has to be included after it.
QTEST_MAIN(TestActions)
#include "tst_actions.moc"
