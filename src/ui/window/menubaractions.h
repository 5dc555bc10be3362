#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

// The items of one window group's menu bar, each by name: the menus and their actions with
// their texts, shortcuts and roles. It lives on the menu bar and owns the actions; what an item
// does is connected by whoever builds the bar, and later menus (and a toolbar) can add to it.
class MenuBarActions : public QObject {
    Q_OBJECT
public:
    explicit MenuBarActions(QMenuBar* menuBar);

    QMenu* fileMenu;
    QAction* newWindow;
    QAction* newTab;
    QAction* newTabWithKubeconfig;
    QAction* closeTab;
    QAction* preferences;
    QAction* quit;

    QMenu* editMenu;
    QAction* copyName;
    QAction* editInEditor;
    QAction* deleteResources;
    QAction* find;

    QMenu* clusterMenu;
    QAction* reloadContexts;
    QAction* reloadNamespace;
    QAction* createFromFile;
    QAction* copyToContainer;
    QAction* runCronJobNow;

    QMenu* viewMenu;
    QAction* reload;
    QAction* quickLook;
    QAction* viewLogs;
    QAction* clearConsole;
    QAction* customizeToolbar;

    QMenu* helpMenu;
    QAction* onlineDocumentation;
    QAction* reportIssue;
    QAction* provideFeedback;
    QAction* changeLog;
    QAction* moreApps;
    QAction* about;

private:
    QAction* add(QMenu* menu, const QString& text, const QKeySequence& shortcut = {});
};
