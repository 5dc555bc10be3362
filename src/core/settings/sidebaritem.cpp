#include "core/settings/sidebaritem.h"

#include "core/kinds/kindregistry.h"

QString SidebarItem::imageName() const {
    QString image = name.toLower();
    image.remove(QLatin1Char(' '));
    return image + QStringLiteral("-sidebar");
}

const QList<SidebarItem>& sidebarTree() {
    static const QList<SidebarItem> tree = [] {
        QList<SidebarItem> headers;
        for (const KindEntry* kind : KindRegistry::sidebarOrder()) {
            if (headers.isEmpty() || headers.last().name != kind->sidebarGroup)
                headers.append(SidebarItem(kind->sidebarGroup));
            headers.last().children.append(SidebarItem(kind->sidebarTitle, {}, kind->kind));
        }
        return headers;
    }();
    return tree;
}
