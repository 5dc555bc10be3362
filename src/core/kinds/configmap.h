#pragma once

#include "core/kinds/resourceitem.h"

// One row of the config maps table.
class ConfigMap final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 dataLength = 0; // no listing fills it
};
