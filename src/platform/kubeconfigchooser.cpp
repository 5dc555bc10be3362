/*
 * Builds the kubeconfig open panel and runs it modally. makeKubeConfigDialog sets up Qt's own
 * panel, with a proxy model that filters the list and an optional title field;
 * chooseKubeConfigFile executes it, copies out the path and title, records the choice and deletes
 * the panel.
 */
#include "platform/kubeconfigchooser.h"

#include "core/settings/chooserfolders.h"
#include "platform/choosercolumns.h"
#include "platform/filesandfoldersdialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>

namespace {
// Name filters cannot say "no extension", so the panel's list is filtered here instead.
class KubeConfigFileFilter final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Folders are accepted whatever their name, otherwise the user could not browse into them.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QModelIndex index = model->index(row, 0, parent);
        if (model->isDir(index))
            return true;
        // Only the part after the last dot counts: "config" has none and is shown, "prod.eu.yaml"
        // gives "yaml" and is shown, "config.bak" is left out. The comparison is case-sensitive.
        const QString suffix = model->fileInfo(index).suffix();
        return suffix.isEmpty() || suffix == QLatin1String("yml") || suffix == QLatin1String("yaml");
    }
};
} // namespace

QFileDialog* makeKubeConfigDialog(bool withTitleField, QLineEdit** titleField, QWidget* parent) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("Choose a kubernetes config file"));
    dialog->setObjectName(QStringLiteral("kubeConfigChooser"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true); // the title field needs our own panel
    dialog->setOption(QFileDialog::ReadOnly, true);            // no "New Folder"
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::AllDirs);
    dialog->setSizeGripEnabled(true);
    dialog->setProxyModel(new KubeConfigFileFilter(dialog));
    dialog->setDirectory(ChooserFolders::folderToOpen(ChooserFolders::kubeConfig));

    // The field is created in both modes, so a caller that asks for it gets a valid pointer. It
    // belongs to the dialog and goes with it. Unless hidden, a child outside the layout would
    // appear over the panel's corner.
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("titlebarNameField"));
    field->setFixedSize(200, 24);
    if (withTitleField)
        addAccessoryField(dialog, QStringLiteral("   Titlebar Name: "), field);
    else
        field->hide();
    if (titleField)
        *titleField = field;
    fitChooserColumns(dialog);
    return dialog;
}

std::optional<std::pair<QString, QString>> chooseKubeConfigFile(bool withTitleField, QWidget* parent) {
    QLineEdit* field = nullptr;
    QFileDialog* dialog = makeKubeConfigDialog(withTitleField, &field, parent);
    const int response = dialog->exec();
    std::optional<std::pair<QString, QString>> result;
    const QStringList files = dialog->selectedFiles();
    // The response is checked because a cancelled panel may still report a selection.
    if (response == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
        result = std::make_pair(files.first(), withTitleField ? field->text() : QString());
    // Cancelling leaves the remembered choice untouched.
    if (result)
        ChooserFolders::rememberChosen(ChooserFolders::kubeConfig, files);
    // The title was copied into the result above, since this also destroys the field.
    delete dialog;
    return result;
}
