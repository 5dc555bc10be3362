#pragma once

#include <QString>
#include <memory>

class CustomActionItem;

// A menu or toolbar item as the tables are asked whether it is enabled: a toolbar item by its
// identifier, a menu item by the table action it sends (its title differs between the main menu
// and the context menu, its action does not). An item that runs a custom action carries it.
struct UserInterfaceItem {
    enum class Kind { MenuItem, ToolbarItem };
    Kind kind = Kind::MenuItem;
    QString identifier;
    std::shared_ptr<CustomActionItem> actionItem;

    static UserInterfaceItem menuItem(QString action) { return make(Kind::MenuItem, std::move(action), {}); }
    static UserInterfaceItem toolbarItem(QString identifier) {
        return make(Kind::ToolbarItem, std::move(identifier), {});
    }
    // An Actions menu item (identified by its title) or an action's toolbar item.
    static UserInterfaceItem customActionItem(Kind kind, QString identifier,
                                              std::shared_ptr<CustomActionItem> action) {
        return make(kind, std::move(identifier), std::move(action));
    }
    static UserInterfaceItem make(Kind kind, QString identifier, std::shared_ptr<CustomActionItem> action) {
        UserInterfaceItem item;
        item.kind = kind;
        item.identifier = std::move(identifier);
        item.actionItem = std::move(action);
        return item;
    }
    bool isMenuItem(const QString& action) const { return kind == Kind::MenuItem && identifier == action; }
    bool isToolbarItem(const QString& id) const { return kind == Kind::ToolbarItem && identifier == id; }
};

// The table actions that menu items send, and the toolbar items' identifiers.
namespace TableActions {
inline const QString copyName = QStringLiteral("copyName");
inline const QString showQuickLookPanel = QStringLiteral("showQuickLookPanel");
inline const QString editConfiguration = QStringLiteral("editConfiguration");
inline const QString deleteResources = QStringLiteral("delete");
inline const QString viewLogs = QStringLiteral("viewLogs");
inline const QString copyFileDialog = QStringLiteral("copyFileDialog");
// The Actions menu's item that runs the main window's last action again.
inline const QString runLastAction = QStringLiteral("runLastAction");

inline const QString viewLogsToolbarItem = QStringLiteral("viewLogsToolbarItem");
inline const QString copyFileToolbarItem = QStringLiteral("copyFileToolbarItem");

// Whether a table whose rows have neither logs nor copying enables the item: every item except
// those that open logs or copy files, which nothing there answers.
inline bool enabledWithoutRowActions(const UserInterfaceItem& item) {
    return !item.isMenuItem(viewLogs) && !item.isMenuItem(copyFileDialog) &&
           !item.isToolbarItem(viewLogsToolbarItem) && !item.isToolbarItem(copyFileToolbarItem);
}
} // namespace TableActions
