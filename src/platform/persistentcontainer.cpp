/*
 * Opens an SQLite file named after the container in the user's generic data folder, under a Qt
 * connection name derived from the same name. The loaded flag makes a second load() do nothing and
 * tells the destructor whether there is a connection to remove.
 */
#include "platform/persistentcontainer.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>

PersistentContainer::PersistentContainer(QString name)
    : name_(std::move(name))
    , connection_(QStringLiteral("container-") + name_) {}

PersistentContainer::~PersistentContainer() {
    if (!loaded_)
        return;
    // The handle is a temporary that is gone before the next statement, because Qt warns when a
    // connection is removed while still in use.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

std::optional<QString> PersistentContainer::load() {
    if (loaded_)
        return std::nullopt;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + name_;
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create %1").arg(folder);
    path_ = folder + QLatin1Char('/') + name_ + QStringLiteral(".sqlite");
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    database.setDatabaseName(path_);
    if (!database.open()) {
        const QString error = database.lastError().text();
        // The local handle must let go of the connection before its removal; the error text was
        // copied before that.
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        return error;
    }
    loaded_ = true;
    return std::nullopt;
}

std::optional<QString> PersistentContainer::save() {
    pendingChanges_ = false;
    return std::nullopt;
}
