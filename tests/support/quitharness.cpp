// Not a test: the application as its own main builds it (the delegate, a window, the quit
// signals, the same end after the event loop), steered by a test through its arguments and
// standard input, with real key events on the real widgets.
//
//   quitharness type COMMAND   types COMMAND into the console's field and presses Return
//   quitharness edit NAME      chooses "Sublime Text" as the editor, selects the pod NAME in the
//                              pod table and presses Ctrl+E (its launcher is found on PATH)
//   quitharness reload COUNT   chooses Reload Actions from the Actions menu COUNT times; after the
//                              window's own load and after each reload it prints "loaded: " and
//                              the bytes the process holds (its resident set)
//   quitharness actions TITLE...
//                              starts the embedded Python as the application does, then chooses
//                              each top-level action TITLE from the Actions menu with clicks, in
//                              order; from then on it prints "running: " and the console's running
//                              text whenever that changes, and "entry: " and the command of every
//                              console entry
//   quitharness action TITLE   chooses the top-level action TITLE of the Actions menu
//
// It prints "ready" once it has done so. A line "quit" on standard input chooses File > Quit
// Marrowvane (as a click on the menu item does: its key differs between desktops, and the
// offscreen platform gives it none); SIGTERM quits as it does in the application.

#include "app/appdelegate.h"
#include "core/actions/actionsfolder.h"
#include "core/console/consolemodel.h"
#include "core/process/shell.h"
#include "core/settings/preferences.h"
#include "platform/terminationsignals.h"
#include "support/residentmemory.h"
#include "support/testpaths.h"
#include "support/windowitems.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {
int rowNamed(QTableView* view, const QString& name) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString() == name)
                return row;
    return -1;
}

bool fail(const char* why) {
    std::fprintf(stderr, "quitharness: %s\n", why);
    return false;
}

// Opens the Actions menu with a click on its title and clicks the item, pointed at first.
bool chooseAction(MainWindowGroup* group, const QString& title) {
    QMenu* menu = AppDelegate::shared()->actionMenuItem();
    QMenuBar* bar = group->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000))
        return fail("the Actions menu did not open");
    QAction* item = itemTitled(menu, title);
    if (!item || !item->isEnabled())
        return fail("no such action is enabled");
    pointAt(menu, item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 10000) || fail("the menu stayed open");
}

void printLine(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool act(AppDelegate& delegate, MainWindowGroup* group, const QStringList& arguments) {
    MainWindowController* page = group->currentController();
    if (arguments.size() < 3 || !page)
        return fail(
            "usage: quitharness type COMMAND | edit NAME | action TITLE | actions TITLE... | reload COUNT");
    if (arguments.at(1) == QLatin1String("actions")) {
        ConsoleModel* console = page->windowConsoleController()->console();
        QObject::connect(console, &ConsoleModel::scriptRunningTextChanged, console,
                         [](const QString& text) { printLine(QStringLiteral("running: ") + text); });
        QObject::connect(console, &ConsoleModel::entryReady, console, [](const ConsoleEntry& entry) {
            printLine(QStringLiteral("entry: ") + entry.command);
        });
        // The namespace-scoped actions are enabled once the window has its namespace.
        if (!QTest::qWaitFor([page] { return !page->kubeSplitViewController()->currentNamespace.isEmpty(); },
                             60000))
            return fail("the window got no namespace");
        for (const QString& title : arguments.mid(2))
            if (!chooseAction(group, title))
                return false;
        return true;
    }
    if (arguments.at(1) == QLatin1String("reload")) {
        ConsoleModel* console = page->windowConsoleController()->console();
        int loads = 0;
        QObject::connect(console, &ConsoleModel::entryReady, console, [&loads](const ConsoleEntry& entry) {
            if (entry.command == QLatin1String("Actions Loaded"))
                ++loads;
        });
        const auto loaded = [&loads](int count) {
            if (!QTest::qWaitFor([&loads, count] { return loads >= count; }, 60000))
                return fail("the actions were not loaded");
            printLine(QStringLiteral("loaded: %1").arg(residentBytes()));
            return true;
        };
        if (!loaded(0))
            return false;
        for (int reload = 1; reload <= arguments.at(2).toInt(); ++reload)
            if (!chooseAction(group, QStringLiteral("Reload Actions")) || !loaded(reload))
                return false;
        return true;
    }
    if (arguments.size() != 3)
        return fail(
            "usage: quitharness type COMMAND | edit NAME | action TITLE | actions TITLE... | reload COUNT");
    if (arguments.at(1) == QLatin1String("type")) {
        QLineEdit* field = page->windowConsoleController()->commandEntryTextField();
        field->setFocus();
        QTest::keyClicks(field, arguments.at(2));
        QTest::keyClick(field, Qt::Key_Return);
        return true;
    }
    if (arguments.at(1) == QLatin1String("edit")) {
        SharedContentViewController* table =
            page->kubeSplitViewController()->primaryContentController()->selectedTable();
        if (!table)
            return fail("no table is shown");
        QTableView* view = table->tableView();
        if (!QTest::qWaitFor([&] { return rowNamed(view, arguments.at(2)) >= 0; }, 60000))
            return fail("the pod was never listed");
        view->setFocus();
        view->selectRow(rowNamed(view, arguments.at(2)));
        QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
        return true;
    }
    if (arguments.at(1) == QLatin1String("action")) {
        QMenu* menu = delegate.actionMenuItem();
        QAction* chosen = nullptr;
        const auto find = [&] {
            for (QAction* item : menu->actions())
                if (item->text() == arguments.at(2) && item->isEnabled())
                    chosen = item;
            return chosen != nullptr;
        };
        if (!menu || !QTest::qWaitFor(find, 60000))
            return fail("the action is not in the Actions menu");
        return chooseAction(group, arguments.at(2));
    }
    return fail("unknown act");
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowvane"));
    QApplication::setOrganizationName(QStringLiteral("Marrowvane"));
    quitOnTerminationSignals();
    setKubectlExecutablePath(TestPaths::kubectl());
    setActionSupervisorPath(TestPaths::actionSupervisor());
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == QLatin1String("edit"))
        Preferences::setPreferredEditor(QStringLiteral("Sublime Text"));

    AppDelegate delegate;
    if (delegate.createCacheDirectory())
        return 2;
    if (arguments.value(1) == QLatin1String("actions")) {
        ActionsFolder::setResourcesDirectory(TestPaths::appDir() + QStringLiteral("/share/marrowvane"));
        if (const auto error = delegate.setUpPython(TestPaths::appDir())) {
            fail(qPrintable(*error));
            return 2;
        }
    }
    MainWindowGroup* group = delegate.newDocument();
    if (!QTest::qWaitForWindowActive(group) || !act(delegate, group, arguments))
        return 2;
    std::puts("ready");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [group, &input] {
        char line[64] = {};
        const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (read <= 0) {
            input.setEnabled(false);
            return;
        }
        if (QByteArray(line).trimmed() != "quit")
            return;
        for (QAction* action : group->menuBar()->findChildren<QAction*>())
            if (action->text() == QLatin1String("Quit Marrowvane"))
                return action->trigger();
        fail("there is no Quit menu item");
    });

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    AppDelegate::endUnlessPythonIsIdle(status);
    return status;
}
