#include "core/kinds/fieldconversions.h"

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
