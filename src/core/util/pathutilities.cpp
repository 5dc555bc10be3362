/*
 * Resolves folders for the application through Qt's standard locations and the system's user
 * database, creating the support folder on demand, and lists what a folder contains.
 */
#include "core/util/pathutilities.h"

#include "buildinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <pwd.h>

QString expandingTildeInPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    // "~bob/x" splits into "bob" and "/x"; without a slash the length -1 takes all that follows
    // the tilde.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else {
        // The reentrant lookup: this runs on queue workers too.
        passwd entry{};
        passwd* found = nullptr;
        // Holds the strings that entry points to, so it must live until pw_dir has been copied.
        QByteArray buffer(16384, Qt::Uninitialized);
        // An unknown user is reported as success with a null result, hence both tests; either way
        // the path comes back unchanged.
        if (getpwnam_r(user.toLocal8Bit().constData(), &entry, buffer.data(), size_t(buffer.size()),
                       &found) != 0 ||
            !found)
            return path;
        home = QString::fromLocal8Bit(found->pw_dir);
    }
    // A home of "/" joined to "/x" would otherwise give "//x".
    if (home.endsWith(QLatin1Char('/')) && rest.startsWith(QLatin1Char('/')))
        home.chop(1);
    return home + rest;
}

std::optional<QString> applicationSupportDirectory(const QStringList& pathComponents,
                                                   const std::function<void(const QString&)>& onCreate) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    QString path = base;
    for (const QString& component : pathComponents)
        path += QLatin1Char('/') + component;
    // Checked first because mkpath also succeeds for a folder that exists, and onCreate must run
    // only for a new one.
    const QFileInfo info(path);
    if (info.exists() && info.isDir())
        return path;
    if (!QDir().mkpath(path))
        return std::nullopt;
    if (onCreate)
        onCreate(path);
    return path;
}

QString applicationCacheDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
           QString::fromUtf8(BuildInfo::bundleIdentifier);
}

QStringList directoryContents(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList paths;
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}
