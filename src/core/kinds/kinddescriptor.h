#pragma once

#include "core/kinds/kubetableitem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <variant>

// How a kind is listed: the resource word after "get", the output arguments that follow the
// context and namespace arguments, and how many TAB-separated fields one object's line holds.
// TAB and line feed are real characters in the templates, never backslash escapes.
struct ListingTemplate {
    QString word;
    QStringList outputArguments;
    int fieldCount = 0;
};

// One converted field of a listed object.
using FieldValue = std::variant<QString, qint64, bool, QStringList>;

// One object's line of a listing, split and converted on the worker: its name (field 0) and the
// values of the fields after it.
struct ParsedRow {
    QString name;
    QList<FieldValue> values;
};

// What a merge did to an existing row.
struct RowChange {
    bool changed = false;           // some shown value differs
    bool containersChanged = false; // pods only: the set of container names differs
};

// One table column: the text shown, and a typed value to sort by (numbers as numbers, ages by
// time), kept apart from the text.
struct KindColumn {
    QString identifier;
    QString title;
    std::function<QString(KubeTableItem&)> text;
    std::function<QVariant(KubeTableItem&)> sortValue;
    // The name of the image the cell shows before its text (pods' readiness, a volume's
    // status), when it has one.
    std::function<QString(KubeTableItem&)> imageName;

    // A cell the user changes in place (a deployment's replica slider). `delegate` names how the
    // widget layer draws the cell and takes the user's changes; the value lives in the row, and
    // the cell reads and writes it here.
    QString delegate;
    std::function<QVariant(KubeTableItem&)> editValue;
    // Writes a changed value into the row; false when the value is not one the cell takes.
    std::function<bool(KubeTableItem&, const QVariant&)> setEditValue;
    // The largest value the cell offers for this row (the smallest is 0).
    std::function<qint64(KubeTableItem&)> editMaximum;
};

// The order a table has before the user chooses a column: a column and its direction.
struct FirstSort {
    int column = -1; // -1: the listing's order
    Qt::SortOrder order = Qt::AscendingOrder;
};

// Everything a resource table needs to know about its kind's rows. Every listed kind is one of
// these, and all of them share one listing, one merge and one table model; where the kind sits in
// the window and what its rows offer is its entry in the kinds registry.
class KindDescriptor {
public:
    QString kind;                      // the kind word of its registry entry
    QString resourceName;              // kubectl's word for edit, delete and preview
    QString humanReadableResourceName; // the noun of the delete question
    // The line printed on standard output for a row with the wrong number of fields, made from the
    // row and its field count; none for kinds that skip such rows silently.
    std::function<QString(QStringView row, qsizetype fieldCount)> mismatchLine;
    // The listing's rows are merged from the last to the first (events: kubectl prints the most
    // recent last, and new rows join the table in merge order).
    bool walkFromLast = false;
    FirstSort firstSort;
    // The name of the colour of a row's text; empty for the standard text colour.
    std::function<QString(KubeTableItem&)> colorName;
    ListingTemplate listing; // the listing template of its registry entry
    // The arguments after the namespace argument: the kind's listing template, as mended where
    // the template as written fails on current clusters.
    QStringList outputArguments;
    QList<KindColumn> columns;

    // A new row object with only its name set. Main queue.
    std::function<KubeTableItemPtr(const QString& name)> make;
    // Fields 1 .. K-1 of a line of exactly K fields, converted. Pure: runs on the worker.
    std::function<QList<FieldValue>(const QStringList& fields)> convert;
    // Writes converted values into a row this descriptor made. Main queue.
    std::function<RowChange(KubeTableItem& item, const QList<FieldValue>& values)> apply;

    int fieldCount() const { return listing.fieldCount; }
    // "kubectl", "get", the word, "--context=" and the context, the namespace argument, then
    // `outputArguments`.
    QStringList listingArguments(const QString& context, const QString& namespaceArgument) const;
    int columnNamed(const QString& identifier) const;
};
