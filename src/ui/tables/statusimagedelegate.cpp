#include "ui/tables/statusimagedelegate.h"

#include "core/tables/resourcetablemodel.h"
#include "ui/style/images.h"

#include <QApplication>
#include <QHash>
#include <QPainter>

QIcon StatusImageDelegate::image(const QString& name) {
    return namedImage(name);
}

std::optional<QColor> StatusImageDelegate::color(const QString& name) {
    // The platform's orange and red, as the desktop toolkit the names come from defines them.
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("orangeColor"), QColor(255, 128, 0)},
        {QStringLiteral("redColor"), QColor(255, 0, 0)},
    };
    const auto found = colours.constFind(name);
    if (found == colours.constEnd())
        return std::nullopt;
    return *found;
}

void StatusImageDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the normal text colour changes; selected text is drawn with the palette's highlighted
    // colour.
    if (const auto colour = color(index.data(ResourceTableModel::ColorNameRole).toString()))
        option->palette.setColor(QPalette::Text, *colour);
    const QString name = index.data(ResourceTableModel::ImageNameRole).toString();
    if (name.isEmpty())
        return;
    const QIcon icon = image(name);
    if (icon.isNull())
        return;
    option->icon = icon;
    // The style draws the icon only when this feature is set, so setting the icon alone would show
    // nothing.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(14, 14);
}

void StatusImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    // No focus frame around one cell: the table selects whole rows, and the selection shows where
    // the keyboard is. Otherwise the first cell of a table just filled wears one.
    cell.state &= ~QStyle::State_HasFocus;
    // The background over the whole cell, the text and image inside its margins.
    QStyleOptionViewItem panel = cell;
    initStyleOption(&panel, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
    cell.rect.adjust(cellMargin, 0, -cellMargin, 0);
    QStyledItemDelegate::paint(painter, cell, index);
}

QSize StatusImageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * cellMargin, 0);
}
