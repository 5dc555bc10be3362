/*
 * Passes text between table cells and frameless line edits; the object name an editor gets at
 * creation decides later which field its finished edit belongs to.
 */
#include "ui/preferences/customenvvarcelldelegate.h"

#include "core/settings/customenvvarsmodel.h"

#include <QLineEdit>

QWidget* CustomEnvVarCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    Q_UNUSED(option);
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setObjectName(CustomEnvVarsModel::fieldIdentifier(index.column()));
    return field;
}

void CustomEnvVarCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* field = qobject_cast<QLineEdit*>(editor))
        field->setText(index.data(Qt::EditRole).toString());
}

void CustomEnvVarCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                            const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return;
    // The variables model is told which field ended by the name set in createEditor, not by the
    // column. Another kind of model gets an ordinary edit-role write to the same index.
    if (auto* envVars = qobject_cast<CustomEnvVarsModel*>(model))
        envVars->controlTextDidEndEditing(field->objectName(), index.row(), field->text());
    else
        model->setData(index, field->text(), Qt::EditRole);
}
