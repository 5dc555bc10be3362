#include "ui/style/images.h"

#include <QFile>
#include <QHash>

static void loadImageResources() {
    Q_INIT_RESOURCE(icons);
}

QIcon namedImage(const QString& name) {
    static const bool loaded = (loadImageResources(), true); // the resources live in a static library
    Q_UNUSED(loaded)
    // The platform's three status images have counterparts of our own.
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("NSStatusAvailable"), QStringLiteral("status-available")},
        {QStringLiteral("NSStatusPartiallyAvailable"), QStringLiteral("status-partially-available")},
        {QStringLiteral("NSStatusUnavailable"), QStringLiteral("status-unavailable")},
        // The default images of custom actions: toolbar and menu.
        {QStringLiteral("NSAdvanced"), QStringLiteral("action-toolbar")},
        {QStringLiteral("NSSmartBadgeTemplate"), QStringLiteral("action-menu")},
    };
    const QString file = QStringLiteral(":/icons/") + aliases.value(name, name) + QStringLiteral(".svg");
    return QFile::exists(file) ? QIcon(file) : QIcon();
}
