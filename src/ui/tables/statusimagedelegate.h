#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

// Draws the image a table cell names (ResourceTableModel::ImageNameRole): the readiness of pods.
class StatusImageDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The picture of an image name; a null icon for names it does not know.
    static QIcon image(const QString& name);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
