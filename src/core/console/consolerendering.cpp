/*
 * Turns one console entry into an ordered list of styled text pieces, leaving out the response
 * when it is empty and the error line when there is none.
 */
#include "core/console/consolerendering.h"

#include <QLocale>
#include <QTimeZone>

QString consoleTimestamp(const QDateTime& date) {
    // The C locale keeps the digits the same whatever the user's language.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<ConsolePiece> renderConsoleEntry(const ConsoleEntry& entry, const std::optional<ConsoleError>& error) {
    QList<ConsolePiece> pieces;
    pieces.append({consoleTimestamp(entry.date), ConsoleStyle::Timestamp, {}});
    pieces.append({QString(QChar(0xE0B0)) + QLatin1Char(' '), ConsoleStyle::Separator, {}});
    pieces.append({entry.command + QLatin1Char('\n'), ConsoleStyle::Text, {}});
    if (!entry.response.isEmpty()) {
        // Only the display is cut, and never inside a character made of several code points.
        QString shown = truncated(entry.response, kConsoleResponseLimit, QString(QChar(0x2026)));
        shown += QLatin1Char('\n');
        // Links are sought in the cut text, since their ranges must fit this piece.
        pieces.append({shown, ConsoleStyle::Text, detectLinks(shown)});
    }
    if (error)
        pieces.append({error->description + QLatin1Char('\n'), ConsoleStyle::Error, {}});
    return pieces;
}
