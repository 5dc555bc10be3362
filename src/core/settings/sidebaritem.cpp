#include "core/settings/sidebaritem.h"

QString SidebarItem::imageName() const {
    QString image = name.toLower();
    image.remove(QLatin1Char(' '));
    return image + QStringLiteral("-sidebar");
}

const QList<SidebarItem>& sidebarTree() {
    static const QList<SidebarItem> tree = {
        {QStringLiteral("Infrastructure"),
         {{QStringLiteral("Pods")},
          {QStringLiteral("Deployments")},
          {QStringLiteral("Services")},
          {QStringLiteral("Persistent Volumes")},
          {QStringLiteral("Endpoints")},
          {QStringLiteral("Daemon Sets")},
          {QStringLiteral("Replica Sets")}}},
        {QStringLiteral("Tasks"), {{QStringLiteral("Cron Jobs")}, {QStringLiteral("Jobs")}}},
        {QStringLiteral("Configuration"),
         {{QStringLiteral("Cluster Roles")},
          {QStringLiteral("Config Maps")},
          {QStringLiteral("Secrets")},
          {QStringLiteral("Service Accounts")}}},
        {QStringLiteral("Status"), {{QStringLiteral("Events")}}},
    };
    return tree;
}
