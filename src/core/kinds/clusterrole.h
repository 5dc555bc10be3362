#pragma once

#include "core/kinds/resourceitem.h"

// One row of the cluster roles table.
class ClusterRole final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 ruleCount = 0;
};
