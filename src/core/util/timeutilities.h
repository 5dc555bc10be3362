#pragma once

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <optional>

// The age text of every table row: "<1m" up to a minute, then minutes, hours and minutes, days.
QString ageDescription(double seconds, bool approximate = false);

// The one shared parser of kubectl time stamps: RFC 3339 date and time with seconds and a zone
// designator, no fractional seconds. Made once, then only read (from any thread).
class IsoDateFormatter final {
public:
    std::optional<QDateTime> dateFromString(const QString& text) const;

private:
    QRegularExpression shape_{
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(Z|z|([+-])(\d{2}):?(\d{2}))$)")};
};
const IsoDateFormatter& isoDateFormatter();
