// The Actions menu and the toolbar with action buttons, as a person sees them, in PNG files: run
// under Xvfb, `xvfb-run -s "-screen 0 1280x800x24" actionsscreenshots FOLDER`. It starts the fake
// cluster, opens a main window on it with a fresh actions folder (so the Starter Kit is copied),
// opens Actions > Starter Kit with the mouse and grabs the screen (actions-menu.png), then adds two
// actions to the toolbar through Customize Toolbar and grabs the window (toolbar.png).
#include "app/appdelegate.h"
#include "core/actions/actionsfolder.h"
#include "core/process/shell.h"
#include "support/clusterwindow.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "support/windowitems.h"
#include "ui/actions/customizetoolbardialog.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/primarycontentcontroller.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {
// The pointer first swings between 2 pixels left and 2 pixels right of the target, so each of the
// six moves is a real change of position and the widget sees motion before the click.
bool pointAndClick(QWidget* widget, const QPoint& position) {
    for (int step = 0; step < 6; ++step)
        QTest::mouseMove(widget, position + QPoint(step % 2 ? 2 : -2, 0));
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    return true;
}

// Returns the exit status, so main can report and leave in one statement.
int fail(const char* what) {
    std::fprintf(stderr, "actionsscreenshots: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    // Nothing of the user's is read or changed: settings and the actions folder live in `home`.
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("KUBECONFIG", "");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Marrowvane");
    QApplication::setOrganizationName("Marrowvane");
    if (argc < 2)
        return fail("usage: actionsscreenshots FOLDER");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    setKubectlExecutablePath(TestPaths::kubectl());

    setActionSupervisorPath(TestPaths::actionSupervisor());
    ActionsFolder::setResourcesDirectory(TestPaths::appDir() + "/share/marrowvane");
    FakeCluster cluster;
    if (!cluster.start())
        return fail("the fake cluster did not start");
    AppDelegate delegate;
    if (delegate.createCacheDirectory())
        return fail("no cache folder");
    MainWindowGroup* group = nullptr;
    MainWindowController* page = openClusterWindow(delegate, cluster.kubeconfig(), &group);
    group->resize(1180, 640);
    group->move(0, 0);
    SharedContentViewController* pods =
        page->kubeSplitViewController()->primaryContentController()->contentController("pod");
    if (!QTest::qWaitFor([pods] { return pods->controller().tableItems().size() > 3; }, 30000))
        return fail("the pods were not listed");
    QTest::mouseClick(pods->tableView()->viewport(), Qt::LeftButton, {},
                      pods->tableView()->visualRect(pods->tableView()->model()->index(1, 0)).center());

    // Actions > Starter Kit, opened with the mouse.
    QMenu* actions = delegate.actionMenuItem();
    QMenuBar* bar = group->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(actions->menuAction()).center());
    if (!QTest::qWaitFor([actions] { return actions->isVisible(); }, 5000))
        return fail("the Actions menu did not open");
    QAction* kit = itemTitled(actions, "Starter Kit");
    if (!kit)
        return fail("no Starter Kit in the menu");
    pointAndClick(actions, actions->actionGeometry(kit).center());
    if (!QTest::qWaitFor([kit] { return kit->menu()->isVisible(); }, 5000))
        return fail("the Starter Kit submenu did not open");
    QMenu* submenu = kit->menu();
    QAction* describe = itemTitled(submenu, "Describe Pod");
    QTest::mouseMove(submenu, submenu->actionGeometry(describe).center());
    (void)QTest::qWaitFor([submenu, describe] { return submenu->activeAction() == describe; }, 2000);
    QTest::qWait(200); // the menus' own paint
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = group->frameGeometry().united(submenu->geometry()).adjusted(0, 0, 20, 20);
    screen->grabWindow(0, 0, 0, std::min(area.width(), 900), std::min(area.height(), 420))
        .save(folder + "/actions-menu.png");
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();

    // Two actions added to the toolbar through Customize Toolbar.
    bool drove = false;
    QTimer::singleShot(0, [&drove] {
        CustomizeToolbarDialog* dialog = nullptr;
        if (!QTest::qWaitFor(
                [&dialog] {
                    return (dialog =
                                qobject_cast<CustomizeToolbarDialog*>(QApplication::activeModalWidget()));
                },
                5000))
            return;
        const auto add = [dialog](const QString& label) {
            QListWidgetItem* item = dialog->availableList()->findItems(label, Qt::MatchExactly).value(0);
            if (!item)
                return;
            QTest::mouseClick(dialog->availableList()->viewport(), Qt::LeftButton, {},
                              dialog->availableList()->visualItemRect(item).center());
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "Add")
                    QTest::mouseClick(button, Qt::LeftButton);
        };
        add("Namespace Warnings");
        add("Describe Pod");
        QTest::qWait(100);
        dialog->grab().save(qEnvironmentVariable("MARROWVANE_SHOT_DIALOG"));
        dialog->accept();
        drove = true;
    });
    qputenv("MARROWVANE_SHOT_DIALOG", (folder + "/customize-toolbar.png").toLocal8Bit());
    page->customizeToolbar();
    if (!drove)
        return fail("the Customize Toolbar dialog was not driven");
    QTest::qWait(300);
    group->grab().save(folder + "/toolbar.png");
    std::printf("%s\n", qPrintable(page->toolbarItemIdentifiers().join(", ")));
    return 0;
}
