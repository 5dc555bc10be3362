// Not a test: the application as its own main builds it (the delegate, a window, the quit
// signals, the same end after the event loop), steered by a test through its arguments and
// standard input, with real key events on the real widgets.
//
//   quitharness type COMMAND   types COMMAND into the console's field and presses Return
//   quitharness edit NAME      chooses "Sublime Text" as the editor, selects the pod NAME in the
//                              pod table and presses Ctrl+E (its launcher is found on PATH)
//   quitharness action TITLE   chooses the top-level action TITLE of the Actions menu
//
// It prints "ready" once it has done so. A line "quit" on standard input chooses File > Quit
// Marrowvane (as a click on the menu item does: its key differs between desktops, and the
// offscreen platform gives it none); SIGTERM quits as it does in the application.

#include "app/appdelegate.h"
#include "core/process/shell.h"
#include "core/settings/preferences.h"
#include "platform/terminationsignals.h"
#include "support/testpaths.h"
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

bool act(AppDelegate& delegate, MainWindowGroup* group, const QStringList& arguments) {
    MainWindowController* page = group->currentController();
    if (arguments.size() != 3 || !page)
        return fail("usage: quitharness type COMMAND | edit NAME | action TITLE");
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
        // As a click on the item does.
        chosen->trigger();
        return true;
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
    return status;
}
