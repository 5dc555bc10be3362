#pragma once

#include "core/kinds/resourceitem.h"

// One row of the replica sets table.
class ReplicaSet final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 desired = 0; // the replica count
    qint64 current = 0; // the available replicas
    qint64 ready = 0;
};
