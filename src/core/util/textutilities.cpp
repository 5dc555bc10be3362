/*
 * Text helpers for matching names against wildcard patterns, finding links, decoding UTF-8
 * strictly and shortening text by visible characters.
 */
#include "core/util/textutilities.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

void Glob::compilePattern() {
    patternRegex = QStringLiteral("^") + pattern + QStringLiteral("$");
    // "web-*" ends up as "^web-.*?$"; the anchors make the match cover the whole name.
    patternRegex.replace(QStringLiteral("*"), QStringLiteral(".*?"));
}

bool Glob::matches(const QString& name) const {
    // Both pattern fields are public and can change at any time, so the kept expression is
    // compared with the current text before use.
    if (expression_.pattern() != patternRegex)
        expression_.setPattern(patternRegex);
    return expression_.isValid() && expression_.match(name).hasMatch();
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
    // The assertion above vanishes in release builds; this check stops the program there too.
    if (!expression.isValid())
        qFatal("link expression does not compile: %s", qPrintable(expression.errorString()));
    QList<TextLink> links;
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        links.append({match.capturedStart(), match.capturedLength(), match.captured()});
    }
    return links;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so hasError means something only after this
    // line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString truncated(const QString& text, qsizetype length, const QString& trailing) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0) {
        ++count;
        if (count == length) {
            // With length 3, "abcdef" is cut after "abc" and gets the trailing text, while "abc"
            // ends exactly here and stays whole.
            const qsizetype cut = finder.position();
            return cut >= text.size() ? text : text.left(cut) + trailing;
        }
    }
    if (length <= 0 && !text.isEmpty())
        return trailing;
    return text;
}
