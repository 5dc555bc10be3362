/*
 * Turns ages in seconds into short texts and parses time stamps into UTC. Parsing first checks the
 * shape with a regular expression, then the ranges of the numbers.
 */
#include "core/util/timeutilities.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

QString ageDescription(double seconds, bool approximate) {
    if (!(seconds > 60.0)) // also NaN and negative ages
        return QStringLiteral("<1m");
    // Infinity passes the first test and ends here. The bound keeps the cast to qint64 within
    // range.
    if (!std::isfinite(seconds) || seconds > 9.0e15)
        return QStringLiteral("--");
    const auto whole = static_cast<qint64>(std::floor(seconds));
    // The limits are strict: 86400 seconds still reads "24h 0m" and 3600 reads "60m". 90000
    // seconds gives "1 day", and only this branch honours approximate.
    if (seconds > 86400.0) {
        const qint64 days = whole / 86400;
        const QString text = days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
        return approximate ? QStringLiteral("About ") + text : text;
    }
    if (seconds > 3600.0)
        return QStringLiteral("%1h %2m").arg(whole / 3600).arg((whole % 3600) / 60);
    return QStringLiteral("%1m").arg(whole / 60);
}

std::optional<QDateTime> IsoDateFormatter::dateFromString(const QString& text) const {
    const QRegularExpressionMatch match = shape_.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    const QTime time(hour, minute, second);
    // The expression accepts any digits, so February 30 or hour 25 is turned down here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    // Group 8 is the sign, empty for Z, which leaves the offset at 0.
    if (!match.captured(8).isEmpty()) {
        const int hours = match.captured(9).toInt();
        const int minutes = match.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "+05:30" gives 19800 seconds, so 12:00:00 there becomes 06:30:00 UTC.
        offset = (hours * 3600 + minutes * 60) * (match.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

const IsoDateFormatter& isoDateFormatter() {
    static const IsoDateFormatter formatter; // thread-safe once-only initialisation
    return formatter;
}
