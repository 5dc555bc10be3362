/*
 * An open panel that accepts folders as well as files, and a helper that adds a labelled row to
 * such a panel. accept first looks at what is selected in the visible list and ends the panel with
 * that; with nothing selected there it leaves the decision to Qt.
 */
#include "platform/filesandfoldersdialog.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

FilesAndFoldersDialog::FilesAndFoldersDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption) {
    setOption(QFileDialog::DontUseNativeDialog, true); // the folder choice needs our own panel
    setOption(QFileDialog::ReadOnly, true);            // no "New Folder"
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setSizeGripEnabled(true);
}

QStringList FilesAndFoldersDialog::pickedInList() const {
    QStringList paths;
    // The panel contains several views. The cast drops those not showing the file system model
    // directly, and the visibility test drops the list or detail view not in use.
    for (const QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        auto* model = qobject_cast<QFileSystemModel*>(view->model());
        const QItemSelectionModel* selection = view->selectionModel();
        if (!model || !selection || !view->isVisible())
            continue;
        // Only what the list shows: its selection can still hold entries of a folder left.
        const QModelIndex root = view->rootIndex();
        for (const QModelIndex& index : selection->selectedRows())
            if (index.parent() == root && !paths.contains(model->filePath(index)))
                paths.append(model->filePath(index));
    }
    return paths;
}

void FilesAndFoldersDialog::accept() {
    const QStringList picked = pickedInList();
    if (picked.isEmpty()) {
        QFileDialog::accept(); // a typed name: Qt's own handling, which enters a folder
        // When Qt has entered a folder instead, the panel stays open and chosen_ is left alone.
        if (result() == QDialog::Accepted)
            chosen_ = selectedFiles();
        return;
    }
    // Set before done, whose signals may lead a receiver to call chosen.
    chosen_ = picked;
    done(QDialog::Accepted);
}

void addAccessoryField(QFileDialog* dialog, const QString& label, QLineEdit* field) {
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (!grid)
        return;
    auto* title = new QLabel(label, dialog);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setBuddy(field);
    // Read once, before anything is added: with 4 rows both widgets go into row 4, whereas asking
    // again after the title would put the field into row 5.
    const int row = grid->rowCount();
    grid->addWidget(title, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
}
