#pragma once

#include "core/console/consolemodel.h"
#include "core/util/textutilities.h"

#include <QList>
#include <QString>

// The six text styles of the console; the widget layer gives each its font and colours.
enum class ConsoleStyle { Base, Timestamp, Separator, Text, Error, Link };

// One run of text in one style; a response piece carries its links (ranges within the piece).
struct ConsolePiece {
    QString text;
    ConsoleStyle style = ConsoleStyle::Base;
    QList<TextLink> links;
};

// The most of a response that the console shows, in user-perceived characters.
inline constexpr qsizetype kConsoleResponseLimit = 3000;

// The response as the console shows it: its first characters up to the limit, and an ellipsis
// after a cut. Shown again, the result stays as it is.
QString shownResponse(const QString& response);
// "yyyy-MM-dd HH:mm:ss" in universal time, whatever the local zone.
QString consoleTimestamp(const QDateTime& date);
// The pieces of one entry in order: timestamp, prompt arrow, command line, response, error line.
QList<ConsolePiece> renderConsoleEntry(const ConsoleEntry& entry, const std::optional<ConsoleError>& error);
