#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A leading "~" or "~user" becomes that user's home folder.
QString expandingTildeInPath(const QString& path);

// The Application Support folder with these components appended, created when missing (the
// callback is told when it was). None when it cannot be had.
std::optional<QString> applicationSupportDirectory(const QStringList& pathComponents,
                                                   const std::function<void(const QString&)>& onCreate = {});
// The application's cache folder: its identifier inside the user's cache folder.
QString applicationCacheDirectory();
// Creates the folder (and its missing parents) for its owner alone (0700); an existing one is
// closed to others as well, since what it holds may come from kubectl. The error's description
// when it cannot be had.
std::optional<QString> createOwnerOnlyDirectory(const QString& folder);

// The entries of a folder (hidden ones too), each as a full path; empty when it cannot be listed.
QStringList directoryContents(const QString& folder);
