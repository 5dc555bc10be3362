#pragma once

#include "core/actions/customactionitem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One entry of the Actions menu as the scan of the actions folder found it: a submenu for a folder
// that holds sub-folders, an action for a folder that holds a main file (a folder with both gives
// the submenu first, then the action, under the same title).
struct ActionMenuEntry {
    enum class Type { Submenu, Action };
    Type type = Type::Action;
    QString title;                  // the folder's name
    QList<ActionMenuEntry> submenu; // of a submenu

    // Of an action: the files found in its folder, and the action made from them.
    QString mainFile;
    std::optional<QString> icon;      // icon.png
    std::optional<QString> menuImage; // menu.png
    std::optional<QString> config;    // config.json
    std::shared_ptr<CustomActionItem> action;
};
using ActionMenuEntries = QList<ActionMenuEntry>;

namespace ActionsFolder {
// The path components of the actions folder inside the application's data folder.
QStringList pathComponents();

// The application's resource folder (where the "Starter Kit" folder is); set at start-up from the
// app folder, else the share/marrowvane folder beside the executable's bin folder.
QString resourcesDirectory();
void setResourcesDirectory(const QString& folder);

// The actions folder, created when missing; a new one gets the starter kit when `withStarterKit`.
// None when it can be neither found nor created.
std::optional<QString> actionsDirectory(bool withStarterKit);

// Copies the resource folder "Starter Kit", with all it holds and its files' permissions, to
// "Starter Kit" inside the actions folder. On failure writes "Error creating starter kit" and a
// line feed to standard output.
void createStarterKit(const QString& actionsFolder);

// The folders directly in the actions folder, in listing order; no name is excluded here.
QStringList topLevelFolders(const QString& actionsFolder);

// Whether the first folder's name sorts before the second's: by code point after canonical
// normalization, case-sensitive, without locale rules.
bool compareByName(const QString& first, const QString& second);

// The menu entries of these folders, sorted by name, nested like the folders; below the given
// level a folder whose name begins with "__" is skipped with everything in it. Each action is
// made (configuration read, runner chosen) as it is found.
ActionMenuEntries loadActionFolders(QStringList folders);

// Every action of the entries, depth first in menu order.
QList<std::shared_ptr<CustomActionItem>> actionsOf(const ActionMenuEntries& entries);
} // namespace ActionsFolder
