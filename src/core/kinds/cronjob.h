#pragma once

#include "core/kinds/resourceitem.h"

// One row of the cron jobs table. Its `startTimeInterval` follows the last scheduled run, not
// the creation time.
class CronJob final : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    QString schedule;
    QString suspend;     // True, False or empty
    bool active = false; // some job of it runs now
    QString lastScheduleTime;

    // The age of the last scheduled run ("<unknown>" when it never ran); writes
    // `startTimeInterval` when the time parses.
    QString getLastScheduleAge();
    // The age of the creation time; leaves `startTimeInterval` alone.
    QString getAge() override;
};
