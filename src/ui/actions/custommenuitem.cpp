/*
 * Makes the Qt actions that stand for custom actions in menus and toolbars, and loads their
 * images. An item is built without its action: actionItem is set afterwards, and customActionItem
 * reads it back from the object that sent a signal. Image files are read again on each call, since
 * nothing is cached here.
 */
#include "ui/actions/custommenuitem.h"

#include "ui/style/images.h"

#include <QImageReader>
#include <QPixmap>

namespace {
// The image of a file, or none when it is missing or not an image.
std::optional<QImage> readImage(const std::optional<QString>& file) {
    if (!file)
        return std::nullopt;
    QImageReader reader(*file);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
} // namespace

QString menuItemText(const QString& title) {
    QString text = title;
    // Qt draws "&&" as one ampersand, so "Save & Quit" is stored as "Save && Quit" and the item's
    // text() then differs from the title.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

CustomMenuItem::CustomMenuItem(const QString& title, QObject* parent)
    : QAction(menuItemText(title), parent) {}

CustomToolbarItem::CustomToolbarItem(const QString& itemIdentifier, QObject* parent)
    : QAction(parent)
    , itemIdentifier_(itemIdentifier) {
    setObjectName(itemIdentifier);
}

// Null also comes back for a null sender and for an item whose actionItem was not set, so callers
// cannot tell these cases apart.
std::shared_ptr<CustomActionItem> customActionItem(const QObject* sender) {
    if (const auto* menuItem = qobject_cast<const CustomMenuItem*>(sender))
        return menuItem->actionItem;
    if (const auto* toolbarItem = qobject_cast<const CustomToolbarItem*>(sender))
        return toolbarItem->actionItem;
    return nullptr;
}

QIcon toolbarImage(const CustomActionItem& action) {
    if (const std::optional<QImage> image = readImage(action.icon()))
        return QIcon(QPixmap::fromImage(*image));
    return namedImage(QStringLiteral("NSAdvanced"));
}

QIcon menuImage(const CustomActionItem& action) {
    // The aspect ratio is given up: a 32 by 16 image is squeezed to 16 by 16.
    if (const std::optional<QImage> image = readImage(action.menuIcon()))
        return QIcon(
            QPixmap::fromImage(image->scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return namedImage(QStringLiteral("NSSmartBadgeTemplate"));
}
