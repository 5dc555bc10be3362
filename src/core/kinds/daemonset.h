#pragma once

#include "core/kinds/resourceitem.h"

// One row of the daemon sets table.
class DaemonSet final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 desired = 0;   // desired number scheduled
    qint64 current = 0;   // current number scheduled
    qint64 ready = 0;     // number ready
    qint64 uptodate = 0;  // updated number scheduled
    qint64 available = 0; // number available
    QString nodeSelector; // the key:value pairs, without kubectl's map[...] around them
};
