/*
 * Turns a row's time stamps into age texts by measuring the seconds up to now; a stamp that gives
 * no date yields "<unknown>".
 */
#include "core/kinds/cronjob.h"

#include "core/util/timeutilities.h"

namespace {
std::optional<double> secondsSince(const QString& stamp) {
    const std::optional<QDateTime> date = isoDateFormatter().dateFromString(stamp);
    if (!date)
        return std::nullopt;
    // Dividing as a double keeps the fraction: 1500 ms gives 1.5.
    return static_cast<double>(date->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}
} // namespace

QString CronJob::getLastScheduleAge() {
    const std::optional<double> seconds = secondsSince(lastScheduleTime);
    if (!seconds)
        return QStringLiteral("<unknown>");
    // Reached only with a parsed stamp, so a failed parse keeps the previous interval.
    startTimeInterval = *seconds;
    return ageDescription(*seconds, false);
}

QString CronJob::getAge() {
    const std::optional<QDateTime> start = startTime();
    if (!start)
        return QStringLiteral("<unknown>");
    return ageDescription(static_cast<double>(start->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0,
                          false);
}
