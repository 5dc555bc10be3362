#pragma once

#include "core/kinds/resourceitem.h"

// One row of the secrets table.
class Secret final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 dataLength = 0; // the number of data keys
    QString type;
};
