#pragma once

#include "core/kinds/resourceitem.h"

// One row of the endpoints table.
class Endpoint final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 dataLength = 0; // no listing fills it
    QString targets;
    QString endpoints;
    QString ports;
};
