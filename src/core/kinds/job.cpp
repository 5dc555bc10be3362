/*
 * Derives a job row's display texts from its counts and time stamps, parsing the stamps anew on
 * each call and changing nothing in the row.
 */
#include "core/kinds/job.h"

#include "core/util/timeutilities.h"

QString Job::getCompletions() const {
    return QStringLiteral("%1/%2").arg(succeeded).arg(completions);
}

QString Job::getCompletionsImage() const {
    // With 3 wanted, 0 succeeded is unavailable, 2 is partial and 3 is available. A job that wants
    // 0 is available at once, since 0 < 0 is false.
    if (succeeded < completions)
        return succeeded < 1 ? QStringLiteral("NSStatusUnavailable") : partiallyAvailableImage();
    return QStringLiteral("NSStatusAvailable");
}

QString Job::getDuration() const {
    const std::optional<QDateTime> start = isoDateFormatter().dateFromString(lastStartTime);
    const std::optional<QDateTime> end = isoDateFormatter().dateFromString(lastEndTime);
    if (!start || !end)
        return QString();
    return ageDescription(static_cast<double>(start->msecsTo(*end)) / 1000.0, false);
}

QString Job::getLastStartAge() const {
    const std::optional<QDateTime> start = isoDateFormatter().dateFromString(lastStartTime);
    if (!start)
        return QStringLiteral("<unknown>");
    return ageDescription(static_cast<double>(start->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0,
                          false);
}
