#pragma once

#include "core/kinds/resourceitem.h"

// One row of the jobs table.
class Job final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 completions = 0; // wanted
    qint64 succeeded = 0;
    QString lastStartTime;
    QString lastEndTime;
    QString lastStatus;  // the conditions' types, ", "-joined
    QString lastReason;  // their reasons in the same order; an empty reason keeps its place
    QString lastMessage; // nothing writes it

    // "succeeded/completions".
    QString getCompletions() const;
    // Unavailable while none succeeded, partially available while some did, available when all
    // did.
    QString getCompletionsImage() const;
    // The time from start to completion; empty while either is unknown (a running job).
    QString getDuration() const;
    // The age of the start time; leaves `startTimeInterval` alone.
    QString getLastStartAge() const;

    static QString partiallyAvailableImage() { return QStringLiteral("NSStatusPartiallyAvailable"); }
};
