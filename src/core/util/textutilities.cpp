#include "core/util/textutilities.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <algorithm>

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
    if (length <= 0)
        return text.isEmpty() ? text : trailing;
    // The finder works out every boundary of what it is given up front, and a text can be a whole
    // listing: it is given a front that grows until the cut falls inside it. Whether a boundary
    // falls at a position depends only on what comes before it and the character at it, so one
    // at least a code unit before the front's end (a whole surrogate pair) is one of the text.
    qsizetype front = std::min(text.size(), 2 * length + 16);
    for (;;) {
        const bool whole = front == text.size();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), front);
        qsizetype count = 0;
        for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
            if (!whole && at + 1 >= front)
                break;
            if (++count == length)
                return at >= text.size() ? text : text.left(at) + trailing;
        }
        if (whole)
            return text;
        front = std::min(text.size(), 2 * front);
    }
}
