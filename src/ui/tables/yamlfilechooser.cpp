#include "ui/tables/yamlfilechooser.h"

#include "core/settings/chooserfolders.h"
#include "platform/choosercolumns.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

namespace {
// Qt's own panel enters a folder instead of choosing it: this one also takes the folders picked
// in its list. A name typed into its field is taken as a file dialog takes it: Return on a
// folder enters it, files are chosen.
class YamlFileDialog final : public QFileDialog {
public:
    YamlFileDialog(QWidget* parent, const QString& caption)
        : QFileDialog(parent, caption) {
        setOption(QFileDialog::DontUseNativeDialog, true);
    }

    QStringList chosen;

    // The Open button (and a file activated in the list).
    void accept() override {
        if (returnAnswered_)
            return;
        const QStringList picked = pickedInList();
        if (picked.isEmpty()) {
            acceptTyped();
            return;
        }
        if (!allCreatable(picked))
            return;
        chosen = picked;
        done(QDialog::Accepted);
    }

protected:
    void showEvent(QShowEvent* event) override {
        // The dialog's own widgets are there once it shows.
        if (!nameField_) {
            nameField_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            list_ = findChild<QListView*>(QStringLiteral("listView"));
            if (nameField_) {
                // Return in the field is answered here, never by the list's selection.
                disconnect(nameField_, &QLineEdit::returnPressed, this, nullptr);
                connect(nameField_, &QLineEdit::returnPressed, this, &YamlFileDialog::returnInNameField);
            }
        }
        QFileDialog::showEvent(event);
    }

private:
    // The entries selected among those the list shows, in the order they were picked. The list
    // and the detail view share one selection, and it can hold entries the list does not show
    // (of a folder left, or a typed name that the filter hides): only shown ones count.
    QStringList pickedInList() const {
        QStringList paths;
        auto* model = list_ ? qobject_cast<QFileSystemModel*>(list_->model()) : nullptr;
        const QItemSelectionModel* selection = list_ ? list_->selectionModel() : nullptr;
        if (!model || !selection)
            return paths;
        const QModelIndex root = list_->rootIndex();
        for (const QModelIndex& index : selection->selectedRows()) {
            const bool shown = index.parent() == root && model->index(index.row(), 0, root) == index;
            if (shown && !paths.contains(model->filePath(index)))
                paths.append(model->filePath(index));
        }
        return paths;
    }

    // What the field holds: one name, or several in double quotation marks; relative to the
    // folder shown unless absolute.
    QStringList typedPaths() const {
        const QString text = nameField_ ? nameField_->text().trimmed() : QString();
        QStringList names;
        if (text.startsWith(QLatin1Char('"'))) {
            static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
            for (const QRegularExpressionMatch& match : quoted.globalMatch(text))
                names.append(match.captured(1));
        } else if (!text.isEmpty()) {
            names.append(text);
        }
        QStringList paths;
        for (QString name : std::as_const(names)) {
            if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
                name = QDir::homePath() + name.mid(1);
            paths.append(QDir::cleanPath(directory().absoluteFilePath(name)));
        }
        return paths;
    }

    void returnInNameField() {
        acceptTyped();
        // The key goes on to the dialog's default button, which would answer it a second time.
        returnAnswered_ = true;
        QTimer::singleShot(0, this, [this] { returnAnswered_ = false; });
    }

    void acceptTyped() {
        const QStringList typed = typedPaths();
        if (typed.isEmpty())
            return;
        for (const QString& path : typed)
            if (QFileInfo(path).isDir()) {
                setDirectory(path);
                nameField_->clear();
                clearListSelection();
                return;
            }
        for (const QString& path : typed)
            if (!QFileInfo::exists(path)) {
                refuse(QStringLiteral("\"%1\" was not found.").arg(QFileInfo(path).fileName()));
                return;
            }
        if (!allCreatable(typed))
            return;
        chosen = typed;
        done(QDialog::Accepted);
    }

    // Folders and ".yaml" files (the extension exactly: not "YAML", not "yml").
    bool allCreatable(const QStringList& paths) {
        for (const QString& path : paths) {
            const QFileInfo info(path);
            if (!info.isDir() && info.suffix() != QLatin1String("yaml")) {
                refuse(QStringLiteral("\"%1\" is not a .yaml file. Choose .yaml files or folders.")
                           .arg(info.fileName()));
                return false;
            }
        }
        return true;
    }

    // A word why, and the dialog stays as it was but for a selection that named the refused file.
    void refuse(const QString& why) {
        clearListSelection();
        QMessageBox::warning(this, windowTitle(), why);
    }

    void clearListSelection() {
        if (list_ && list_->selectionModel())
            list_->selectionModel()->clearSelection();
    }

    QLineEdit* nameField_ = nullptr;
    QListView* list_ = nullptr;
    bool returnAnswered_ = false;
};
} // namespace

QStringList chooseYamlFiles(QWidget* parent) {
    YamlFileDialog dialog(parent, QStringLiteral("Select a .yaml file(s) to create resources."));
    dialog.setObjectName(QStringLiteral("createFromFileDialog"));
    dialog.setOption(QFileDialog::ReadOnly, true); // no "New Folder"
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("YAML files (*.yaml)"));
    // Only what can be created is listed: "B.YAML" is not a ".yaml" file.
    dialog.setFilter(dialog.filter() | QDir::CaseSensitive);
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(ChooserFolders::folderToOpen(ChooserFolders::createFromFile));
    fitChooserColumns(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    ChooserFolders::rememberChosen(ChooserFolders::createFromFile, dialog.chosen);
    return dialog.chosen;
}
