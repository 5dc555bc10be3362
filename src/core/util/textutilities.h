#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <optional>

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
    // The expression is made once per `patternRegex` and kept, since one pattern is matched
    // against every row of a table (one thread at a time).
    bool matches(const QString& name) const;

private:
    mutable QRegularExpression expression_;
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

// The text cut to `length` user-perceived characters, with `trailing` after a cut.
QString truncated(const QString& text, qsizetype length, const QString& trailing);
