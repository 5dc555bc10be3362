#pragma once

#include "core/kinds/kinddescriptor.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <set>

// The rows of one resource table, in the order the merges left them (the views sort through a
// proxy). Columns come from the kind's descriptor. Main thread only.
class ResourceTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        SortRole = Qt::UserRole + 1, // typed value to sort by, apart from the text shown
        ImageNameRole,               // the name of the image a cell shows, when it shows one
        ColorNameRole,               // the name of the colour of the row's text; empty: the standard one
        MaximumRole,                 // the largest value a cell the user changes in place takes
    };
    // Qt::EditRole: the value of a cell the user changes in place (a slider's count); setData
    // writes it into the row.
    // headerData: the column's identifier, such as "containersColumn".
    static constexpr int IdentifierRole = Qt::UserRole + 10;

    explicit ResourceTableModel(const KindDescriptor& kind, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const KubeTableItems& tableItems() const { return items_; }
    KubeTableItemPtr item(int row) const;
    // The first row with exactly this name, or -1: one hash lookup, the index being rebuilt only
    // after rows were added or removed.
    qsizetype firstRowNamed(const QString& name) const;

    // The merge's edits, each with its own model signals.
    void removeAll();
    // From the highest row down, each run of neighbouring rows in one removal.
    void removeRowsFromHighest(const std::set<int>& rows);
    void appendItems(const KubeTableItems& items);
    // The rows' values changed in place: one signal per run of changed rows, or one for the whole
    // table when most rows changed.
    void rowsChanged(QList<int> rows);
    // One column's cells of these rows (ascending) changed: one signal per run of neighbouring rows.
    void cellsChanged(const QList<int>& rows, int column);

private:
    const KindDescriptor& kind_;
    KubeTableItems items_;
    mutable QHash<QString, qsizetype> firstByName_;
    mutable bool indexValid_ = false;
};
