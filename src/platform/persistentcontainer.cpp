#include "platform/persistentcontainer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

PersistentContainer::PersistentContainer(QString name)
    : name_(std::move(name)) {}

std::optional<QString> PersistentContainer::load() {
    if (loaded_)
        return std::nullopt;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + name_;
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create %1").arg(folder);
    path_ = folder + QLatin1Char('/') + name_ + QStringLiteral(".sqlite");
    // Opened for writing, as a store is, so a store that could not be saved is found here; the
    // file is made empty when it is missing and left as it is otherwise.
    QFile store(path_);
    if (!store.open(QIODevice::ReadWrite))
        return QStringLiteral("cannot open %1: %2").arg(path_, store.errorString());
    loaded_ = true;
    return std::nullopt;
}

std::optional<QString> PersistentContainer::save() {
    pendingChanges_ = false;
    return std::nullopt;
}
