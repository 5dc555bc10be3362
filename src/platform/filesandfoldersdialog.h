#pragma once

#include <QFileDialog>
#include <QStringList>

class QLineEdit;

// The application's own open panel for files and folders, several at once: Qt's panel enters a
// folder where this one chooses it. Entries picked in the list are taken in the order picked; a
// name typed into the panel's field is taken as Qt takes it (a folder is entered).
class FilesAndFoldersDialog : public QFileDialog {
    Q_OBJECT
public:
    FilesAndFoldersDialog(QWidget* parent, const QString& caption);

    // What the panel ended with, when it was accepted.
    QStringList chosen() const { return chosen_; }

    void accept() override;

private:
    QStringList pickedInList() const;

    QStringList chosen_;
};

// Adds a right-aligned label and the field as one more row under the panel's list.
void addAccessoryField(QFileDialog* dialog, const QString& label, QLineEdit* field);
