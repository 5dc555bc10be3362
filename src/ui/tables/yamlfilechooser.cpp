#include "ui/tables/yamlfilechooser.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {
// Qt's own panel enters a folder instead of choosing it: this one takes folders too.
class YamlFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QStringList chosen;

    void accept() override {
        QStringList paths;
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
            auto* model = qobject_cast<QFileSystemModel*>(view->model());
            if (!model || !view->isVisible() || !view->selectionModel())
                continue;
            for (const QModelIndex& index : view->selectionModel()->selectedRows())
                paths.append(model->filePath(index));
        }
        if (paths.isEmpty()) {
            QFileDialog::accept(); // a typed name: Qt's own handling
            chosen = selectedFiles();
            return;
        }
        chosen = paths;
        done(QDialog::Accepted);
    }
};
} // namespace

QStringList chooseYamlFiles(QWidget* parent) {
    YamlFileDialog dialog(parent, QStringLiteral("Select a .yaml file(s) to create resources."));
    dialog.setObjectName(QStringLiteral("createFromFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true); // no "New Folder"
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("YAML files (*.yaml)"));
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList paths;
    for (const QString& path : std::as_const(dialog.chosen)) {
        const QFileInfo info(path);
        if (info.isDir() || info.suffix() == QLatin1String("yaml"))
            paths.append(path);
    }
    return paths;
}
