/*
 * Matches parsed rows to table rows by name, updates the matched objects at once, and reports
 * additions, removals and changes for the caller to apply. With rows a, b, c and a listing of b,
 * d, the stale positions are 0 and 2 and d is new.
 */
#include "core/tables/listingmerge.h"

ListingMerge mergeListing(const KindDescriptor& kind, const KubeTableItems& tableItems,
                          const QList<ParsedRow>& rows, const FirstRowNamed& firstRowNamed) {
    ListingMerge merge;
    QList<bool> listed(tableItems.size(), false);
    QList<bool> changed(tableItems.size(), false);
    for (const ParsedRow& row : rows) {
        const qsizetype at = firstRowNamed(row.name);
        KubeTableItemPtr item;
        if (at >= 0) {
            item = tableItems.at(at);
            listed[at] = true;
        } else {
            item = kind.make(row.name);
            merge.newItems.append(item);
        }
        const RowChange change = kind.apply(*item, row.values);
        // A new row has no position yet, so only existing rows are marked here.
        if (at >= 0 && change.changed)
            changed[at] = true;
        if (change.containersChanged)
            merge.changedContainers.append(item);
    }
    for (qsizetype i = 0; i < tableItems.size(); ++i) {
        if (!listed.at(i))
            merge.staleIndexes.insert(merge.staleIndexes.end(), int(i));
        else if (changed.at(i))
            merge.changedRows.append(int(i));
    }
    return merge;
}
