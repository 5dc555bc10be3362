#pragma once

#include "core/kinds/resourceitem.h"

// One row of the services table.
class Service final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    QString type;
    QString clusterIP;
    QString externalIP; // the host name of the first load-balancer ingress
    QString ports;      // the ports, ":" and the node ports, without empty sides
};
