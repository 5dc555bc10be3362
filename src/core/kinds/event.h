#pragma once

#include "core/kinds/resourceitem.h"

#include <QDateTime>

// One row of the events table.
class Event final : public ResourceItem {
public:
    explicit Event(QString name)
        : ResourceItem(std::move(name))
        , startDate(QDateTime::currentDateTimeUtc()) {}

    QString type;
    QString reason;
    QString object;      // the involved object's kind, "/" and its name
    QString message;     // on one line: its line breaks and TABs are blanks
    QDateTime startDate; // when this row was made; nothing changes it

    // The name of the colour of the row's text: by the event's type, exactly as listed.
    QString getEventColor() const;

    static QString warningColor() { return QStringLiteral("orangeColor"); }
    static QString errorColor() { return QStringLiteral("redColor"); }
    static QString labelColor() { return QStringLiteral("labelColor"); }
};
