#pragma once

#include <QString>
#include <optional>

// The application's persistent store, a file in the user's data folder made and opened on first
// use. Nothing is stored in it, so it is never written; quitting asks it for unsaved changes.
class PersistentContainer final {
public:
    explicit PersistentContainer(QString name);

    // Loads the store; the error text when it cannot be opened.
    std::optional<QString> load();
    bool commitEditing() { return true; }
    bool hasChanges() const { return pendingChanges_; }
    // Saves pending changes; the error text on failure.
    std::optional<QString> save();
    QString storePath() const { return path_; }

private:
    QString name_;
    QString path_;
    bool loaded_ = false;
    bool pendingChanges_ = false;
};
