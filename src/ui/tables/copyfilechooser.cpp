#include "ui/tables/copyfilechooser.h"

#include "core/settings/chooserfolders.h"
#include "core/tables/podactions.h"
#include "platform/choosercolumns.h"
#include "platform/filesandfoldersdialog.h"

#include <QLineEdit>

std::optional<CopyChoice> chooseFilesToCopy(QWidget* parent) {
    FilesAndFoldersDialog dialog(parent, QStringLiteral("Select a folder or file(s) to copy."));
    dialog.setObjectName(QStringLiteral("copyFileDialog"));
    auto* destination = new QLineEdit(&dialog);
    destination->setObjectName(QStringLiteral("destinationPathField"));
    destination->setPlaceholderText(PodActions::defaultDestination);
    destination->setFixedSize(200, 24);
    addAccessoryField(&dialog, QStringLiteral("   Destination Path:"), destination);
    dialog.setDirectory(ChooserFolders::folderToOpen(ChooserFolders::copyToContainer));
    fitChooserColumns(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    ChooserFolders::rememberChosen(ChooserFolders::copyToContainer, dialog.chosen());
    return CopyChoice{dialog.chosen(), destination->text()};
}
