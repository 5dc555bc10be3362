#include "core/logs/loglinedecoder.h"

#include <QLocale>
#include <algorithm>
#include <utility>

namespace {
// Characters are code points: a surrogate pair is one.
qsizetype characterCount(QStringView text) {
    return text.size() -
           std::count_if(text.begin(), text.end(), [](QChar unit) { return unit.isLowSurrogate(); });
}

// How many units of `text` its first `characters` characters take.
qsizetype unitsOfCharacters(QStringView text, qsizetype characters) {
    qsizetype units = 0;
    for (; characters > 0 && units < text.size(); --characters)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

// How many bytes at the end of a piece wait for the next one: a character whose bytes have not
// all come, or a CR that may be the first half of a line break.
qsizetype unfinishedTail(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    if (size > 0 && bytes.back() == '\r')
        return 1;
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, size); ++back) {
        const auto byte = uchar(bytes.at(size - back));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead comes before
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}
} // namespace

QString LogLineDecoder::cutMark(qsizetype more) {
    return QStringLiteral(" \u2026 [line cut: %1 more %2]")
        .arg(QLocale(QLocale::English).toString(more),
             more == 1 ? QStringLiteral("character") : QStringLiteral("characters"));
}

QString LogLineDecoder::decode(QByteArrayView bytes) {
    QString out;
    // Decoded text is never longer than its bytes: mostly one allocation for the whole piece.
    out.reserve(line_.size() + qMin(bytes.size(), 4 * kHeldBytes) + 64);
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
        if (!cutting_ && line_.size() + piece.size() > kHeldBytes)
            beginCutting();
        if (cutting_) {
            addToCut(piece, end >= 0);
            if (end >= 0)
                endCut(out);
        } else if (end < 0) {
            line_.append(piece);
        } else if (line_.isEmpty()) {
            appendLine(out, piece);
        } else {
            line_.append(piece);
            appendLine(out, line_);
            line_.clear();
        }
        if (end < 0)
            break;
        bytes = bytes.sliced(end + 1);
    }
    return out;
}

QString LogLineDecoder::finish() {
    QString out;
    if (cutting_) {
        addToCut({}, true);
        endCut(out);
    } else if (!line_.isEmpty()) {
        appendLine(out, line_);
        line_.clear();
    }
    return out;
}

void LogLineDecoder::appendLine(QString& out, QByteArrayView line) {
    // A line ended by CR LF is the same line.
    if (line.endsWith('\r'))
        line.chop(1);
    // Written straight behind what is there: no text of its own per line.
    const qsizetype at = out.size();
    out.resize(at + decoder_.requiredSpace(line.size()) + 1);
    QChar* end = decoder_.appendToBuffer(out.data() + at, line);
    out.truncate(end - out.constData());
    if (out.size() - at > kMaxLineLength) {
        const QStringView decoded = QStringView(out).sliced(at);
        const qsizetype characters = characterCount(decoded);
        if (characters > kMaxLineLength) {
            out.truncate(at + unitsOfCharacters(decoded, kMaxLineLength));
            out += cutMark(characters - kMaxLineLength);
        }
    }
    out += QLatin1Char('\n');
}

void LogLineDecoder::beginCutting() {
    cutting_ = true;
    const QByteArray held = std::exchange(line_, QByteArray());
    addToCut(held, false);
}

void LogLineDecoder::addToCut(QByteArrayView bytes, bool ends) {
    QByteArray joined = std::exchange(line_, QByteArray());
    joined.append(bytes);
    QByteArrayView whole(joined);
    if (ends) {
        if (whole.endsWith('\r'))
            whole.chop(1);
    } else {
        const qsizetype tail = unfinishedTail(whole);
        line_ = whole.last(tail).toByteArray();
        whole.chop(tail);
    }
    const QString text = decoder_.decode(whole);
    QStringView rest(text);
    if (cutLineCharacters_ < kMaxLineLength) {
        const qsizetype units = unitsOfCharacters(rest, kMaxLineLength - cutLineCharacters_);
        cutLine_ += rest.first(units);
        cutLineCharacters_ += characterCount(rest.first(units));
        rest = rest.sliced(units);
    }
    more_ += characterCount(rest);
}

void LogLineDecoder::endCut(QString& out) {
    out += cutLine_;
    if (more_ > 0)
        out += cutMark(more_);
    out += QLatin1Char('\n');
    cutting_ = false;
    cutLine_.clear();
    cutLineCharacters_ = 0;
    more_ = 0;
}
