#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// How a listing's TAB-separated fields become model values.
namespace FieldConversions {
// What kubectl prints where a go-template names a field the object lacks.
inline constexpr QStringView noValue = u"<no value>";
// The field as it stands, or empty when it is exactly kubectl's "<no value>": every field of
// every listing passes here first.
QString present(QStringView field);
// A value a template joins from several fields with `separator` (a claim's namespace and name,
// an address's target kind and name): parts that are "<no value>" become empty, and a value
// whose parts are all missing is empty.
QString withoutMissingParts(QStringView joined, QChar separator);

// A whole field read as a base-10 number: an optional "+" or "-", then at least one digit, and
// nothing else. Anything else (empty, a sign alone, a blank anywhere, letters, a number beyond
// the signed 64-bit range) is 0.
qint64 count(QStringView field);
// The templates print "," after every element: cut at every ",", drop empty pieces, join with ", ".
QString list(QStringView field);
// kubectl's rendering of a per-container list: blank-separated words, empty ones dropped.
QStringList words(QStringView field);
// The first letter of each blank-separated word upper case, the other letters lower case.
QString capitalized(QStringView field);

// A string as Go's "%q" prints it (between double quotes, with backslash escapes), decoded; a
// field that is not such a string is returned as it is.
QString goUnquoted(QStringView field);
// The text on one line: each line break (CR LF counted once), TAB and other control character
// becomes one blank.
QString oneLine(QStringView text);
} // namespace FieldConversions
