#include "core/console/consolerendering.h"

#include <QLocale>
#include <QTimeZone>

QString consoleTimestamp(const QDateTime& date) {
    // The C locale keeps the digits the same whatever the user's language.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString shownResponse(const QString& response) {
    // Never cut inside a character made of several code points.
    return truncated(response, kConsoleResponseLimit, QString(QChar(0x2026)));
}

QList<ConsolePiece> renderConsoleEntry(const ConsoleEntry& entry, const std::optional<ConsoleError>& error) {
    QList<ConsolePiece> pieces;
    pieces.append({consoleTimestamp(entry.date), ConsoleStyle::Timestamp, {}});
    pieces.append({QString(QChar(0xE0B0)) + QLatin1Char(' '), ConsoleStyle::Separator, {}});
    pieces.append({entry.command + QLatin1Char('\n'), ConsoleStyle::Text, {}});
    if (!entry.response.isEmpty()) {
        QString shown = shownResponse(entry.response) + QLatin1Char('\n');
        pieces.append({shown, ConsoleStyle::Text, detectLinks(shown)});
    }
    if (error)
        pieces.append({error->description + QLatin1Char('\n'), ConsoleStyle::Error, {}});
    return pieces;
}
