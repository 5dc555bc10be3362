#pragma once

#include "ui/window/mainwindowcontroller.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>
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

// A menu item's or button's text as it is drawn: "&&" shows as "&", a single "&" marks the next
// character as the keyboard mnemonic and is not shown.
inline QString shownText(const QString& text) {
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        drawn.append(text.at(i));
    }
    return drawn;
}

// The item of the menu whose text reads as this title, or null.
inline QAction* itemTitled(const QMenu* menu, const QString& title) {
    for (QAction* item : menu->actions())
        if (shownText(item->text()) == title)
            return item;
    return nullptr;
}

// Points at a menu's item as a hand moves there over a few steps (a menu that has just opened
// ignores a pointer that has hardly moved); true once the menu has made it its active item.
inline bool pointAt(QMenu* menu, QAction* item) {
    const QRect place = menu->actionGeometry(item);
    for (int step = 0; step < 8; ++step) {
        QTest::mouseMove(menu, place.center() + QPoint(step % 2 ? 3 : -3, 0));
        if (QTest::qWaitFor([menu, item] { return menu->activeAction() == item; }, 200))
            return true;
    }
    return menu->activeAction() == item;
}
