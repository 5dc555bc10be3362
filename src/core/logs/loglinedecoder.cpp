#include "core/logs/loglinedecoder.h"

QString LogLineDecoder::decode(QByteArrayView bytes) {
    QString out;
    // Decoded text is never longer than its bytes: one allocation for the whole piece.
    out.reserve(line_.size() + bytes.size() + 1);
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) {
            line_.append(bytes);
            break;
        }
        if (line_.isEmpty()) {
            appendLine(out, bytes.first(end));
        } else {
            line_.append(bytes.first(end));
            appendLine(out, line_);
            line_.clear();
        }
        bytes = bytes.sliced(end + 1);
    }
    return out;
}

QString LogLineDecoder::finish() {
    QString out;
    if (!line_.isEmpty())
        appendLine(out, line_);
    line_.clear();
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
    *end++ = QLatin1Char('\n');
    out.truncate(end - out.constData());
}
