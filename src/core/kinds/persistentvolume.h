#pragma once

#include "core/kinds/resourceitem.h"

// One row of the persistent volumes table.
class PersistentVolume final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    QString capacity;
    QString accessModes; // ReadWriteOnce shortened to RWO, ", "-joined
    QString reclaimPolicy;
    QString status;
    QString claim; // namespace "/" name, without a "/" at either end
    QString storageClass;
    QString reason; // no listing fills it

    // The name of the status image: available, or unavailable for every other phase.
    QString statusImage() const {
        return status == QLatin1String("Available") ? QStringLiteral("NSStatusAvailable")
                                                    : QStringLiteral("NSStatusUnavailable");
    }
};
