/*
 * Adds a named text colour and a named icon to the standard item options, both looked up from the
 * index's roles; a name that yields nothing leaves the base class's choice in place.
 */
#include "ui/tables/statusimagedelegate.h"

#include "core/tables/resourcetablemodel.h"
#include "ui/style/images.h"

#include <QHash>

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
