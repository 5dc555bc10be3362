#pragma once

#include "ui/window/mainwindowcontroller.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QToolBar>
#include <QToolButton>

// The item of this title in any menu of the window's menu bar, or null.
inline QAction* menuItem(QMainWindow* window, const QString& title) {
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action;
    return nullptr;
}

// The button that shows a toolbar item in the tab's toolbar, or null when it shows none.
inline QToolButton* toolbarButton(MainWindowController* page, QAction* item) {
    return qobject_cast<QToolButton*>(page->toolbar()->widgetForAction(item));
}

// The button of the toolbar item with this identifier, or null.
inline QToolButton* toolbarButton(MainWindowController* page, const QString& identifier) {
    for (QAction* item : page->toolbar()->actions())
        if (item->objectName() == identifier)
            return toolbarButton(page, item);
    return nullptr;
}
