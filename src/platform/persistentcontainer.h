#pragma once

#include <QString>
#include <optional>

// The application's persistent store (SQLite through Qt Sql), loaded on first use. Nothing is
// stored in it; quitting asks it for unsaved changes.
class PersistentContainer final {
public:
    explicit PersistentContainer(QString name);
    ~PersistentContainer();

    // Loads the store; the error text when it cannot be opened.
    std::optional<QString> load();
    bool commitEditing() { return true; }
    bool hasChanges() const { return pendingChanges_; }
    // Saves pending changes; the error text on failure.
    std::optional<QString> save();
    QString storePath() const { return path_; }

private:
    QString name_;
    QString connection_;
    QString path_;
    bool loaded_ = false;
    bool pendingChanges_ = false;
};
