/*
 * A collection of free functions and small classes for age texts, time stamps, name patterns,
 * links, paths and random names. They work independently of each other, apart from detectLinks,
 * which takes its expression from linkDetectionPattern. Failure is reported through the return
 * value: an empty optional, an empty list or the unchanged input, depending on the function. A
 * link expression that does not compile is the exception and ends the program.
 */
#include "core/utilities.h"

#include "buildinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <pwd.h>

// Picks the unit by size and rounds down: 119 seconds gives "1m", 5400 gives "1h 30m" and 200000
// gives "2 days". The approximate prefix applies to days alone.
QString ageDescription(double seconds, bool approximate) {
    if (!(seconds > 60.0)) // also NaN and negative ages
        return QStringLiteral("<1m");
    // Must come before the cast below, because converting infinity or a value too large for qint64
    // is undefined behaviour.
    if (!std::isfinite(seconds) || seconds > 9.0e15)
        return QStringLiteral("--");
    const auto whole = static_cast<qint64>(std::floor(seconds));
    if (seconds > 86400.0) {
        const qint64 days = whole / 86400;
        const QString text = days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
        return approximate ? QStringLiteral("About ") + text : text;
    }
    if (seconds > 3600.0)
        return QStringLiteral("%1h %2m").arg(whole / 3600).arg((whole % 3600) / 60);
    return QStringLiteral("%1m").arg(whole / 60);
}

// Returns the moment in UTC, or nothing when the shape, the date, the time or the zone offset is
// out of range. Fractional seconds already fail the shape.
std::optional<QDateTime> IsoDateFormatter::dateFromString(const QString& text) const {
    const QRegularExpressionMatch match = shape_.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (!match.captured(8).isEmpty()) {
        const int hours = match.captured(9).toInt();
        const int minutes = match.captured(10).toInt();
        // Two digits can reach 99, so the offset's parts need their own range test.
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // The sign is applied to hours and minutes together: "-03:30" is -12600 seconds, and
        // 10:00:00 with it becomes 13:30:00 UTC.
        offset = (hours * 3600 + minutes * 60) * (match.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

const IsoDateFormatter& isoDateFormatter() {
    static const IsoDateFormatter formatter; // thread-safe once-only initialisation
    return formatter;
}

void Glob::compilePattern() {
    // The anchors are added before the stars are replaced, and the result is stored in
    // patternRegex. matches reads only that field, so call this again after changing pattern.
    patternRegex = QStringLiteral("^") + pattern + QStringLiteral("$");
    patternRegex.replace(QStringLiteral("*"), QStringLiteral(".*?"));
}

bool Glob::matches(const QString& name) const {
    // Built from patternRegex at each call, so a changed field takes effect at once, at the cost
    // of compiling the expression for every name.
    const QRegularExpression expression(patternRegex);
    return expression.isValid() && expression.match(name).hasMatch();
}

const QString& linkDetectionPattern() {
    static const QString pattern =
        QStringLiteral("(?xi)\n") +
        QString::fromUtf8(
            R"RE((?:(?:https?|ftp):\/\/|\b(?:[a-z\d]+\.))(?:(?:[^\s()<>]+|\((?:[^\s()<>]+|(?:\([^\s()<>]+\)))?\))+(?:\((?:[^\s()<>]+|(?:\(?:[^\s()<>]+\)))?\)|[^\s`!()\[\]{};:'".,<>?«»“”‘’]))?)RE");
    return pattern;
}

QList<TextLink> detectLinks(const QString& text) {
    // \s as Unicode white space, so a no-break space ends a link.
    const QRegularExpression expression(linkDetectionPattern(),
                                        QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT_X(expression.isValid(), "detectLinks", "the link expression must compile");
    // Covers release builds, where the assertion is compiled out.
    if (!expression.isValid())
        qFatal("link expression does not compile: %s", qPrintable(expression.errorString()));
    QList<TextLink> links;
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Start and length count UTF-16 units of the given text, so they can be used on that
        // QString directly. Matches come in text order and do not overlap.
        links.append({match.capturedStart(), match.capturedLength(), match.captured()});
    }
    return links;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens during this conversion to QString, so the error state must be read
    // afterwards.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString expandingTildeInPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    // For "~bob/docs" the slash is at 4, user is "bob" and rest is "/docs". A bare "~" has no
    // slash and leaves both empty, which selects the current user's home.
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else {
        const passwd* entry = getpwnam(user.toLocal8Bit().constData());
        if (!entry)
            return path;
        // The entry lives in storage that the C library reuses for later lookups, so the folder is
        // copied out right away.
        home = QString::fromLocal8Bit(entry->pw_dir);
    }
    if (home.endsWith(QLatin1Char('/')) && rest.startsWith(QLatin1Char('/')))
        home.chop(1);
    return home + rest;
}

ConsoleError makeConsoleError(const QString& text) {
    return {QStringLiteral("Console"), -1, text};
}

std::optional<QString> applicationSupportDirectory(const QStringList& pathComponents,
                                                   const std::function<void(const QString&)>& onCreate) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    QString path = base;
    for (const QString& component : pathComponents)
        path += QLatin1Char('/') + component;
    // An existing folder returns early without the callback, so onCreate can do work meant for a
    // new folder only. A plain file of that name does not pass this test.
    const QFileInfo info(path);
    if (info.exists() && info.isDir())
        return path;
    if (!QDir().mkpath(path))
        return std::nullopt;
    if (onCreate)
        onCreate(path);
    return path;
}

QString applicationCacheDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
           QString::fromUtf8(BuildInfo::bundleIdentifier);
}

QStringList directoryContents(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList paths;
    // Names come in no promised order, so a caller that needs one has to sort.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}

QString truncated(const QString& text, qsizetype length, const QString& trailing) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Counts whole graphemes, so a letter and its combining accent are never separated. Text with
    // fewer than length of them leaves the loop and is returned unchanged.
    while (finder.toNextBoundary() >= 0) {
        ++count;
        if (count == length) {
            const qsizetype cut = finder.position();
            return cut >= text.size() ? text : text.left(cut) + trailing;
        }
    }
    // The count starts at 1 inside the loop and cannot equal a length of zero or less, so that
    // case is handled here.
    if (length <= 0 && !text.isEmpty())
        return trailing;
    return text;
}

QString randomName(qsizetype length) {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    const auto size = static_cast<quint32>(alphabet.size());
    // Rejection sampling: values in the ragged top end of the range would favour some letters.
    const quint32 limit = std::numeric_limits<quint32>::max() - std::numeric_limits<quint32>::max() % size;
    QString name;
    name.reserve(length);
    QRandomGenerator* generator = QRandomGenerator::system();
    while (name.size() < length) {
        const quint32 value = generator->generate();
        if (value < limit)
            name.append(alphabet.at(value % size));
    }
    return name;
}
