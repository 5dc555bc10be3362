/*
 * Turns a tree of folders on disk into the entries of the Actions menu, and fills a new actions
 * folder with a copy of the starter kit. The kit is found through a resource path that is shared
 * by the process and guarded by a mutex. A recursive scan sorts the folders, builds submenus from
 * sub-folders and makes an action wherever it finds a main file. The resulting tree can then be
 * flattened into a plain list of actions.
 */
#include "core/actions/actionsfolder.h"

#include "core/util/pathutilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cstdio>

namespace {
// Guards resourcesFolder; both the setter and the getter take it.
QMutex resourcesMutex;
QString resourcesFolder;

const QString starterKitName = QStringLiteral("Starter Kit");

// Copies a folder's content into a new folder; false at the first thing that cannot be copied.
bool copyFolder(const QString& source, const QString& destination) {
    const QFileInfo sourceInfo(source);
    // mkdir makes one level only, so the parent must exist. A destination that is already there is
    // refused, which keeps the copy from mixing with or replacing a user's files.
    if (!sourceInfo.isDir() || QFileInfo::exists(destination) || !QDir().mkdir(destination))
        return false;
    QFile::setPermissions(destination, sourceInfo.permissions());
    const QDir from(source);
    // Hidden brings in dot files, and System brings in links whose target does not exist.
    const QFileInfoList entries =
        from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        // Links are tested first because isDir follows them; otherwise a link to a folder would be
        // copied as a full folder instead of as a link.
        if (entry.isSymLink()) {
            if (!QFile::link(entry.symLinkTarget(), target))
                return false;
        } else if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), target))
                return false;
        } else {
            // The kit's programs must stay executable in the user's copy.
            if (!QFile::copy(entry.filePath(), target) || !QFile::setPermissions(target, entry.permissions()))
                return false;
        }
    }
    return true;
}

// Takes the list by value, so sorting leaves the caller's list as it was. Example: a folder Tools
// holding main.sh and a folder Net, itself holding main.py, gives a submenu Tools with the action
// Net inside, followed by an action Tools.
ActionMenuEntries scan(QStringList folders) {
    std::sort(folders.begin(), folders.end(), ActionsFolder::compareByName);
    ActionMenuEntries entries;
    for (const QString& folder : std::as_const(folders)) {
        const QString title = QFileInfo(folder).fileName();
        const QStringList contents = directoryContents(folder);
        QStringList subfolders;
        QStringList files;
        for (const QString& path : contents) {
            const QFileInfo info(path);
            // exists follows links, so a link with a missing target is dropped here instead of
            // being taken for a file.
            if (!info.exists())
                continue;
            if (info.isDir()) {
                if (!info.fileName().startsWith(QLatin1String("__")))
                    subfolders.append(path);
            } else {
                files.append(path);
            }
        }
        // The submenu is added for the sub-folders themselves, even when the scan below finds no
        // action in them.
        if (!subfolders.isEmpty()) {
            ActionMenuEntry submenu;
            submenu.type = ActionMenuEntry::Type::Submenu;
            submenu.title = title;
            submenu.submenu = scan(subfolders);
            entries.append(std::move(submenu));
        }
        ActionMenuEntry action;
        action.title = title;
        bool hasMain = false;
        for (const QString& path : std::as_const(files)) {
            const QString name = QFileInfo(path).fileName();
            // The first match in listing order wins: with main.py listed before main.sh, main.py
            // becomes the main file and main.sh is ignored.
            if (!hasMain && name.startsWith(QLatin1String("main."))) {
                action.mainFile = path;
                hasMain = true;
            } else if (!action.icon && name == QLatin1String("icon.png")) {
                action.icon = path;
            } else if (!action.menuImage && name == QLatin1String("menu.png")) {
                action.menuImage = path;
            } else if (!action.config && name == QLatin1String("config.json")) {
                action.config = path;
            }
        }
        // Without a main file the folder gives no action, and any icon or configuration found in
        // it is dropped.
        if (hasMain) {
            action.action = CustomActionItem::create(action.title, action.icon, action.menuImage,
                                                     action.mainFile, action.config);
            entries.append(std::move(action));
        }
    }
    return entries;
}

void collectActions(const ActionMenuEntries& entries, QList<std::shared_ptr<CustomActionItem>>& actions) {
    for (const ActionMenuEntry& entry : entries) {
        // Since scan puts a folder's submenu before its own action, the nested actions come out
        // ahead of it.
        if (entry.type == ActionMenuEntry::Type::Submenu)
            collectActions(entry.submenu, actions);
        else if (entry.action)
            actions.append(entry.action);
    }
}
} // namespace

QStringList ActionsFolder::pathComponents() {
    return {QStringLiteral("Marrowvane"), QStringLiteral("Actions")};
}

QString ActionsFolder::resourcesDirectory() {
    {
        // The inner block releases the lock before the fallback path is worked out; the returned
        // string is copied while the lock is still held.
        QMutexLocker lock(&resourcesMutex);
        if (!resourcesFolder.isEmpty())
            return resourcesFolder;
    }
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/marrowvane"));
}

void ActionsFolder::setResourcesDirectory(const QString& folder) {
    QMutexLocker lock(&resourcesMutex);
    resourcesFolder = folder;
}

std::optional<QString> ActionsFolder::actionsDirectory(bool withStarterKit) {
    // The kit is passed as a callback, so the copying is left to applicationSupportDirectory,
    // which hands it the folder to fill.
    if (withStarterKit)
        return applicationSupportDirectory(pathComponents(), createStarterKit);
    return applicationSupportDirectory(pathComponents());
}

void ActionsFolder::createStarterKit(const QString& actionsFolder) {
    // canonicalFilePath is empty when the kit does not exist, which the next test treats like a
    // failed copy. It also resolves a link, so a linked kit is copied from its real folder.
    const QString source =
        QFileInfo(resourcesDirectory() + QLatin1Char('/') + starterKitName).canonicalFilePath();
    if (source.isEmpty() || !copyFolder(source, actionsFolder + QLatin1Char('/') + starterKitName)) {
        std::fputs("Error creating starter kit\n", stdout);
        std::fflush(stdout);
    }
}

QStringList ActionsFolder::topLevelFolders(const QString& actionsFolder) {
    QStringList folders;
    for (const QString& path : directoryContents(actionsFolder))
        if (QFileInfo(path).isDir())
            folders.append(path);
    return folders;
}

bool ActionsFolder::compareByName(const QString& first, const QString& second) {
    // Code points, not UTF-16 units: a character beyond the BMP sorts after U+FFFF.
    const QList<uint> a = QFileInfo(first).fileName().normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> b = QFileInfo(second).fileName().normalized(QString::NormalizationForm_C).toUcs4();
    // Capitals sort before small letters, so Zoo (Z is 90) precedes apple (a is 97), and a name
    // precedes its own extensions, as Log does Logs.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

ActionMenuEntries ActionsFolder::loadActionFolders(QStringList folders) {
    return scan(std::move(folders));
}

QList<std::shared_ptr<CustomActionItem>> ActionsFolder::actionsOf(const ActionMenuEntries& entries) {
    QList<std::shared_ptr<CustomActionItem>> actions;
    collectActions(entries, actions);
    return actions;
}
