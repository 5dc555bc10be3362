#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// How a listing's TAB-separated fields become model values.
namespace FieldConversions {
// A whole field read as a base-10 number: an optional "+" or "-", then at least one digit, and
// nothing else. Anything else (empty, a sign alone, a blank anywhere, letters, a number beyond
// the signed 64-bit range) is 0.
qint64 count(QStringView field);
// The templates print "," after every element: cut at every ",", drop empty pieces, join with ", ".
QString list(QStringView field);
// kubectl's rendering of a per-container list: blank-separated words, empty ones dropped.
QStringList words(QStringView field);
} // namespace FieldConversions
