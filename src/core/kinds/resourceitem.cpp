/*
 * Derives a row's age from its time stamp text and caches the parse, a failed one included, until
 * that text changes.
 */
#include "core/kinds/resourceitem.h"

#include "core/util/timeutilities.h"

QString ResourceItem::getAge() {
    const std::optional<QDateTime> start = startTime();
    if (!start)
        return QStringLiteral("<unknown>");
    // Dividing by 1000.0 keeps the fraction: 90500 ms becomes 90.5 seconds.
    startTimeInterval = static_cast<double>(start->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    return ageDescription(startTimeInterval, false);
}

std::optional<QDateTime> ResourceItem::startTime() const {
    if (!parsedOnce_ || parsedFrom_ != startTimeString) {
        parsedFrom_ = startTimeString;
        parsed_ = isoDateFormatter().dateFromString(startTimeString);
        parsedOnce_ = true;
    }
    return parsed_;
}
