#pragma once

#include <QString>
#include <QStringList>

// The folder each open panel was last accepted in, kept in the application's settings so that
// the panel opens there again, also in a later run.
namespace ChooserFolders {
inline const QString createFromFile = QStringLiteral("lastCreateFromFileFolder");
inline const QString copyToContainer = QStringLiteral("lastCopyToContainerFolder");
inline const QString kubeConfig = QStringLiteral("lastKubeConfigFolder");

// The folder stored under the key while it is still a folder; the home folder otherwise
// (nothing stored yet, or the folder was removed since).
QString folderToOpen(const QString& key);

// Stores the folder the first chosen path was picked in: a file's folder, a chosen folder's
// parent. Nothing chosen changes nothing.
void rememberChosen(const QString& key, const QStringList& chosen);
} // namespace ChooserFolders
