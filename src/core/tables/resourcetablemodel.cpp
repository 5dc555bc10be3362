/*
 * Holds a table's rows as a flat list of shared items and answers views through the callbacks of
 * the kind's descriptor, so nothing here depends on the kind. A merge reports rows updated in
 * place first, then removes stale positions, then appends new items at the end. Adding or removing
 * rows clears the name index, which the next lookup by name rebuilds.
 */
#include "core/tables/resourcetablemodel.h"

#include <algorithm>

ResourceTableModel::ResourceTableModel(const KindDescriptor& kind, QObject* parent)
    : QAbstractTableModel(parent)
    , kind_(kind) {}

int ResourceTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(items_.size());
}

int ResourceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(kind_.columns.size());
}

QVariant ResourceTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const KindColumn& column = kind_.columns.at(index.column());
    KubeTableItem& row = *items_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Called unchecked, as is sortValue, so every column must supply both; the other callbacks
        // may be absent and then give an empty value.
        return column.text(row);
    case SortRole:
        return column.sortValue(row);
    case ImageNameRole:
        return column.imageName ? QVariant(column.imageName(row)) : QVariant();
    case ColorNameRole:
        return kind_.colorName ? QVariant(kind_.colorName(row)) : QVariant();
    case Qt::EditRole:
        return column.editValue ? column.editValue(row) : QVariant();
    case MaximumRole:
        return column.editMaximum ? QVariant(column.editMaximum(row)) : QVariant();
    default:
        return {};
    }
}

bool ResourceTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const KindColumn& column = kind_.columns.at(index.column());
    // A column without a setter, or a setter that refuses the value, leaves the views unsignalled.
    if (!column.setEditValue || !column.setEditValue(*items_.at(index.row()), value))
        return false;
    // The value shows in other cells of the row too (its text, what sorts it).
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant ResourceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kind_.columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return kind_.columns.at(section).title;
    if (role == IdentifierRole)
        return kind_.columns.at(section).identifier;
    return {};
}

KubeTableItemPtr ResourceTableModel::item(int row) const {
    // Out-of-range rows give null, so the -1 of an invalid index can be passed straight in.
    return row >= 0 && row < items_.size() ? items_.at(row) : nullptr;
}

qsizetype ResourceTableModel::firstRowNamed(const QString& name) const {
    if (!indexValid_) {
        firstByName_.clear();
        firstByName_.reserve(items_.size());
        // Walked from the end so that the first row of a repeated name is the one kept.
        for (qsizetype i = items_.size() - 1; i >= 0; --i)
            firstByName_.insert(items_.at(i)->name, i);
        // Updating an item in place does not clear this flag, so an item's name must stay the same
        // while it is in the table.
        indexValid_ = true;
    }
    return firstByName_.value(name, -1);
}

void ResourceTableModel::removeAll() {
    // An empty table would give beginRemoveRows the range 0 to -1.
    if (items_.isEmpty())
        return;
    beginRemoveRows({}, 0, int(items_.size()) - 1);
    items_.clear();
    indexValid_ = false;
    endRemoveRows();
}

void ResourceTableModel::removeRowsFromHighest(const std::set<int>& rows) {
    auto it = rows.rbegin();
    // Going downwards keeps the positions still to be removed valid: {2, 3, 4, 7} removes 7, then
    // 2 to 4. Positions must lie within the table, which the controller checks beforehand.
    while (it != rows.rend()) {
        const int last = *it;
        int first = last;
        for (++it; it != rows.rend() && *it == first - 1; ++it)
            first = *it;
        beginRemoveRows({}, first, last);
        items_.remove(first, last - first + 1);
        // Cleared before endRemoveRows, whose signal may lead a listener to look up a name.
        indexValid_ = false;
        endRemoveRows();
    }
}

void ResourceTableModel::appendItems(const KubeTableItems& items) {
    if (items.isEmpty())
        return;
    const int first = int(items_.size());
    // The last position is inclusive: two items added to three rows take 3 to 4.
    beginInsertRows({}, first, first + int(items.size()) - 1);
    items_.append(items);
    indexValid_ = false;
    endInsertRows();
}

void ResourceTableModel::rowsChanged(QList<int> rows) {
    if (rows.isEmpty() || items_.isEmpty())
        return;
    const int lastColumn = columnCount() - 1;
    // With 10 rows, 6 changes send one signal for the whole table, while 5 go run by run.
    // Duplicates still count here, which at worst signals more rows than changed.
    if (rows.size() * 2 > items_.size()) {
        Q_EMIT dataChanged(index(0, 0), index(int(items_.size()) - 1, lastColumn));
        return;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    qsizetype i = 0;
    // For example, 5, 2, 3, 3 has become 2, 3, 5 and signals 2 to 3, then 5.
    while (i < rows.size()) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        Q_EMIT dataChanged(index(rows.at(i), 0), index(rows.at(j), lastColumn));
        i = j + 1;
    }
}

void ResourceTableModel::cellsChanged(const QList<int>& rows, int column) {
    // One signal per run of neighbouring rows: a first fill changes every row's cell.
    qsizetype i = 0;
    while (i < rows.size()) {
        qsizetype j = i;
        // Relies on the caller's ascending order: 3, 2 would go out as two signals instead of one.
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        Q_EMIT dataChanged(index(rows.at(i), column), index(rows.at(j), column));
        i = j + 1;
    }
}
