#pragma once

#include "core/consoleentry.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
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

// A custom action's name pattern: "*" stands for any run of characters; nothing else is
// escaped, so other characters keep their regular-expression meaning.
class Glob final {
public:
    Glob(QString pattern, QString patternRegex)
        : pattern(std::move(pattern))
        , patternRegex(std::move(patternRegex)) {}

    QString pattern;
    QString patternRegex;

    void compilePattern();
    // A whole-name, case-sensitive match; a pattern that is not a valid expression matches nothing.
    bool matches(const QString& name) const;
};

// One link found in a text: a range in UTF-16 code units and the link's value (the matched text).
struct TextLink {
    qsizetype start = 0;
    qsizetype length = 0;
    QString value;
};
// The console's link detection, with its fixed expression.
QList<TextLink> detectLinks(const QString& text);
const QString& linkDetectionPattern();

// The bytes as UTF-8 text; none when they are not valid UTF-8.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

// A leading "~" or "~user" becomes that user's home folder.
QString expandingTildeInPath(const QString& path);

ConsoleError makeConsoleError(const QString& text);

// The Application Support folder with these components appended, created when missing (the
// callback is told when it was). None when it cannot be had.
std::optional<QString> applicationSupportDirectory(const QStringList& pathComponents,
                                                   const std::function<void(const QString&)>& onCreate = {});
// The application's cache folder: its identifier inside the user's cache folder.
QString applicationCacheDirectory();

// The entries of a folder (hidden ones too), each as a full path; empty when it cannot be listed.
QStringList directoryContents(const QString& folder);

// The text cut to `length` user-perceived characters, with `trailing` after a cut.
QString truncated(const QString& text, qsizetype length, const QString& trailing);

// `length` characters drawn uniformly from a-z and 0-9 with the system's secure generator.
QString randomName(qsizetype length);
