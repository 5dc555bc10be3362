/*
 * Turns a listing's raw text into named, converted rows for the merge, and keeps the messages
 * about skipped lines apart so that the caller decides when to print them.
 */
#include "core/tables/listingparser.h"

#include "core/kinds/fieldconversions.h"

#include <algorithm>
#include <cstdio>

ParsedListing parseListing(const KindDescriptor& kind, const QString& output) {
    ParsedListing parsed;
    if (output.isEmpty())
        return parsed;
    const int fieldCount = kind.fieldCount();
    QList<QStringView> lines = QStringView(output).split(QLatin1Char('\n'));
    // Reversed before conversion, so the mismatch messages follow the same order as the rows.
    if (kind.walkFromLast)
        std::reverse(lines.begin(), lines.end());
    for (QStringView line : std::as_const(lines)) {
        const QList<QStringView> pieces = line.split(QLatin1Char('\t'));
        // A final line feed leaves an empty last line, which splits into one piece and is skipped
        // here for kinds with more fields.
        if (pieces.size() != fieldCount) {
            if (kind.mismatchLine)
                parsed.mismatches.append(kind.mismatchLine(line, pieces.size()));
            continue;
        }
        QStringList fields;
        fields.reserve(pieces.size());
        // The first field is the row's name and is kept exactly as printed.
        fields.append(pieces.first().toString());
        // kubectl prints "<no value>" for a field the object lacks: that is an empty field.
        for (qsizetype i = 1; i < pieces.size(); ++i)
            fields.append(FieldConversions::present(pieces.at(i)));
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
    // Output to a pipe or file is buffered, so the lines could otherwise appear much later.
    std::fflush(stdout);
}
