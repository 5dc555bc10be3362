#pragma once

#include "core/kinds/resourceitem.h"

// One row of the service accounts table.
class ServiceAccount final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 secretsCount = 0;
};
