#include "core/preview/secretyamlmask.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <optional>

// kubectl prints YAML through a JSON-to-YAML encoder with a fixed style: two-space indentation,
// sorted keys, block mappings, and strings as plain, single-quoted, double-quoted (any of the
// three folded over several lines when long) or literal block scalars. This is not a YAML
// parser: it finds the entries of the maps that hold secret values by their indentation and
// decodes only as much of a value as it takes to tell its size.
namespace {

const QString kLastApplied = QStringLiteral("kubectl.kubernetes.io/last-applied-configuration");

int indentOf(const QString& line) {
    int count = 0;
    while (count < line.size() && line.at(count) == QLatin1Char(' '))
        ++count;
    return count;
}

bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

QString stripTrailingBlanks(QString text) {
    while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
        text.chop(1);
    return text;
}

QString stripLeadingBlanks(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && (text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('\t')))
        ++at;
    return text.mid(at);
}

// Flow scalars (plain and quoted) fold their line breaks: one break between two lines becomes a
// blank, each empty line in between a line feed instead.
void appendFolded(QString& value, int emptyLines) {
    if (emptyLines == 0)
        value += QLatin1Char(' ');
    else
        value += QString(emptyLines, QLatin1Char('\n'));
}

QString decodePlain(const QString& first, const QStringList& rest) {
    QString value = stripTrailingBlanks(first);
    int emptyLines = 0;
    for (const QString& line : rest) {
        if (isBlank(line)) {
            ++emptyLines;
            continue;
        }
        if (!value.isEmpty() || emptyLines > 0)
            appendFolded(value, emptyLines);
        emptyLines = 0;
        value += stripTrailingBlanks(line.trimmed());
    }
    return value;
}

std::optional<uint> hexValue(const QString& digits) {
    bool ok = false;
    const uint code = digits.toUInt(&ok, 16);
    return ok ? std::optional<uint>(code) : std::nullopt;
}

// A quoted scalar from its opening quote on; none when it never closes.
std::optional<QString> decodeQuoted(const QString& first, const QStringList& rest) {
    const QChar quote = first.at(0);
    const bool doubleQuoted = quote == QLatin1Char('"');
    QStringList lines{first.mid(1)};
    lines += rest;
    QString value;
    int emptyLines = 0;
    bool pendingBreak = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = index == 0 ? lines.at(0) : stripLeadingBlanks(lines.at(index));
        if (index > 0 && line.isEmpty()) {
            ++emptyLines;
            continue;
        }
        if (pendingBreak) {
            appendFolded(value, emptyLines);
            pendingBreak = false;
        }
        emptyLines = 0;
        qsizetype at = 0;
        QString piece;
        bool closed = false;
        bool escapedBreak = false;
        while (at < line.size()) {
            const QChar c = line.at(at);
            if (c == quote) {
                if (!doubleQuoted && at + 1 < line.size() && line.at(at + 1) == quote) {
                    piece += quote;
                    at += 2;
                    continue;
                }
                closed = true;
                break;
            }
            if (doubleQuoted && c == QLatin1Char('\\')) {
                if (at + 1 >= line.size()) {
                    escapedBreak = true;
                    break;
                }
                const QChar e = line.at(at + 1);
                at += 2;
                switch (e.unicode()) {
                case '0':
                    piece += QChar(0);
                    break;
                case 'a':
                    piece += QChar(7);
                    break;
                case 'b':
                    piece += QChar(8);
                    break;
                case 't':
                case '\t':
                    piece += QLatin1Char('\t');
                    break;
                case 'n':
                    piece += QLatin1Char('\n');
                    break;
                case 'v':
                    piece += QChar(11);
                    break;
                case 'f':
                    piece += QChar(12);
                    break;
                case 'r':
                    piece += QLatin1Char('\r');
                    break;
                case 'e':
                    piece += QChar(27);
                    break;
                case 'N':
                    piece += QChar(0x85);
                    break;
                case '_':
                    piece += QChar(0xA0);
                    break;
                case 'L':
                    piece += QChar(0x2028);
                    break;
                case 'P':
                    piece += QChar(0x2029);
                    break;
                case 'x':
                case 'u':
                case 'U': {
                    const int width = e == QLatin1Char('x') ? 2 : e == QLatin1Char('u') ? 4 : 8;
                    const std::optional<uint> code = hexValue(line.mid(at, width));
                    if (!code)
                        return std::nullopt;
                    at += width;
                    const char32_t point = *code;
                    piece += QString::fromUcs4(&point, 1);
                    break;
                }
                default:
                    piece += e;
                    break; // \" \\ \/ and "\ "
                }
                continue;
            }
            piece += c;
            ++at;
        }
        if (closed) {
            value += piece;
            return value;
        }
        if (escapedBreak) {
            value += piece;
            continue; // the next line joins without a blank
        }
        value += stripTrailingBlanks(piece);
        pendingBreak = true;
    }
    return std::nullopt;
}

// A block scalar: `header` is the indicator text after the key ("|", "|-", "|2+", ">", ...).
std::optional<QString> decodeBlock(const QString& header, const QStringList& rest, int parentIndent) {
    const bool folded = header.at(0) == QLatin1Char('>');
    QChar chomping;
    int explicitIndent = 0;
    for (qsizetype at = 1; at < header.size(); ++at) {
        const QChar c = header.at(at);
        if (c == QLatin1Char('-') || c == QLatin1Char('+'))
            chomping = c;
        else if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            explicitIndent = c.digitValue();
        else if (c == QLatin1Char(' ') || c == QLatin1Char('#'))
            break;
        else
            return std::nullopt;
    }
    int contentIndent = parentIndent + explicitIndent;
    if (explicitIndent == 0) {
        contentIndent = -1;
        for (const QString& line : rest)
            if (!isBlank(line)) {
                contentIndent = indentOf(line);
                break;
            }
    }
    QStringList content;
    for (const QString& line : rest) {
        if (contentIndent < 0 || (isBlank(line) && line.size() <= contentIndent))
            content << QString();
        else
            content << (indentOf(line) >= contentIndent ? line.mid(contentIndent) : line.trimmed());
    }
    qsizetype last = content.size() - 1;
    while (last >= 0 && content.at(last).isEmpty())
        --last;
    const qsizetype trailingEmpty = content.size() - 1 - last;

    QString body;
    if (!folded) {
        body = content.mid(0, last + 1).join(QLatin1Char('\n'));
    } else {
        // Folding joins two neighbouring lines of normal text with a blank; more-indented lines
        // and empty lines keep their line breaks.
        enum class Kind { None, Normal, More } previous = Kind::None;
        int emptyLines = 0;
        for (qsizetype index = 0; index <= last; ++index) {
            const QString& line = content.at(index);
            if (line.isEmpty()) {
                ++emptyLines;
                continue;
            }
            const Kind kind = (line.at(0) == QLatin1Char(' ') || line.at(0) == QLatin1Char('\t'))
                                  ? Kind::More
                                  : Kind::Normal;
            if (previous == Kind::None)
                body += QString(emptyLines, QLatin1Char('\n'));
            else if (previous == Kind::Normal && kind == Kind::Normal)
                appendFolded(body, emptyLines);
            else
                body += QString(emptyLines + 1, QLatin1Char('\n'));
            body += line;
            previous = kind;
            emptyLines = 0;
        }
    }
    if (last < 0) // nothing but empty lines
        return chomping == QLatin1Char('+') ? QString(content.size(), QLatin1Char('\n')) : QString();
    if (chomping == QLatin1Char('-'))
        return body;
    if (chomping == QLatin1Char('+'))
        return body + QString(trailingEmpty + 1, QLatin1Char('\n'));
    return body + QLatin1Char('\n');
}

// The value of an entry: `first` is what follows the key's colon on its line, `rest` the lines
// after it that belong to the entry. None when it is not a scalar of the forms above.
std::optional<QString> decodeScalar(const QString& first, const QStringList& rest, int entryIndent) {
    const QString start = first.trimmed();
    if (start.isEmpty() && rest.isEmpty())
        return QString();
    if (start.startsWith(QLatin1Char('|')) || start.startsWith(QLatin1Char('>')))
        return decodeBlock(start, rest, entryIndent);
    if (start.startsWith(QLatin1Char('"')) || start.startsWith(QLatin1Char('\'')))
        return decodeQuoted(start, rest);
    return decodePlain(start, rest);
}

// Where the key of an entry line ends: the position of the colon that follows it, or -1.
qsizetype keyEnd(const QString& text) {
    if (text.isEmpty())
        return -1;
    const QChar first = text.at(0);
    qsizetype at = 0;
    if (first == QLatin1Char('"') || first == QLatin1Char('\'')) {
        at = 1;
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (first == QLatin1Char('"') && c == QLatin1Char('\\')) {
                at += 2;
                continue;
            }
            if (c == first) {
                if (first == QLatin1Char('\'') && at + 1 < text.size() && text.at(at + 1) == first) {
                    at += 2;
                    continue;
                }
                break;
            }
            ++at;
        }
        ++at;
        return at < text.size() && text.at(at) == QLatin1Char(':') ? at : -1;
    }
    for (; at < text.size(); ++at)
        if (text.at(at) == QLatin1Char(':') && (at + 1 == text.size() || text.at(at + 1) == QLatin1Char(' ')))
            return at;
    return -1;
}

enum class SizeOf { Base64, Text };

qsizetype byteSize(const QString& value, SizeOf sizeOf) {
    const QByteArray utf8 = value.toUtf8();
    if (sizeOf == SizeOf::Base64) {
        const auto decoded = QByteArray::fromBase64Encoding(utf8, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return decoded.decoded.size();
    }
    return utf8.size();
}

// The entries of a block mapping whose lines are `lines` (all indented below their parent), each
// replaced by its key and the mask when `hides` says so.
QStringList maskEntries(const QStringList& lines, SizeOf sizeOf,
                        const std::function<bool(const QString& key)>& hides) {
    QStringList out;
    int entryIndent = -1;
    for (const QString& line : lines)
        if (!isBlank(line)) {
            entryIndent = indentOf(line);
            break;
        }
    qsizetype index = 0;
    while (index < lines.size()) {
        const QString& line = lines.at(index);
        if (isBlank(line) || indentOf(line) != entryIndent) {
            // Only stray lines arrive here (the entry loop below takes every line that belongs
            // to an entry); hidden maps keep none of them.
            if (!hides(QString()) || isBlank(line))
                out << line;
            ++index;
            continue;
        }
        // An entry: its first line and every line after it that is empty or indented deeper.
        // A key too long for one line is written as "? key" followed by ": value".
        const bool complexKey = line.mid(entryIndent).startsWith(QLatin1String("? "));
        qsizetype end = index + 1;
        auto takeContinuation = [&] {
            while (end < lines.size() && (isBlank(lines.at(end)) || indentOf(lines.at(end)) > entryIndent))
                ++end;
        };
        takeContinuation();
        qsizetype valueLine = -1;
        if (complexKey && end < lines.size() && indentOf(lines.at(end)) == entryIndent &&
            lines.at(end).mid(entryIndent).startsWith(QLatin1Char(':'))) {
            valueLine = end;
            ++end;
            takeContinuation();
        }
        const QStringList entry = lines.mid(index, end - index);
        const QString head = line.mid(entryIndent);
        QString keyText;
        std::optional<QString> value;
        if (complexKey) {
            keyText = head.mid(2).trimmed();
            if (valueLine >= 0) {
                const QString valueHead = lines.at(valueLine).mid(entryIndent + 1);
                value = decodeScalar(valueHead, lines.mid(valueLine + 1, end - valueLine - 1), entryIndent);
            }
        } else if (const qsizetype colon = keyEnd(head); colon >= 0) {
            keyText = head.left(colon);
            value = decodeScalar(head.mid(colon + 1), entry.mid(1), entryIndent);
        }
        if (!hides(keyText)) {
            out += entry;
        } else {
            // A value that cannot be read is still hidden; its size is then that of its text.
            const qsizetype bytes =
                value ? byteSize(*value, sizeOf) : entry.join(QLatin1Char('\n')).toUtf8().size();
            const QString indent(entryIndent, QLatin1Char(' '));
            if (keyText.isEmpty())
                out << indent + SecretYamlMask::maskText(bytes);
            else if (complexKey)
                out << indent + QStringLiteral("? ") + keyText
                    << indent + QStringLiteral(": ") + SecretYamlMask::maskText(bytes);
            else
                out << indent + keyText + QStringLiteral(": ") + SecretYamlMask::maskText(bytes);
        }
        index = end;
    }
    return out;
}

// The end of the block that belongs to the line at `index`: the first later line that is not
// empty and not indented deeper than `indent`.
qsizetype blockEnd(const QStringList& lines, qsizetype index, int indent) {
    qsizetype end = index + 1;
    while (end < lines.size() && (isBlank(lines.at(end)) || indentOf(lines.at(end)) > indent))
        ++end;
    return end;
}

QStringList maskAnnotations(const QStringList& metadata) {
    QStringList out;
    qsizetype index = 0;
    int childIndent = -1;
    for (const QString& line : metadata)
        if (!isBlank(line)) {
            childIndent = indentOf(line);
            break;
        }
    while (index < metadata.size()) {
        const QString& line = metadata.at(index);
        if (indentOf(line) == childIndent && line.mid(childIndent) == QLatin1String("annotations:")) {
            const qsizetype end = blockEnd(metadata, index, childIndent);
            out << line;
            out += maskEntries(metadata.mid(index + 1, end - index - 1), SizeOf::Text,
                               [](const QString& key) { return key == kLastApplied; });
            index = end;
            continue;
        }
        out << line;
        ++index;
    }
    return out;
}

} // namespace

bool SecretYamlMask::isSecret(const QString& yaml) {
    const QStringList lines = yaml.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (stripTrailingBlanks(line) == QLatin1String("kind: Secret"))
            return true;
    return false;
}

QString SecretYamlMask::maskText(qsizetype bytes) {
    return bytes == 1 ? QStringLiteral("\"<hidden: 1 byte>\"")
                      : QStringLiteral("\"<hidden: %1 bytes>\"").arg(bytes);
}

QString SecretYamlMask::masked(const QString& yaml) {
    if (!isSecret(yaml))
        return yaml;
    QStringList lines = yaml.split(QLatin1Char('\n'));
    // Line breaks that end the text belong to no value; they stay where they are.
    qsizetype ending = 0;
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
        ++ending;
    }
    QStringList out;
    qsizetype index = 0;
    while (index < lines.size()) {
        const QString& line = lines.at(index);
        if (indentOf(line) != 0 || isBlank(line)) {
            out << line;
            ++index;
            continue;
        }
        const QString top = stripTrailingBlanks(line);
        const bool data = top.startsWith(QLatin1String("data:"));
        const bool stringData = top.startsWith(QLatin1String("stringData:"));
        const qsizetype end = blockEnd(lines, index, 0);
        const QStringList block = lines.mid(index + 1, end - index - 1);
        if (data || stringData) {
            const SizeOf sizeOf = data ? SizeOf::Base64 : SizeOf::Text;
            const QString key = data ? QStringLiteral("data") : QStringLiteral("stringData");
            const QString inlineValue = top.mid(key.size() + 1).trimmed();
            if (inlineValue.isEmpty() || inlineValue == QLatin1String("{}")) {
                out << line;
                out += maskEntries(block, sizeOf, [](const QString&) { return true; });
            } else {
                // Not a form kubectl prints for a map; hide all of it rather than guess.
                out << key + QStringLiteral(": ") +
                           SecretYamlMask::maskText(block.join(QLatin1Char('\n')).toUtf8().size() +
                                                    inlineValue.toUtf8().size());
            }
        } else if (top == QLatin1String("metadata:")) {
            out << line;
            out += maskAnnotations(block);
        } else {
            out << line;
            out += block;
        }
        index = end;
    }
    return out.join(QLatin1Char('\n')) + QString(ending, QLatin1Char('\n'));
}
