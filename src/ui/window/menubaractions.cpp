/*
 * Builds the five menus at construction, in the order they appear, passing every item through one
 * helper that creates, keys and places it. No action is connected here, so each does nothing until
 * the builder of the bar connects it. The bar owns the menus and this object, and this object owns
 * the actions, so all of them end with the bar.
 */
#include "ui/window/menubaractions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

MenuBarActions::MenuBarActions(QMenuBar* menuBar)
    : QObject(menuBar) {
    setObjectName(QStringLiteral("menuBarActions"));

    fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    // Standard keys resolve to the platform's own shortcut. Where the platform has none for a key,
    // the item just shows no shortcut.
    newWindow = add(fileMenu, QStringLiteral("New Window"), QKeySequence::New);
    newTab = add(fileMenu, QStringLiteral("New Tab"), QKeySequence::AddTab);
    // Written out because Qt has no standard key for it; on macOS Qt maps Ctrl to the Command key.
    newTabWithKubeconfig = add(fileMenu, QStringLiteral("New Tab with Kubeconfig..."),
                               QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    fileMenu->addSeparator();
    closeTab = add(fileMenu, QStringLiteral("Close Tab"), QKeySequence::Close);
    fileMenu->addSeparator();
    preferences = add(fileMenu, QStringLiteral("Preferences..."), QKeySequence::Preferences);
    // On macOS the roles move Preferences, Quit and About to the application menu; elsewhere the
    // items stay where they are added. Setting them explicitly keeps Qt from guessing the role
    // from the item's text.
    preferences->setMenuRole(QAction::PreferencesRole);
    quit = add(fileMenu, QStringLiteral("Quit Marrowvane"), QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    editMenu = menuBar->addMenu(QStringLiteral("&Edit"));
    copyName = add(editMenu, QStringLiteral("Copy Name"));
    editInEditor = add(editMenu, QStringLiteral("Edit in Editor..."), QKeySequence(QStringLiteral("Ctrl+E")));
    deleteResources = add(editMenu, QStringLiteral("Delete..."), QKeySequence::Delete);
    editMenu->addSeparator();
    find = add(editMenu, QStringLiteral("Find"), QKeySequence::Find);

    clusterMenu = menuBar->addMenu(QStringLiteral("&Cluster"));
    clusterMenu->setObjectName(QStringLiteral("clusterMenu"));
    reloadContexts = add(clusterMenu, QStringLiteral("Reload Contexts"));
    reloadNamespace = add(clusterMenu, QStringLiteral("Reload Namespace"));
    clusterMenu->addSeparator();
    createFromFile = add(clusterMenu, QStringLiteral("Create from File..."), QKeySequence::Open);
    copyToContainer = add(clusterMenu, QStringLiteral("Copy to Container..."));
    clusterMenu->addSeparator();
    runCronJobNow = add(clusterMenu, QStringLiteral("Run Cron Job Now"));

    viewMenu = menuBar->addMenu(QStringLiteral("&View"));
    reload = add(viewMenu, QStringLiteral("Reload"), QKeySequence::Refresh);
    quickLook = add(viewMenu, QStringLiteral("Quick Look"));
    // The tables hand the space bar to this item themselves; as a window shortcut it would
    // take every blank typed anywhere in the window.
    quickLook->setShortcut(QKeySequence(Qt::Key_Space));
    // The widget context keeps Space shown beside the item without making it a window-wide
    // shortcut.
    quickLook->setShortcutContext(Qt::WidgetShortcut);
    viewLogs = add(viewMenu, QStringLiteral("View Logs"));
    clearConsole = add(viewMenu, QStringLiteral("Clear Console"), QKeySequence(QStringLiteral("Ctrl+K")));
    viewMenu->addSeparator();
    customizeToolbar = add(viewMenu, QStringLiteral("Customize Toolbar..."));

    helpMenu = menuBar->addMenu(QStringLiteral("&Help"));
    onlineDocumentation = add(helpMenu, QStringLiteral("Online Documentation"));
    reportIssue = add(helpMenu, QStringLiteral("Report an Issue"));
    provideFeedback = add(helpMenu, QStringLiteral("Provide Feedback"));
    changeLog = add(helpMenu, QStringLiteral("Change Log"));
    moreApps = add(helpMenu, QStringLiteral("More Apps"));
    helpMenu->addSeparator();
    about = add(helpMenu, QStringLiteral("About Marrowvane"));
    about->setMenuRole(QAction::AboutRole);
}

// Items appear in the order of the calls, so moving a call moves the item. QMenu::addAction does
// not take ownership of an existing action, hence `this` as parent. An empty sequence, the
// default, leaves the item without a shortcut.
QAction* MenuBarActions::add(QMenu* menu, const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}
