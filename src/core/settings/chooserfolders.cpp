/*
 * Keeps under each preference key the parent folder of the first item chosen, and offers the home
 * folder when the stored one no longer exists.
 */
#include "core/settings/chooserfolders.h"

#include "core/settings/preferences.h"

#include <QDir>
#include <QFileInfo>

namespace ChooserFolders {
QString folderToOpen(const QString& key) {
    const std::optional<QString> stored = Preferences::text(key);
    if (stored && !stored->isEmpty() && QFileInfo(*stored).isAbsolute() && QFileInfo(*stored).isDir())
        return *stored;
    return QDir::homePath();
}

void rememberChosen(const QString& key, const QStringList& chosen) {
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // Cleaning drops a trailing slash, so "/a/b/" stores "/a"; uncleaned, it would store "/a/b".
    const QString folder = QFileInfo(QDir::cleanPath(chosen.first())).absolutePath();
    if (Preferences::text(key) != folder)
        Preferences::setText(key, folder);
}
} // namespace ChooserFolders
