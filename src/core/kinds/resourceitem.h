#pragma once

#include "core/kinds/kubetableitem.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The part every listed kind shares: the object's time stamp as kubectl printed it and the age
// read from it. The fields are written by the merge, on the main queue only.
class ResourceItem : public KubeTableItem {
public:
    using KubeTableItem::KubeTableItem;

    // Seconds from the time stamp to now, as of the last `getAge` that could parse it.
    double startTimeInterval = 0.0;
    QString startTimeString;

    // The age text; "<unknown>" (and `startTimeInterval` untouched) when the time stamp does not
    // parse.
    virtual QString getAge();

    // The parsed time stamp, parsed again only when `startTimeString` has changed, so sorting a
    // large table by age does not parse every row at every comparison.
    std::optional<QDateTime> startTime() const;

private:
    mutable QString parsedFrom_;
    mutable std::optional<QDateTime> parsed_;
    mutable bool parsedOnce_ = false;
};
