#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// What the copy panel ended with: the chosen files and folders in the panel's order, and the
// destination as typed (empty when nothing was typed).
struct CopyChoice {
    QStringList locations;
    QString destination;
};

// The open panel for copying into a container: files and folders, several at once, and a
// "Destination Path" field under the list. None when cancelled.
std::optional<CopyChoice> chooseFilesToCopy(QWidget* parent);
