/*
 * Converts the raw text of listing fields into clean strings, numbers and word lists. The
 * functions keep no state and report no errors: input that does not fit gives an empty value, zero
 * or the text itself, depending on the function. Quoted strings take the longest path, where
 * escapes are decoded one at a time and raw bytes are collected until they can be read as UTF-8.
 */
#include "core/kinds/fieldconversions.h"

#include <QByteArray>

QString FieldConversions::present(QStringView field) {
    // Only a whole-field match counts, so a joined value such as "<no value>/web" passes unchanged
    // and needs withoutMissingParts.
    return field == noValue ? QString() : field.toString();
}

QString FieldConversions::withoutMissingParts(QStringView joined, QChar separator) {
    QStringList parts;
    bool anyPresent = false;
    for (QStringView part : joined.split(separator)) {
        if (part == noValue) {
            // The empty part keeps its place, so the separator still shows which side is missing:
            // "<no value>/web" becomes "/web", while "<no value>/<no value>" becomes empty.
            parts.append(QString());
        } else {
            parts.append(part.toString());
            anyPresent = true;
        }
    }
    return anyPresent ? parts.join(separator) : QString();
}

// The digits are checked by hand because toLongLong alone would accept surrounding blanks. "+7"
// gives 7, while "-", " 7" and "9223372036854775808" (one past the maximum) give 0.
qint64 FieldConversions::count(QStringView field) {
    QStringView digits = field;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return 0;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    // Checked above: only sign and ASCII digits reach the conversion, which reports overflow.
    const qint64 value = field.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString FieldConversions::list(QStringView field) {
    QStringList pieces;
    // Skipping empty parts removes the trailing comma's piece: "a,b," becomes "a, b".
    for (QStringView piece : field.split(QLatin1Char(','), Qt::SkipEmptyParts))
        pieces.append(piece.toString());
    return pieces.join(QStringLiteral(", "));
}

QStringList FieldConversions::words(QStringView field) {
    QStringList out;
    for (QStringView word : field.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(word.toString());
    return out;
}

QString FieldConversions::capitalized(QStringView field) {
    QString out;
    out.reserve(field.size());
    bool wordStart = true;
    for (const QChar c : field) {
        // White space is copied as it stands, so spacing survives: "not  READY" becomes "Not
        // Ready" with both blanks.
        if (c.isSpace()) {
            out.append(c);
            wordStart = true;
            continue;
        }
        out.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return out;
}

namespace {
int hexValue(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// The value of `digits` hexadecimal digits at `at`, or -1.
qint64 hexAt(QStringView text, qsizetype at, int digits) {
    if (at + digits > text.size())
        return -1;
    qint64 value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = hexValue(text.at(at + i));
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}
} // namespace

QString FieldConversions::goUnquoted(QStringView field) {
    // The size check comes first because a lone quote is both front and back, and would leave a
    // body of negative length.
    if (field.size() < 2 || field.front() != QLatin1Char('"') || field.back() != QLatin1Char('"'))
        return field.toString();
    const QStringView body = field.sliced(1, field.size() - 2);
    QString out;
    out.reserve(body.size());
    // Go escapes the bytes of invalid UTF-8 one by one; they are gathered and decoded together.
    QByteArray bytes;
    const auto flushBytes = [&] {
        if (!bytes.isEmpty()) {
            out += QString::fromUtf8(bytes);
            bytes.clear();
        }
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // A backslash at the very end has nothing to escape and is kept as a character.
        if (c != QLatin1Char('\\') || i + 1 == body.size()) {
            flushBytes();
            out.append(c);
            continue;
        }
        const QChar e = body.at(++i);
        if (e == QLatin1Char('x')) {
            const qint64 value = hexAt(body, i + 1, 2);
            if (value >= 0) {
                // Bytes wait here because one character can span several escapes: \xe2\x82\xac
                // must be decoded as a whole to give the euro sign.
                bytes.append(char(value));
                i += 2;
                continue;
            }
        }
        // Pending bytes go out before any other escape, or the text would change order.
        flushBytes();
        switch (e.unicode()) {
        case 'a':
            out.append(QChar(0x07));
            break;
        case 'b':
            out.append(QChar(0x08));
            break;
        case 'f':
            out.append(QChar(0x0c));
            break;
        case 'n':
            out.append(QChar(0x0a));
            break;
        case 'r':
            out.append(QChar(0x0d));
            break;
        case 't':
            out.append(QChar(0x09));
            break;
        case 'v':
            out.append(QChar(0x0b));
            break;
        case 'u':
        case 'U': {
            const int digits = e == QLatin1Char('u') ? 4 : 8;
            const qint64 value = hexAt(body, i + 1, digits);
            if (value >= 0 && value <= 0x10ffff) {
                const char32_t code = char32_t(value);
                out += QString::fromUcs4(&code, 1);
                i += digits;
            } else {
                // A bad or too large code stays visible as written: the index does not move past
                // the digits, so the next turns copy them as plain text.
                out.append(QLatin1Char('\\'));
                out.append(e);
            }
            break;
        }
        default: // \\ and \" and anything Go does not write: the character itself
            out.append(e);
            break;
        }
    }
    // The body may end in byte escapes, which no later character has flushed.
    flushBytes();
    return out;
}

QString FieldConversions::oneLine(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // The CR is dropped and the LF after it makes the blank, so "a\r\nb" becomes "a b"; a CR
        // on its own becomes a blank itself.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // CR LF is one line break
        const bool lineBreak = c == 0x85 || c == 0x2028 || c == 0x2029;
        out.append(c < 0x20 || c == 0x7f || lineBreak ? QChar(u' ') : QChar(c));
    }
    return out;
}
