#pragma once

#include "core/kinds/kinddescriptor.h"

#include <QList>
#include <functional>
#include <set>

// What merging one listing into a table's rows found. The existing rows named by the listing have
// already been updated in place; the rest is for `applyTableItems`.
struct ListingMerge {
    KubeTableItems newItems;          // rows for names the table lacks, in output order
    std::set<int> staleIndexes;       // positions of the rows the listing no longer names
    QList<int> changedRows;           // positions of updated rows whose values changed
    KubeTableItems changedContainers; // rows whose set of containers changed (pods)
};

// The lookup: the position of the first row with exactly this name, or -1.
using FirstRowNamed = std::function<qsizetype(const QString& name)>;

// Merges the parsed rows into `tableItems` by name, main queue only (on any thread into an empty
// table, which makes every row anew and touches nothing shared). A name listed twice updates
// the first row of that name twice (the later line wins); names new to the table are made anew
// each time, since rows made by this merge are not looked up.
ListingMerge mergeListing(const KindDescriptor& kind, const KubeTableItems& tableItems,
                          const QList<ParsedRow>& rows, const FirstRowNamed& firstRowNamed);
