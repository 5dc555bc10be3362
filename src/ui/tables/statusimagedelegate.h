#pragma once

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>
#include <optional>

// The table cells' default drawing: the image a cell names (ResourceTableModel::ImageNameRole:
// pods' readiness, volumes' status, jobs' completions) before its text, and the text in the
// colour its row names (ResourceTableModel::ColorNameRole: events by type).
class StatusImageDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The picture of an image name; a null icon for names it does not know.
    static QIcon image(const QString& name);
    // The colour of a colour name; none for the standard text colour and names it does not know.
    static std::optional<QColor> color(const QString& name);

    // The text keeps this many pixels from each grid line.
    static constexpr int cellMargin = 4;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
