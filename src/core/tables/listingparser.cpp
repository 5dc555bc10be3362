#include "core/tables/listingparser.h"

#include <cstdio>

ParsedListing parseListing(const KindDescriptor& kind, const QString& output) {
    ParsedListing parsed;
    if (output.isEmpty())
        return parsed;
    const int fieldCount = kind.fieldCount();
    for (QStringView line : QStringView(output).split(QLatin1Char('\n'))) {
        const QList<QStringView> pieces = line.split(QLatin1Char('\t'));
        if (pieces.size() != fieldCount) {
            if (!kind.mismatchText.isEmpty())
                parsed.mismatches.append(kind.mismatchText + QLatin1Char(' ') + line.toString());
            continue;
        }
        QStringList fields;
        fields.reserve(pieces.size());
        for (QStringView piece : pieces)
            fields.append(piece.toString());
        parsed.rows.append(ParsedRow{fields.first(), kind.convert(fields)});
    }
    return parsed;
}

void printMismatches(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    for (const QString& line : lines) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}
