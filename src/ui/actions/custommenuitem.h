#pragma once

#include "core/actions/customactionitem.h"

#include <QAction>
#include <QIcon>
#include <memory>

// The text of a menu item, submenu or toolbar action that shows `title` as it is: a single & would
// otherwise mark the next letter as a keyboard mnemonic and not be shown.
QString menuItemText(const QString& title);

// An Actions menu item: it carries the action it runs (none after construction). Shows `title` as
// it is.
class CustomMenuItem final : public QAction {
    Q_OBJECT
public:
    CustomMenuItem(const QString& title, QObject* parent);
    std::shared_ptr<CustomActionItem> actionItem;
};

// A toolbar item of a custom action, by its identifier (the action's title); it carries the
// action it runs.
class CustomToolbarItem final : public QAction {
    Q_OBJECT
public:
    CustomToolbarItem(const QString& itemIdentifier, QObject* parent);
    const QString& itemIdentifier() const { return itemIdentifier_; }
    std::shared_ptr<CustomActionItem> actionItem;

private:
    QString itemIdentifier_;
};

// The action a menu or toolbar item runs, null for any other sender.
std::shared_ptr<CustomActionItem> customActionItem(const QObject* sender);

// An action's toolbar image (its icon.png, else the default) and menu image (its menu.png at 16
// by 16, else the default at its own size).
QIcon toolbarImage(const CustomActionItem& action);
QIcon menuImage(const CustomActionItem& action);
