#pragma once

#include <QStyledItemDelegate>

// Makes the text fields of the custom environment variables table: each editor is named after
// its column's field ("CustomEnvVarField", "CustomEnvValueField"), and the end of its editing is
// handed to the model as the end of editing of that field.
class CustomEnvVarCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
