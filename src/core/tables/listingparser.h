#pragma once

#include "core/kinds/kinddescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

// A listing's output split into object lines and converted: the part of a listing that runs on
// the "shellQueue" worker. It reads nothing of the table.
struct ParsedListing {
    QList<ParsedRow> rows;  // in output order
    QStringList mismatches; // the lines to print for rows skipped with a word (no line break)
};

// Lines are split at every line feed and fields at every TAB, empty pieces kept; a line without
// exactly the kind's field count is skipped. Empty output gives no rows. The rows come in the
// order the merge walks them: the output's, or from the last line up for kinds that say so.
ParsedListing parseListing(const KindDescriptor& kind, const QString& output);
// Prints the mismatch lines on standard output, each with a line break.
void printMismatches(const QStringList& lines);
