#pragma once

#include "core/kinds/resourceitem.h"

#include <algorithm>

// One row of the deployments table. `desired` is what the row's slider shows and sets;
// `previousDesired` the count last listed or confirmed. They differ only while a change the
// slider made waits for its confirmation.
class Deployment final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 previousDesired = 0;
    qint64 desired = 0;
    qint64 current = 0; // ready replicas
    qint64 upToDate = 0;
    qint64 available = 0;

    // The slider's range is 0 to this: room to double the listed count, and never less than 10,
    // so a deployment scaled to 0 can be brought back.
    qint64 sliderMaximum() const { return std::max<qint64>(10, 2 * previousDesired); }
};
