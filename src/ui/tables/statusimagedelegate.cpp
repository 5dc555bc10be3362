#include "ui/tables/statusimagedelegate.h"

#include "core/kinds/pod.h"
#include "core/tables/resourcetablemodel.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QIcon dot(const QColor& colour, bool tick) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    if (tick) {
        QPainterPath path;
        path.moveTo(10, 16.5);
        path.lineTo(14.5, 21);
        path.lineTo(22.5, 11.5);
        painter.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    return QIcon(pixmap);
}
} // namespace

QIcon StatusImageDelegate::image(const QString& name) {
    static const QHash<QString, QIcon> images = {
        {Pod::availableImage(), dot(QColor(0x85, 0x99, 0x00), false)},   // green
        {Pod::unavailableImage(), dot(QColor(0xdc, 0x32, 0x2f), false)}, // red
        {Pod::completedImage(), dot(QColor(0x93, 0xa1, 0xa1), true)},    // grey, ticked
    };
    return images.value(name);
}

void StatusImageDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString name = index.data(ResourceTableModel::ImageNameRole).toString();
    if (name.isEmpty())
        return;
    const QIcon icon = image(name);
    if (icon.isNull())
        return;
    option->icon = icon;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(14, 14);
}
